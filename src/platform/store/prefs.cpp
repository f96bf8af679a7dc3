/*
 * Gives typed access by key to one process-wide KeyValueStore on prefs.json, which is built at
 * first use. The setters, Save and Reload pass straight to that store; the getters share GetAs for
 * the type check.
 */
#include "platform/store/prefs.h"

#include "platform/store/store_file.h"

namespace engine {

namespace {
KeyValueStore& Store() {
  static KeyValueStore s("prefs.json", &EncodePrefsFile, &DecodePrefsFile, /*writeThrough=*/true);
  return s;
}
// Returns the value only when the stored type is exactly T; nothing is converted. After
// SetInt("n", 3), GetFloat("n", 1.5f) gives 1.5, not 3.
template <class T>
T GetAs(const std::string& key, T def) {
  auto v = Store().Get(key);
  if (v) {
    if (auto* p = std::get_if<T>(&*v)) return *p;
  }
  return def;
}
}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return GetAs<int32_t>(key, defaultValue); }
// The stored type must be the int32_t that GetInt asks for, or reads would give the default.
void PlayerPrefs::SetInt(const std::string& key, int value) { Store().Set(key, int32_t{value}); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) { return GetAs<float>(key, defaultValue); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Store().Set(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return GetAs<std::string>(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Store().Set(key, value); }
bool PlayerPrefs::HasKey(const std::string& key) { return Store().Has(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Store().Delete(key); }
void PlayerPrefs::DeleteAll() { Store().Clear(); }
bool PlayerPrefs::Save() { return Store().Save(); }
void PlayerPrefs::Reload() { Store().Reload(); }

}  // namespace engine
