// Remote values come from a server: any JSON object of values must fetch, activate and read through
// the handler without a crash; a typed read either gives a value or reports a format error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>

#include "analytics/remote_config_handler.h"
#include "platform/runtime/json_text.h"
#include "platform/runtime/runtime.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/sdk_script.h"
#include "quiet_log.h"

using namespace engine;
using namespace engine::sdk;

namespace {
void Read(const std::string& key) {
  ConfigValue v = RemoteConfig::GetValue(key);
  if (RemoteConfigHandler::GetData(key) != v.StringValue()) std::abort();
  try {
    (void)RemoteConfigHandler::GetBooleanData(key);
  } catch (const ConfigFormatError&) {
  }
  try {
    (void)RemoteConfigHandler::GetLongData(key);
  } catch (const ConfigFormatError&) {
  }
  try {
    (void)v.DoubleValue();
  } catch (const ConfigFormatError&) {
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::QuietLog();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Json remote = ParseJsonText(text);
  if (remote.is_discarded() || !remote.is_object()) return 0;
  Runtime::Get().Reset();
  SdkScript::Set(Json{{"callbacks", "main"}, {"analytics", {{"remote", remote}}}});
  RemoteConfigHandler::CheckApp();
  Runtime::Get().StepFrames(8);
  if (!RemoteConfigHandler::isDone) std::abort();
  for (auto it = remote.begin(); it != remote.end(); ++it) Read(it.key());
  Read(RemoteConfigKeys::TIME_SHOW_INTER_ADS_INTERVAL);
  return 0;
}
