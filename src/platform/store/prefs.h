#pragma once
// The preferences store: integers, floats and texts by key, kept in "prefs.json" in the data folder.
// Every change is visible at once and written to the file at once (atomically), so a crash loses
// nothing that was set. A key holds one type at a time: reading it as another type gives the default.
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetFloat(const std::string& key, float value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Retries a write that failed; true when the file holds every change.
  static bool Save();
  // Forgets the values in memory; the next access reads the file (tests, a simulated restart).
  static void Reload();
};

}  // namespace engine
