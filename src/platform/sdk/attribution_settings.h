#pragma once
// The install-attribution service's tokens, read from content/Configuration/AttributionSettings.json
// (never from code):
//   { "appToken": "<12 lowercase letters or digits>",
//     "eventTokens": { "LevelStartKey": "<6 lowercase letters or digits>", ... } }
// A token of the wrong form is left out with a warning that names its key, never its text. Tokens
// are secrets of the build: nothing logs them in the clear (see MaskSecret).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::sdk {

struct AttributionSettings {
  std::string appToken;                                          // empty when missing or malformed
  std::vector<std::pair<std::string, std::string>> eventTokens;  // name -> token, in file order

  // The token of `name`, or "" when the settings have none.
  std::string EventToken(std::string_view name) const;
  // The name of `token`, or "" when no name has it.
  std::string NameOf(std::string_view token) const;

  // Reads the settings' text. Problems go to `warnings` (one line each); what is sound is kept.
  static AttributionSettings Parse(std::string_view text, std::vector<std::string>* warnings);
  // The settings of the content folder, read once (again after Reload) and logged problems.
  static const AttributionSettings& Get();
  static void Reload();

  static bool IsAppToken(std::string_view s);    // 12 lowercase letters or digits
  static bool IsEventToken(std::string_view s);  // 6 lowercase letters or digits
};

}  // namespace engine::sdk
