#pragma once
// The key-value table behind both stores, its file in the data folder, and the handling of a file
// that does not read. Damaged content is moved aside as "<name>.corrupt" (".corrupt.2", ... when
// that exists already), with a warning, and the store starts empty. Nothing is overwritten silently:
// when the bad file cannot be moved, when it cannot be read at all (permissions, a busy file), or
// when another run holds the data folder's lock, the store starts from what it could read (or
// defaults) and keeps its changes in memory for the rest of the run.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

using StoreValue = std::variant<int32_t, float, std::string, bool>;
using StoreTable = std::map<std::string, StoreValue>;

// File codecs, public for the fuzz targets and tests. Decoders accept exactly what the encoders
// write (plus any key order) and give an error naming the entry otherwise.
std::string EncodePrefsFile(const StoreTable& table);
bool DecodePrefsFile(std::string_view bytes, StoreTable& out, std::string& error);
std::string EncodeScrambledFile(const StoreTable& table);
bool DecodeScrambledFile(std::string_view bytes, StoreTable& out, std::string& error);

class KeyValueStore {
 public:
  using Encoder = std::string (*)(const StoreTable&);
  using Decoder = bool (*)(std::string_view, StoreTable&, std::string&);

  // writeThrough: every change reaches the file at once; otherwise at Save().
  KeyValueStore(std::string fileName, Encoder encode, Decoder decode, bool writeThrough);

  std::optional<StoreValue> Get(const std::string& key);
  void Set(const std::string& key, StoreValue value);
  bool Has(const std::string& key);
  void Delete(const std::string& key);
  void Clear();
  // Writes pending changes. False when the file could not be written (logged).
  bool Save();
  // Drops the table in memory (pending changes too); the next access reads the file again.
  void Reload();
  std::filesystem::path Path() const;

 private:
  void EnsureLoaded();
  void LoadFrom(const std::filesystem::path& path);
  void Changed();
  bool Flush();

  std::string fileName_;
  Encoder encode_;
  Decoder decode_;
  bool writeThrough_;
  std::mutex mutex_;
  bool loaded_ = false;
  bool dirty_ = false;
  bool keepInMemory_ = false;
  std::filesystem::path loadedPath_;
  StoreTable table_;
};

}  // namespace engine
