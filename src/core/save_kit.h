#pragma once
// A general save kit: lists of records as one JSON object, records and lists as text files in the
// data folder (plain or scrambled), and a reversible text scrambler with number and text shortcuts.
// Records are read leniently (LenientJson). Nothing here catches: a missing file, bad JSON or a bad
// number throws, with no partial result.
// Every file is written atomically (a temporary file, then a rename).
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/lenient_json.h"
#include "platform/runtime/reflection.h"
#include "platform/store/json_utility.h"

// The error of a file that cannot be written or read.
class SaveKitError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
void WriteText(const std::filesystem::path& file, std::string_view text);  // throws SaveKitError
std::string ReadText(const std::filesystem::path& file);                   // throws SaveKitError
// `path` joined to the data folder, unless it is absolute.
std::filesystem::path InDataFolder(const std::string& path);
// The list wrapper by field table, behind JsonHelper: `append` adds a fresh record to the list and
// gives its address; `at` gives the address of record i. Both throw engine::JsonError.
void ReadListWrapper(std::string_view json, const engine::TypeInfo& info, const std::function<void*()>& append);
std::string WriteListWrapper(const engine::TypeInfo& info, size_t count, const std::function<const void*(size_t)>& at,
                             bool prettyPrint);
}  // namespace detail

class JsonHelper {
 public:
  // The "Items" list of a {"Items":[...]} wrapper, each record read leniently (LenientJson); other
  // members of the wrapper are ignored and an absent "Items" is an empty list.
  template <engine::Reflected T>
  static std::vector<T> FromJson(std::string_view json) {
    std::vector<T> out;
    detail::ReadListWrapper(json, T::StaticType(), [&out]() -> void* { return &out.emplace_back(); });
    return out;
  }
  template <engine::Reflected T>
  static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
    return detail::WriteListWrapper(
        T::StaticType(), array.size(), [&array](size_t i) -> const void* { return &array[i]; }, prettyPrint);
  }
};

class EncryptHelper {
 public:
  // The scrambling key: six ASCII letters from Configuration/SaveKit ("scrambleKey"). Throws
  // SaveKitError naming the setting when it is missing or not six letters.
  static const std::string& key();
  static void CheckKey(std::string_view key);
  // XOR of each byte with the key's letters in turn; its own inverse. Any bytes round-trip.
  static std::string EncryptString(std::string_view s);
  static std::string DecryptString(std::string_view s) { return EncryptString(s); }
  // Number texts in the invariant format ("12", "-0.5").
  static std::string EncryptInt(int32_t number);
  static std::string EncryptFloat(float number);
  static int32_t DecryptInt(std::string_view s);  // throws std::invalid_argument
  static float DecryptFloat(std::string_view s);  // throws std::invalid_argument

  static void SaveInt(const std::string& path, int32_t value);
  static void SaveFloat(const std::string& path, float value);
  static int32_t LoadInt(const std::string& path);
  static float LoadFloat(const std::string& path);

  // In the preferences store under the key `path`.
  static void SetInt(const std::string& path, int32_t value);
  static void SetFloat(const std::string& path, float value);
  static void SetString(const std::string& path, const std::string& value);
  static int32_t GetInt(const std::string& path);
  static float GetFloat(const std::string& path);
  static std::string GetString(const std::string& path);
};

class SavingDataWithJson {
 public:
  template <engine::Reflected T>
  static void SaveData(const T& data, const std::string& path) {
    detail::WriteText(detail::InDataFolder(path), engine::JsonUtility::ToJson(data));
  }
  template <engine::Reflected T>
  static void SaveDataWithEncrypt(const T& data, const std::string& path) {
    detail::WriteText(detail::InDataFolder(path),
                               EncryptHelper::EncryptString(engine::JsonUtility::ToJson(data)));
  }
  // To the file `path` itself, not joined to the data folder.
  template <engine::Reflected T>
  static void SaveAsset(const T& data, const std::string& path) {
    detail::WriteText(path, engine::JsonUtility::ToJson(data));
  }
  template <engine::Reflected T>
  static T LoadData(const std::string& path) {
    return LenientJson::FromJson<T>(detail::ReadText(detail::InDataFolder(path)));
  }
  template <engine::Reflected T>
  static T LoadDataWithEncrypt(const std::string& path) {
    return LenientJson::FromJson<T>(EncryptHelper::DecryptString(detail::ReadText(detail::InDataFolder(path))));
  }
  template <engine::Reflected T>
  static void SaveListData(const std::vector<T>& data, const std::string& path) {
    detail::WriteText(detail::InDataFolder(path), JsonHelper::ToJson(data));
  }
  template <engine::Reflected T>
  static void SaveListDataWithEncrypt(const std::vector<T>& data, const std::string& path) {
    detail::WriteText(detail::InDataFolder(path),
                               EncryptHelper::EncryptString(JsonHelper::ToJson(data)));
  }
  template <engine::Reflected T>
  static std::vector<T> LoadListData(const std::string& path) {
    return JsonHelper::FromJson<T>(detail::ReadText(detail::InDataFolder(path)));
  }
  // A missing file is created with `defaultValue`, which is returned.
  template <engine::Reflected T>
  static std::vector<T> LoadListData(const std::string& path, const std::vector<T>& defaultValue) {
    if (!std::filesystem::exists(detail::InDataFolder(path))) {
      SaveListData(defaultValue, path);
      return defaultValue;
    }
    return LoadListData<T>(path);
  }
  template <engine::Reflected T>
  static std::vector<T> LoadListDataWithDecrypt(const std::string& path, const std::vector<T>& defaultValue) {
    auto file = detail::InDataFolder(path);
    if (!std::filesystem::exists(file)) {
      SaveListDataWithEncrypt(defaultValue, path);
      return defaultValue;
    }
    return JsonHelper::FromJson<T>(EncryptHelper::DecryptString(detail::ReadText(file)));
  }
};
