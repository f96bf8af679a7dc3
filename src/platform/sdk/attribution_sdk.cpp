/*
 * Turns start, event and ad-revenue calls into two records: an entry in a mutex-guarded list that
 * Received() copies out, and a JSON line appended to the log file. The list is updated under the
 * lock and the line is written after the lock is released. Start must pass two checks before it
 * changes any state, while events and revenue are recorded whether or not it has run. The
 * attribution record does not use that state: it is read from the script on each call.
 */
#include "platform/sdk/attribution_sdk.h"

#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/runtime/log.h"
#include "platform/runtime/reflection.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/attribution_settings.h"
#include "platform/sdk/sdk_log.h"
#include "platform/sdk/sdk_script.h"

namespace engine::sdk {
namespace {

constexpr const char* kLogFile = "attribution.jsonl";

struct State {
  std::mutex mutex;
  bool started = false;
  AttributionConfig config;
  std::vector<AttributionSdk::Sent> received;
};

// Holds the state inside a runtime module, so a runtime reset clears the records and lets Start be
// accepted again.
class AttributionReset : public Module {
 public:
  State state;
  void OnReset() override {
    std::lock_guard lock(state.mutex);
    state.started = false;
    state.config = AttributionConfig();
    state.received.clear();
  }
};
State& S() {
  static AttributionReset* m = [] {
    auto* r = new AttributionReset();
    Runtime::Get().AddModule(r);
    return r;
  }();
  return m->state;
}
// Calls S() from a static initializer, so the module registers without waiting for the first SDK
// call.
const bool kRegistered = (S(), true);

// A missing key and a value of another type both give nullopt; the type test comes first because
// get<std::string>() throws on, say, a number.
std::optional<std::string> Text(const Json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

// The started check comes before the token check, so a second start is reported as such even when
// its token is malformed. A refused start adds neither a record nor a log line.
void AttributionSdk::Start(const AttributionConfig& config) {
  State& s = S();
  {
    std::lock_guard lock(s.mutex);
    if (s.started) {
      LogWarning("[Attribution] already started; a second start is ignored");
      return;
    }
    if (!AttributionSettings::IsAppToken(config.appToken)) {
      LogError("[Attribution] start refused: the app token is not 12 lowercase letters or digits");
      return;
    }
    s.started = true;
    s.config = config;
    s.received.push_back(Sent{Sent::Kind::Start, config.environment, {}});
  }
  LogInfo("[Attribution] started with app token " + MaskSecret(config.appToken) + " in " + config.environment);
  Json line = Json::object();
  line["kind"] = "start";
  line["appToken"] = MaskSecret(config.appToken);
  line["environment"] = config.environment;
  line["sendInBackground"] = config.sendInBackground;
  detail::AppendJsonLine(kLogFile, line);
}

bool AttributionSdk::Started() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.started;
}

void AttributionSdk::TrackEvent(const std::string& eventToken) {
  if (!AttributionSettings::IsEventToken(eventToken)) {
    LogWarning("[Attribution] event refused: the token is not 6 lowercase letters or digits");
    return;
  }
  // Looked up before the mutex is taken, as the first lookup may read the settings file. A
  // well-formed token that the settings don't name is still recorded, with an empty label.
  std::string label = AttributionSettings::Get().NameOf(eventToken);
  bool started;
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Read under the same lock as the append, so the logged flag matches the moment the event was
    // recorded.
    started = s.started;
    s.received.push_back(Sent{Sent::Kind::Event, label, {}});
  }
  Json line = Json::object();
  line["kind"] = "event";
  line["token"] = MaskSecret(eventToken);
  line["label"] = label;
  line["started"] = started;
  detail::AppendJsonLine(kLogFile, line);
}

void AttributionSdk::TrackAdRevenue(const AttributionAdRevenue& revenue) {
  {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.received.push_back(Sent{Sent::Kind::Revenue, revenue.source, revenue});
  }
  Json line = Json::object();
  line["kind"] = "revenue";
  line["source"] = revenue.source;
  // JSON has no NaN or infinity, so such a revenue is written as text; 0.25 stays a number.
  if (std::isfinite(revenue.revenue)) line["revenue"] = revenue.revenue;
  else line["revenue"] = FormatDouble(revenue.revenue);
  line["currency"] = revenue.currency;
  line["network"] = revenue.adRevenueNetwork;
  line["unit"] = revenue.adRevenueUnit;
  line["placement"] = revenue.adRevenuePlacement;
  detail::AppendJsonLine(kLogFile, line);
}

AttributionRecord AttributionSdk::Attribution() {
  const Json& script = SdkScript::Service("attribution");
  AttributionRecord r;
  auto it = script.find("attribution");
  if (it == script.end() || !it->is_object()) return r;
  r.trackerName = Text(*it, "trackerName");
  r.network = Text(*it, "network");
  r.campaign = Text(*it, "campaign");
  r.adgroup = Text(*it, "adgroup");
  r.creative = Text(*it, "creative");
  return r;
}

std::vector<AttributionSdk::Sent> AttributionSdk::Received() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.received;
}

}  // namespace engine::sdk
