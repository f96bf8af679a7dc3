#pragma once
// Stand-in of the install-attribution SDK: start with an app token and an environment, events by
// token, ad revenue with source and currency, and the install's attribution record. Scripted by the
// "attribution" service:
//   "attribution" ({}) the attribution record handed out: "trackerName", "network", "campaign",
//                 "adgroup", "creative" (each may be absent).
// Every call is appended as one JSON line to attribution.jsonl in the data folder, tokens masked:
//   {"time":"...Z","kind":"start","appToken":"************","environment":"production","sendInBackground":true}
//   {"time":"...Z","kind":"event","token":"******","label":"LevelStartKey","started":true}
//   {"time":"...Z","kind":"revenue","source":"admob_sdk","revenue":0.25,"currency":"USD",
//    "network":"...","unit":"...","placement":"..."}
// "label" is the token's name in the attribution settings file (see AttributionSettings), so the
// log tells events apart without showing a token. A token that is not 6 lowercase letters or
// digits is refused (logged, nothing recorded), as the service refuses it.
#include <optional>
#include <string>
#include <vector>

namespace engine::sdk {

struct AttributionConfig {
  std::string appToken;
  std::string environment = "production";  // or "sandbox"
  bool sendInBackground = false;
};

struct AttributionAdRevenue {
  std::string source;  // "ironsource_sdk", "admob_sdk", ...
  double revenue = 0;
  std::string currency;
  std::string adRevenueNetwork, adRevenueUnit, adRevenuePlacement;
};

struct AttributionRecord {
  std::optional<std::string> trackerName, network, campaign, adgroup, creative;
};

class AttributionSdk {
 public:
  // A second start is refused (logged). An app token that is not 12 lowercase letters or digits
  // is refused as well; the service then stays unstarted.
  static void Start(const AttributionConfig& config);
  static bool Started();
  static void TrackEvent(const std::string& eventToken);
  static void TrackAdRevenue(const AttributionAdRevenue& revenue);
  // The install's attribution as the script gives it.
  static AttributionRecord Attribution();

  struct Sent {
    enum class Kind { Start, Event, Revenue } kind;
    std::string label;  // events: the token's name in the settings; start: the environment
    AttributionAdRevenue revenue;
  };
  // Since the last runtime reset (tests).
  static std::vector<Sent> Received();
};

}  // namespace engine::sdk
