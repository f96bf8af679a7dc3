// The attribution settings file: any text must read without a crash; whatever is kept has the
// token forms the service accepts, and no warning quotes a token.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdk/attribution_settings.h"

using engine::sdk::AttributionSettings;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> warnings;
  AttributionSettings s = AttributionSettings::Parse(text, &warnings);
  if (!s.appToken.empty() && !AttributionSettings::IsAppToken(s.appToken)) std::abort();
  for (const auto& [name, token] : s.eventTokens) {
    if (!AttributionSettings::IsEventToken(token)) std::abort();
    if (s.EventToken(name).empty()) std::abort();
    if (s.NameOf(token).empty()) std::abort();
  }
  for (const std::string& w : warnings) {
    if (!s.appToken.empty() && w.find(s.appToken) != std::string::npos) std::abort();
  }
  return 0;
}
