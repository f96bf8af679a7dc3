/*
 * Keeps a table of typed values in memory and mirrors it in one JSON file, readable or scrambled
 * depending on the codec pair the store is given. Table operations take the mutex, then
 * EnsureLoaded reads the file on first use or after the data folder has moved. Edits go through
 * Changed, which marks them pending and, in write-through mode, flushes at once; otherwise they
 * wait for Save. Both codecs share one envelope, written by Finish and checked by ParseRoot. Once
 * keepInMemory_ is set, Flush refuses to write until LoadFrom decides again.
 */
#include "platform/store/store_file.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/runtime/log.h"
#include "platform/runtime/json_text.h"
#include "platform/runtime/reflection.h"
#include "platform/store/atomic_file.h"
#include "platform/store/byte_text.h"
#include "platform/store/data_folder.h"

namespace engine {

namespace {

// ParseRoot compares these names exactly, so changing one makes existing files fail to decode, and
// LoadFrom then treats them as damaged.
constexpr const char* kPrefsFormat = "inkbike-prefs";
constexpr const char* kScrambledFormat = "inkbike-scrambled";

// Leaves `entries` untouched on failure. Each test guards the next: indexing by name needs an
// object, and contains() comes first so that a missing member is not created as null by the
// lookup.
bool ParseRoot(std::string_view bytes, const char* format, Json& entries, std::string& error) {
  Json root = ParseJsonText(bytes);
  if (root.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!root.is_object() || !root.contains("format") || root["format"] != format) {
    error = Str("not a \"", format, "\" file");
    return false;
  }
  if (!root.contains("version") || root["version"] != 1) {
    error = "unknown version";
    return false;
  }
  if (!root.contains("entries") || !root["entries"].is_array()) {
    error = "no entries array";
    return false;
  }
  entries = std::move(root["entries"]);
  return true;
}

// Reads every entry with `read(entry, table)`, which returns why the entry is bad or nullptr. The
// table is replaced only when every entry was read.
template <class ReadEntry>
bool DecodeEntries(std::string_view bytes, const char* format, StoreTable& out, std::string& error, ReadEntry read) {
  Json entries;
  if (!ParseRoot(bytes, format, entries, error)) return false;
  StoreTable table;
  for (size_t n = 0; n < entries.size(); ++n) {
    const Json& e = entries[n];
    // The index counts from 0, so a fault in the third entry reads "entry 2: ...". Readers may
    // return only string literals or other text that outlives the call.
    const char* why = e.is_object() ? read(e, table) : "not an object";
    if (why) {
      error = Str("entry ", n, ": ", why);
      return false;
    }
  }
  out = std::move(table);
  return true;
}

// The version written here has to match the one ParseRoot accepts, or the store would reject its
// own files.
std::string Finish(const char* format, Json entries) {
  Json root = Json::object();
  root["format"] = format;
  root["version"] = 1;
  root["entries"] = std::move(entries);
  return root.dump(1) + "\n";
}

// ---- Scrambling of the second store: XOR with a keystream, then base64. It only keeps values from
// being read or edited at a glance; it is not protection.
constexpr uint64_t kMask = 0x6a09e667f3bcc909ull;

uint64_t Mix(uint64_t x) {  // splitmix64 step
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

uint64_t Salt(std::string_view s) {  // FNV-1a, so each key scrambles its value differently
  uint64_t h = 0xcbf29ce484222325ull;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  return h;
}

// XOR undoes itself, so the same call with the same salt also restores the text. Length is kept,
// and empty input stays empty. Each 8 bytes use one keystream word, lowest byte first: byte 10
// takes the second word shifted right by 16 bits. Shifts rather than memory copies keep the result
// independent of the machine's byte order. Changing a constant here or in Mix and Salt makes saved
// files unreadable.
std::string Scramble(std::string_view bytes, uint64_t salt) {
  std::string out(bytes);
  uint64_t state = kMask ^ salt, word = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (i % 8 == 0) word = Mix(state += 0x632be59bd9b4e019ull);
    out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^ ((word >> (8 * (i % 8))) & 0xFF));
  }
  return out;
}

// A missing field, a non-string or bad base64 gives false and leaves `out` as it was. `e` must be
// an object, which DecodeEntries has checked before calling the reader.
bool Unscramble(const Json& e, const char* field, uint64_t salt, std::string& out) {
  auto it = e.find(field);
  if (it == e.end() || !it->is_string()) return false;
  auto bytes = bytetext::Base64Decode(it->get_ref<const std::string&>());
  if (!bytes) return false;
  out = Scramble(*bytes, salt);
  return true;
}

}  // namespace

// The table is an ordered map, so entries come out sorted by key and equal tables give the same
// entry order.
std::string EncodePrefsFile(const StoreTable& table) {
  Json entries = Json::array();
  for (const auto& [key, value] : table) {
    Json e = Json::object();
    bytetext::Put(e, "key", key);
    if (auto* i = std::get_if<int32_t>(&value)) {
      e["int"] = *i;
    } else if (auto* f = std::get_if<float>(&value)) {
      // JSON numbers have no NaN or infinities; those are written as words.
      if (std::isnan(*f)) e["float"] = "nan";
      else if (std::isinf(*f)) e["float"] = *f > 0 ? "inf" : "-inf";
      else e["float"] = *f;
    } else if (auto* s = std::get_if<std::string>(&value)) {
      bytetext::Put(e, "string", *s);
    } else {
      // The type does not survive: a flag written here reads back as the int32_t 1 or 0.
      e["int"] = std::get<bool>(value) ? 1 : 0;  // the preferences store has no flags
    }
    entries.push_back(std::move(e));
  }
  return Finish(kPrefsFormat, std::move(entries));
}

bool DecodePrefsFile(std::string_view bytes, StoreTable& out, std::string& error) {
  return DecodeEntries(bytes, kPrefsFormat, out, error, [](const Json& e, StoreTable& table) -> const char* {
    std::string key;
    if (!bytetext::Get(e, "key", key)) return "no key";
    // Each bool adds 0 or 1, so an entry with both "int" and "float" sums to 2 and is refused, as
    // is one with no value at all.
    int kinds = e.contains("int") + e.contains("float") + e.contains("string") + e.contains("string_b64");
    if (kinds != 1) return "needs exactly one of int, float, string";
    if (e.contains("int")) {
      const Json& v = e["int"];
      if (!v.is_number_integer()) return "int is not an integer";
      // The parser holds non-negative integers as unsigned, so they are compared as such. Read as
      // int64_t, 18446744073709551615 would turn into -1 and pass the range test.
      if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max())
                                 : (v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
                                    v.get<int64_t>() > std::numeric_limits<int32_t>::max()))
        return "int out of range";
      table[key] = static_cast<int32_t>(v.get<int64_t>());
    } else if (e.contains("float")) {
      const Json& v = e["float"];
      if (v.is_number()) {
        // Any JSON number will do, so a plain 2 reads as 2.0f.
        table[key] = static_cast<float>(v.get<double>());
      } else if (v == "nan") {
        table[key] = std::numeric_limits<float>::quiet_NaN();
      } else if (v == "inf" || v == "-inf") {
        table[key] = v == "inf" ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
      } else {
        return "float is not a number";
      }
    } else {
      std::string s;
      if (!bytetext::Get(e, "string", s)) return "string is not text";
      table[key] = std::move(s);
    }
    return nullptr;
  });
}

std::string EncodeScrambledFile(const StoreTable& table) {
  Json entries = Json::array();
  for (const auto& [key, value] : table) {
    Json e = Json::object();
    // Keys use the fixed salt 0 because the reader must recover the key before it can work out the
    // salt of the value.
    e["k"] = bytetext::Base64Encode(Scramble(key, 0));
    std::string plain;
    if (auto* b = std::get_if<bool>(&value)) {
      e["t"] = "b";
      plain = *b ? "1" : "0";
    } else if (auto* s = std::get_if<std::string>(&value)) {
      e["t"] = "s";
      plain = *s;
    } else {
      continue;  // the scrambled store keeps only texts and flags
    }
    e["v"] = bytetext::Base64Encode(Scramble(plain, Salt(key)));
    entries.push_back(std::move(e));
  }
  return Finish(kScrambledFormat, std::move(entries));
}

bool DecodeScrambledFile(std::string_view bytes, StoreTable& out, std::string& error) {
  return DecodeEntries(bytes, kScrambledFormat, out, error, [](const Json& e, StoreTable& table) -> const char* {
    std::string key, value;
    // The key has to come first: the salt of "v" is computed from it.
    if (!Unscramble(e, "k", 0, key)) return "bad key";
    if (!Unscramble(e, "v", Salt(key), value)) return "bad value";
    if (!e.contains("t") || !e["t"].is_string()) return "no type";
    if (e["t"] == "s") {
      table[key] = std::move(value);
    } else if (e["t"] == "b") {
      if (value != "1" && value != "0") return "flag is not 1 or 0";
      table[key] = value == "1";
    } else {
      return "unknown type";
    }
    return nullptr;
  });
}

// ---- KeyValueStore

KeyValueStore::KeyValueStore(std::string fileName, Encoder encode, Decoder decode, bool writeThrough)
    : fileName_(std::move(fileName)), encode_(encode), decode_(decode), writeThrough_(writeThrough) {}

// Built anew on each call, which is how EnsureLoaded notices that the data folder has changed.
std::filesystem::path KeyValueStore::Path() const { return DataFolder() / fileName_; }

// Call with mutex_ held. Flush writes to loadedPath_, which is still the old path at that point,
// so it must run before LoadFrom replaces it.
void KeyValueStore::EnsureLoaded() {
  std::filesystem::path path = Path();
  if (loaded_ && path == loadedPath_) return;
  // The data folder changed under a loaded store (tests, tools): pending changes belong to the old one.
  if (loaded_ && dirty_) Flush();
  LoadFrom(path);
}

// The state is reset first, so every early return leaves an empty, usable table. loaded_ is set
// even if reading fails, so a bad file is not tried again on each access; Reload or a new data
// folder brings the next attempt.
void KeyValueStore::LoadFrom(const std::filesystem::path& path) {
  loaded_ = true;
  dirty_ = false;
  keepInMemory_ = false;
  loadedPath_ = path;
  table_.clear();
  // Another run on this folder: read what it saved, but never write over it.
  if (!LockDataFolder(path.parent_path())) keepInMemory_ = true;
  std::error_code ec;
  // When the check itself fails, ec is set and the code goes on to ReadWholeFile, which then
  // reports the reason.
  if (!std::filesystem::exists(path, ec) && !ec) return;  // first run
  std::string bytes, error;
  if (!ReadWholeFile(path, bytes, &error)) {
    // Not the content's fault (permissions, a busy file, a folder in its place): the file may be
    // fine, so it is neither moved aside nor written over.
    keepInMemory_ = true;
    LogWarning(Str("Store ", path.string(), " cannot be read (", error,
                   "); starting from defaults, the file is left as it is and this run saves nothing to it"));
    return;
  }
  if (decode_(bytes, table_, error)) return;
  // DecodeEntries leaves the table alone on failure, but decode_ is any function the constructor
  // was given; clearing makes the empty start hold for all of them.
  table_.clear();
  std::filesystem::path aside;
  for (int n = 1; n < 1000; ++n) {
    aside = path;
    aside += n == 1 ? std::string(".corrupt") : Str(".corrupt.", n);
    if (!std::filesystem::exists(aside, ec)) break;
  }
  // With the old file out of the way keepInMemory_ is not set here, so a later Flush can create a
  // new file at `path`.
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    keepInMemory_ = true;
    LogWarning(Str("Store ", path.string(), " is damaged (", error, ") and cannot be moved aside (", ec.message(),
                   "); starting from defaults, changes are kept in memory only"));
    return;
  }
  LogWarning(Str("Store ", path.string(), " is damaged (", error, "); moved aside to ", aside.string(),
                 ", starting from defaults"));
}

// Returns true only after a successful write. dirty_ stays set on every failure, so the changes
// remain pending and a later Save tries again unless keepInMemory_ blocks it.
bool KeyValueStore::Flush() {
  if (keepInMemory_) return false;
  // The lock moves with the data folder: take it back before writing here again.
  if (!LockDataFolder(loadedPath_.parent_path())) {
    keepInMemory_ = true;
    return false;
  }
  std::string error;
  if (!WriteFileAtomic(loadedPath_, encode_(table_), &error)) {
    LogError(Str("Store ", loadedPath_.string(), " could not be written: ", error));
    return false;
  }
  dirty_ = false;
  return true;
}

void KeyValueStore::Changed() {
  dirty_ = true;
  // The result can be dropped because a failed write leaves dirty_ set for a later Save.
  if (writeThrough_) Flush();
}

// Returns a copy, so the caller holds nothing that points into the table once the lock is
// released.
std::optional<StoreValue> KeyValueStore::Get(const std::string& key) {
  std::lock_guard lock(mutex_);
  EnsureLoaded();
  auto it = table_.find(key);
  if (it == table_.end()) return std::nullopt;
  return it->second;
}

void KeyValueStore::Set(const std::string& key, StoreValue value) {
  std::lock_guard lock(mutex_);
  EnsureLoaded();
  auto it = table_.find(key);
  // The shortcut applies only with nothing pending. After a failed write-through, setting the same
  // value again still reaches Changed and retries the write.
  if (it != table_.end() && !dirty_) {
    // Same type and bits: nothing to write (NaN compares unequal, so compare floats bitwise).
    bool same = it->second.index() == value.index();
    // The type test must pass first, since std::get<float> throws on another type. Comparing bits
    // also tells 0.0f from -0.0f, so that change is saved.
    if (same) {
      if (auto* f = std::get_if<float>(&value))
        same = std::memcmp(f, &std::get<float>(it->second), sizeof(float)) == 0;
      else
        same = it->second == value;
    }
    if (same) return;
  }
  table_[key] = std::move(value);
  Changed();
}

bool KeyValueStore::Has(const std::string& key) {
  std::lock_guard lock(mutex_);
  EnsureLoaded();
  return table_.count(key) > 0;
}

void KeyValueStore::Delete(const std::string& key) {
  std::lock_guard lock(mutex_);
  EnsureLoaded();
  // Deleting an absent key erases nothing and so causes no write.
  if (table_.erase(key)) Changed();
}

// Counts as a change even if the table was already empty. The file is not removed; the next write
// stores an empty entries array.
void KeyValueStore::Clear() {
  std::lock_guard lock(mutex_);
  EnsureLoaded();
  table_.clear();
  Changed();
}

bool KeyValueStore::Save() {
  std::lock_guard lock(mutex_);
  EnsureLoaded();
  // With nothing pending this is true, except when the store is kept in memory only.
  return dirty_ ? Flush() : !keepInMemory_;
}

// Clearing loaded_ makes EnsureLoaded skip its flush, so the dropped changes do not reach the
// file.
void KeyValueStore::Reload() {
  std::lock_guard lock(mutex_);
  loaded_ = false;
  dirty_ = false;
  table_.clear();
}

}  // namespace engine
