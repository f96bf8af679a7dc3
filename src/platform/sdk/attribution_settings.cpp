/*
 * Turns the text of a JSON settings file into an app token and a list of named event tokens, and
 * keeps the result for later calls. Get parses on first use, logs the problems Parse collected and
 * hands out a reference into the cache. A reload or a runtime reset empties the cache, so the next
 * Get reads the file again and earlier references must not be kept across it.
 */
#include "platform/sdk/attribution_settings.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/runtime/content.h"
#include "platform/runtime/json_text.h"
#include "platform/runtime/log.h"
#include "platform/runtime/reflection.h"
#include "platform/runtime/runtime.h"

namespace engine::sdk {
namespace {

constexpr const char* kFile = "AttributionSettings.json";

// Compares against the ASCII ranges directly, so the locale plays no part. With length 6, "abc123"
// passes, while "Abc123" and "abc12" fail.
bool TokenOf(std::string_view s, size_t length) {
  return s.size() == length &&
         std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); });
}

class SettingsCache : public Module {
 public:
  // Empty means not read yet. A missing file is stored as empty settings instead, so it is looked
  // for and warned about once, not at each Get.
  std::optional<AttributionSettings> settings;
  // The content folder may change between runs of the runtime (tests): read it again.
  void OnReset() override { settings.reset(); }
};
SettingsCache& Cache() {
  static SettingsCache* c = [] {
    auto* m = new SettingsCache();
    Runtime::Get().AddModule(m);
    return m;
  }();
  return *c;
}
// Registers the module during static initialisation instead of at the first Get.
const bool kRegistered = (Cache(), true);

}  // namespace

bool AttributionSettings::IsAppToken(std::string_view s) { return TokenOf(s, 12); }
bool AttributionSettings::IsEventToken(std::string_view s) { return TokenOf(s, 6); }

std::string AttributionSettings::EventToken(std::string_view name) const {
  for (const auto& [n, t] : eventTokens)
    if (n == name) return t;
  return {};
}

std::string AttributionSettings::NameOf(std::string_view token) const {
  if (token.empty()) return {};
  // When two names share a token, the first in the list wins.
  for (const auto& [n, t] : eventTokens)
    if (t == token) return n;
  return {};
}

// Each warning continues the sentence that Get starts with the file's path. `warnings` may be
// null.
AttributionSettings AttributionSettings::Parse(std::string_view text, std::vector<std::string>* warnings) {
  auto warn = [&](const std::string& w) {
    if (warnings) warnings->push_back(w);
  };
  AttributionSettings out;
  Json j = ParseJsonText(text);
  if (j.is_discarded() || !j.is_object()) {
    warn("is not a JSON object");
    return out;
  }
  // Never the token's text in a warning: only which key is wrong.
  if (auto it = j.find("appToken"); it == j.end()) {
    warn("has no \"appToken\"");
  } else if (!it->is_string() || !IsAppToken(it->get_ref<const std::string&>())) {
    warn("\"appToken\" is not 12 lowercase letters or digits");
  } else {
    out.appToken = it->get<std::string>();
  }
  // A missing or malformed app token does not end the parse: the event tokens are still read.
  auto events = j.find("eventTokens");
  if (events == j.end() || !events->is_object()) {
    warn("has no \"eventTokens\" object");
    return out;
  }
  for (auto it = events->begin(); it != events->end(); ++it) {
    if (!it->is_string() || !IsEventToken(it->get_ref<const std::string&>())) {
      warn("event token \"" + it.key() + "\" is not 6 lowercase letters or digits");
      continue;
    }
    out.eventTokens.emplace_back(it.key(), it->get<std::string>());
  }
  return out;
}

const AttributionSettings& AttributionSettings::Get() {
  SettingsCache& c = Cache();
  if (!c.settings) {
    const std::string path = "Configuration/" + std::string(kFile);
    std::vector<std::string> warnings;
    if (auto text = Resources::ReadFile(Resources::ContentRoot() / "Configuration" / kFile)) {
      c.settings = Parse(*text, &warnings);
    } else {
      c.settings = AttributionSettings();
      warnings.push_back("is missing");
    }
    for (const std::string& w : warnings) LogWarning("Attribution settings \"" + path + "\" " + w);
  }
  return *c.settings;
}

void AttributionSettings::Reload() { Cache().settings.reset(); }

}  // namespace engine::sdk
