/*
 * Turns numbers, texts and record lists into stored text and back. Saving a number writes it as
 * decimal text, XORs that with the key and puts the result in a file or in the preferences;
 * loading runs the same steps backwards. The key comes from content on first use and is shared by
 * all scrambled data, so text written under one key cannot be read back under another.
 */
#include "core/save_kit.h"

#include <nlohmann/json.hpp>

#include "platform/runtime/codecs.h"
#include "platform/runtime/content.h"
#include "platform/runtime/text.h"
#include "platform/store/atomic_file.h"
#include "platform/store/data_folder.h"
#include "platform/store/prefs.h"

namespace {

struct SaveKitSettings {
  // Held as loaded; CheckKey tests it before key() hands it out.
  std::string scrambleKey;
  ENGINE_REFLECT(SaveKitSettings)
};

}  // namespace

ENGINE_DEFINE_RECORD(SaveKitSettings, scrambleKey)

namespace detail {

void WriteText(const std::filesystem::path& file, std::string_view text) {
  std::string error;
  if (file.has_parent_path()) {
    // The error code keeps create_directories from throwing its own exception type. It is not
    // looked at, because a folder that could not be made fails the write below, which reports it
    // as SaveKitError.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
  }
  if (!engine::WriteFileAtomic(file, text, &error))
    throw SaveKitError("cannot write \"" + file.string() + "\": " + error);
}

std::string ReadText(const std::filesystem::path& file) {
  std::string text, error;
  if (!engine::ReadWholeFile(file, text, &error)) throw SaveKitError("cannot read \"" + file.string() + "\": " + error);
  return text;
}

std::filesystem::path InDataFolder(const std::string& path) {
  std::filesystem::path p(path);
  return p.is_absolute() ? p : engine::DataFolder() / p;
}

void ReadListWrapper(std::string_view json, const engine::TypeInfo& info, const std::function<void*()>& append) {
  engine::Json j = engine::detail::Parse(json);
  if (!j.is_object()) throw engine::JsonError("JSON list wrapper: expected an object");
  auto items = j.find("Items");
  if (items == j.end() || items->is_null()) return;
  if (!items->is_array()) throw engine::JsonError("JSON list wrapper: \"Items\" is not an array");
  // The address from append() is used at once, before the next append can move the list's storage.
  // A record that fails to read throws with its fresh entry already appended, so the caller must
  // drop the list, as JsonHelper::FromJson does by keeping it local.
  for (const engine::Json& e : *items) LenientJson::Read(info, append(), e);
}

std::string WriteListWrapper(const engine::TypeInfo& info, size_t count, const std::function<const void*(size_t)>& at,
                             bool prettyPrint) {
  engine::Json wrapper = engine::Json::object();
  // Set before the loop so that an empty list still writes {"Items":[]}.
  wrapper["Items"] = engine::Json::array();
  for (size_t i = 0; i < count; i++) wrapper["Items"].push_back(engine::WriteFields(info, at(i)));
  return engine::detail::Dump(wrapper, prettyPrint);
}

}  // namespace detail

void EncryptHelper::CheckKey(std::string_view k) {
  // The fixed length also keeps the modulo in EncryptString away from zero.
  bool letters = k.size() == 6;
  for (char c : k) letters = letters && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
  if (!letters)
    throw SaveKitError(
        "the setting \"scrambleKey\" of Configuration/SaveKit must be six ASCII letters (A-Z, a-z), not \"" +
        std::string(k) + "\"");
}

const std::string& EncryptHelper::key() {
  // Runs once, on the first call that succeeds. If the load or the check throws, the static stays
  // uninitialized and the next call tries again.
  static const std::string k = [] {
    auto s = engine::Resources::Load<SaveKitSettings>("Configuration/SaveKit");
    if (!s) throw SaveKitError("the setting \"scrambleKey\" of Configuration/SaveKit cannot be read");
    CheckKey(s->scrambleKey);
    return s->scrambleKey;
  }();
  return k;
}

std::string EncryptHelper::EncryptString(std::string_view s) {
  const std::string& k = key();
  std::string out(s);
  // The key repeats, so byte 6 meets letter 0 again. '1' (0x31) under 'A' (0x41) becomes 0x70, and
  // 0x70 under 'A' is 0x31 again. A byte equal to its key letter becomes zero, so the result must
  // be kept with its length, not as a C string.
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(static_cast<unsigned char>(out[i]) ^ static_cast<unsigned char>(k[i % k.size()]));
  return out;
}

std::string EncryptHelper::EncryptInt(int32_t number) { return EncryptString(engine::Str(number)); }
std::string EncryptHelper::EncryptFloat(float number) { return EncryptString(engine::FormatFloat(number)); }

int32_t EncryptHelper::DecryptInt(std::string_view s) {
  std::string plain = DecryptString(s);
  auto v = engine::ParseInt(plain);
  // The message shows the unscrambled text, not the stored bytes.
  if (!v) throw std::invalid_argument("\"" + plain + "\" is not a 32-bit integer");
  return *v;
}

float EncryptHelper::DecryptFloat(std::string_view s) {
  std::string plain = DecryptString(s);
  auto v = engine::ParseFloat(plain);
  if (!v) throw std::invalid_argument("\"" + plain + "\" is not a number");
  return *v;
}

// The file holds scrambled decimal text, not a binary integer: 12 takes two bytes.
void EncryptHelper::SaveInt(const std::string& path, int32_t value) {
  detail::WriteText(detail::InDataFolder(path), EncryptInt(value));
}
void EncryptHelper::SaveFloat(const std::string& path, float value) {
  detail::WriteText(detail::InDataFolder(path), EncryptFloat(value));
}
// Throws SaveKitError for the file or the key, but std::invalid_argument for text that is not a
// number.
int32_t EncryptHelper::LoadInt(const std::string& path) {
  return DecryptInt(detail::ReadText(detail::InDataFolder(path)));
}
float EncryptHelper::LoadFloat(const std::string& path) {
  return DecryptFloat(detail::ReadText(detail::InDataFolder(path)));
}

// The number is stored as a scrambled string, so it must be read with GetInt of this class, not
// with the integer getter of PlayerPrefs.
void EncryptHelper::SetInt(const std::string& path, int32_t value) { engine::PlayerPrefs::SetString(path, EncryptInt(value)); }
void EncryptHelper::SetFloat(const std::string& path, float value) {
  engine::PlayerPrefs::SetString(path, EncryptFloat(value));
}
void EncryptHelper::SetString(const std::string& path, const std::string& value) {
  engine::PlayerPrefs::SetString(path, EncryptString(value));
}
int32_t EncryptHelper::GetInt(const std::string& path) { return DecryptInt(engine::PlayerPrefs::GetString(path, "")); }
float EncryptHelper::GetFloat(const std::string& path) { return DecryptFloat(engine::PlayerPrefs::GetString(path, "")); }
std::string EncryptHelper::GetString(const std::string& path) {
  return DecryptString(engine::PlayerPrefs::GetString(path, ""));
}
