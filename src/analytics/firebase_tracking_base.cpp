/*
 * Turns the game's reports into analytics events, user properties and attribution events. The
 * event methods build a parameter list and end in LogEvent, which sends it when the host is ready
 * and otherwise stores it in listEventCache for PushEventCachedToServer. The SetProperty methods
 * end in SetUserProperty, which has no such store, and TrackingAdjust goes straight to the
 * attribution SDK. Level reports share state: a level start passed to EventLevelCheck raises the
 * counts in the preferences and restarts current_level_time, and the later passed, failed and end
 * reports draw on these, so the start has to come first.
 */
#include "analytics/firebase_tracking_base.h"

#include <cmath>
#include <cstdio>

#include "analytics/analytics_names.h"
#include "analytics/base_tracking.h"
#include "core/extensions.h"
#include "core/number_format.h"
#include "core/wrap32.h"
#include "platform/runtime/text.h"
#include "platform/sdk/attribution_settings.h"
#include "platform/store/prefs.h"

using engine::sdk::AnalyticsSdk;
using engine::sdk::AttributionSdk;
using engine::sdk::AttributionSettings;
using engine::sdk::Parameter;

// The resource model's change actions; their names go on the wire.
enum class TypeActionResources : int32_t;

namespace {

// The enum is declared here without its enumerators, so the switch goes by number. A value outside
// 0 to 2 is sent as its digits: 7 gives "7".
std::string ActionName(TypeActionResources type) {
  switch (static_cast<int32_t>(type)) {
    case 0: return "Earn";
    case 1: return "Spend";
    case 2: return "Buy";
    default: return engine::Str(static_cast<int32_t>(type));
  }
}

BaseTracking* Host() { return BaseTracking::Instance(); }
bool Ready() {
  BaseTracking* host = Host();
  return host && host->IsReady;
}

// Changes ASCII capitals only, whatever the locale; the bytes of multi-byte UTF-8 characters pass
// through unchanged.
std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string S(std::string_view v) { return std::string(v); }

void AppendCustom(std::vector<Parameter>& args, const FirebaseTrackingBase::CustomParams* custom) {
  if (!custom) return;
  for (const auto& [key, value] : *custom) args.emplace_back(key, value);
}

}  // namespace

std::string FormatText00(int64_t v) {
  // Negated as unsigned, since the lowest int64_t has no positive counterpart and negating it as
  // signed would overflow. The sign is written apart from the digits so that it does not use up
  // the padding: -5 gives "-05", where a plain %02lld would give "-5".
  uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%02llu", v < 0 ? "-" : "", static_cast<unsigned long long>(magnitude));
  return buf;
}

std::string FormatText00(double v) {
  std::string out;
  // On failure NaN has to be tested before the sign: `v < 0` is false for it, so it would come out
  // as "Infinity".
  if (FormatNumberPattern(v, "00", out)) return out;
  // Only NaN and the infinities cannot be written with a digit pattern.
  return std::isnan(v) ? "NaN" : (v < 0 ? "-Infinity" : "Infinity");
}

void FirebaseTrackingData::LogEvent() const { AnalyticsSdk::LogEvent(eventName, args); }

// The level clock starts here as well, so a level end reported before any level start measures
// from the facade's creation.
FirebaseTrackingBase::FirebaseTrackingBase() : current_level_time(DateTime::Now()) {
  SetAnalyticsCollectionEnabled(true);
}

std::string FirebaseTrackingBase::InAppPurchaseKey() { return AttributionSettings::Get().EventToken("InAppPurchaseKey"); }
std::string FirebaseTrackingBase::LevelStartKey() { return AttributionSettings::Get().EventToken("LevelStartKey"); }
std::string FirebaseTrackingBase::LevelPassedKey() { return AttributionSettings::Get().EventToken("LevelPassedKey"); }
std::string FirebaseTrackingBase::LevelFailedKey() { return AttributionSettings::Get().EventToken("LevelFailedKey"); }

void FirebaseTrackingBase::SetAnalyticsCollectionEnabled(bool enabled) {
  AnalyticsSdk::SetAnalyticsCollectionEnabled(enabled);
}

void FirebaseTrackingBase::LogEvent(std::string eventName, std::vector<Parameter> args) {
  if (Ready()) AnalyticsSdk::LogEvent(eventName, args);
  else listEventCache.emplace_back(std::move(eventName), std::move(args));
}

void FirebaseTrackingBase::PushEventCachedToServer() {
  // Goes past the readiness check straight to the SDK, so the loop cannot add to the list it is
  // walking.
  for (const FirebaseTrackingData& d : listEventCache) d.LogEvent();
  // Sent once each: the host flushes once, and from then on nothing is cached.
  listEventCache.clear();
}

// Lower-cases the value as well as the name, so "NaN" arrives as "nan". The lambda owns its copies
// because it runs when the caller's strings may be gone. Readiness is checked now and not again in
// the delayed call; a property set too early has to be set again by the caller.
void FirebaseTrackingBase::SetUserProperty(const std::string& name, const std::string& property) {
  BaseTracking* host = Host();
  if (!host || !host->IsReady) return;
  // A later frame, on the host, so a scene change does not cancel it.
  Extensions::StartDelayMethod(host, 0, [name = Lower(name), property = Lower(property)] {
    AnalyticsSdk::SetUserProperty(name, property);
  });
}

void FirebaseTrackingBase::SetUserId(const std::string& userId) {
  if (Ready()) AnalyticsSdk::SetUserId(userId);
}

// Needs no ready host, so an early level report sends its attribution event now and its analytics
// event with the flush.
void FirebaseTrackingBase::TrackingAdjust(const std::string& key) { AttributionSdk::TrackEvent(key); }

// Unpadded, unlike the level ids in events: level 7 gives "count_level_7". Saved counts are found
// under this key, so changing its form would start each level from zero again.
std::string FirebaseTrackingBase::CountLevelKey(int32_t levelID) { return "count_level_" + engine::Str(levelID); }

// ---- Events of the game's flow -------------------------------------------------------------------

void FirebaseTrackingBase::EventLevelCheck(std::string_view paramName, int32_t levelID) {
  // `c` is the number of starts of this level so far. A start raises and saves it before the event
  // is built; a pass or any other name uses it as saved.
  const std::string key = CountLevelKey(levelID);
  int32_t c = engine::PlayerPrefs::GetInt(key, 0);
  if (paramName == OstrelEventName::LEVEL_START) {
    c = Add32(c, 1);
    engine::PlayerPrefs::SetInt(key, c);
    // The total over all levels is saved even when the host is not ready, though the property that
    // carries it is then dropped.
    int32_t g = Add32(engine::PlayerPrefs::GetInt(kCountNumberLevel, 0), 1);
    engine::PlayerPrefs::SetInt(kCountNumberLevel, g);
    current_level_time = DateTime::Now();
    SetProperty_GameCount(g);
    TrackingAdjust(LevelStartKey());
  }
  if (paramName == OstrelEventName::LEVEL_PASSED) {
    // One start so far means the level was passed at the first try; a pass after two starts leaves
    // the property as it was.
    if (c == 1) SetProperty_BestLevel(levelID);
    TrackingAdjust(LevelPassedKey());
  }
  // Retries are the starts less the first: the first start raises `c` from 0 to 1 and sends "00",
  // the third sends "02". A pass with no start saved has `c` at 0 and sends "-01".
  LogEvent(S(paramName), {Parameter(OstrelParamNames::LEVEL_ID, FormatText00(int64_t{levelID})),
                          Parameter(OstrelParamNames::LEVEL_RETRY, FormatText00(int64_t{Add32(c, -1)}))});
}

void FirebaseTrackingBase::LevelFailedTrackKingAdjust(int32_t level) {
  TrackingAdjust(LevelFailedKey());
  // The start count is read, not raised, and sent as it is, not one less as in EventLevelCheck: a
  // level failed after its first start gives "01".
  int32_t c = engine::PlayerPrefs::GetInt(CountLevelKey(level), 0);
  LogEvent(OstrelEventName::LEVEL_FAILED, {Parameter(OstrelParamNames::LEVEL_ID, FormatText00(int64_t{level})),
                                           Parameter(OstrelParamNames::LEVEL_RETRY, FormatText00(int64_t{c}))});
}

void FirebaseTrackingBase::EventAdsCheck(std::string_view paramName, std::string_view location,
                                         std::string_view buttonName) {
  LogEvent(S(paramName),
           {Parameter(OstrelParamNames::LOCATION, S(location)), Parameter(OstrelParamNames::BUTTON_NAME, S(buttonName))});
}

void FirebaseTrackingBase::EventAdsImpression(std::string_view, std::string_view adsType, std::string_view source, bool,
                                              const CustomParams* custom) {
  std::vector<Parameter> args{Parameter(OstrelParamNames::AD_TYPE, S(adsType)),
                              Parameter(OstrelParamNames::AD_LOCATION, S(source))};
  AppendCustom(args, custom);
  LogEvent(OstrelEventName::ADS_IMPRESSION, std::move(args));
}

void FirebaseTrackingBase::AdsComplete10() { LogEvent(OstrelEventName::ADS_COMPLETE_10, {}); }
void FirebaseTrackingBase::AdsComplete20() { LogEvent(OstrelEventName::ADS_COMPLETE_20, {}); }

// ---- User properties ---------------------------------------------------------------------------

void FirebaseTrackingBase::SetProperty_CreatedTimestamp(int64_t value) {
  SetUserProperty(BasePropertyNames::CREATED_TIMESTAMP, engine::Str(value));
}
void FirebaseTrackingBase::SetProperty_RewardAdsWatchCount(int32_t value) {
  SetUserProperty(BasePropertyNames::RV_WATCHED, FormatText00(int64_t{value}));
}
void FirebaseTrackingBase::SetProperty_InterstitialAdsCount(int32_t value) {
  SetUserProperty(BasePropertyNames::INTER_WATCHED, FormatText00(int64_t{value}));
}
void FirebaseTrackingBase::SetProperty_TestSegment(int32_t value) {
  SetUserProperty(BasePropertyNames::TEST_SEGMENT, FormatText00(int64_t{value}));
}
void FirebaseTrackingBase::SetProperty_GameCount(int32_t value) {
  SetUserProperty(BasePropertyNames::GAME_COUNT, FormatText00(int64_t{value}));
}
void FirebaseTrackingBase::SetProperty_BestLevel(int32_t value) {
  SetUserProperty(BasePropertyNames::BEST_LEVEL, FormatText00(int64_t{value}));
}
// Unpadded, unlike the neighbouring counts: level 5 is "5" here but "05" from
// SetProperty_BestLevel.
void FirebaseTrackingBase::SetProperty_Level(int32_t value) { SetUserProperty(BasePropertyNames::LEVEL, engine::Str(value)); }
void FirebaseTrackingBase::SetProperty_Coin(int32_t value) {
  SetUserProperty(BasePropertyNames::COIN, FormatText00(int64_t{value}));
}
void FirebaseTrackingBase::SetProperty_CoinConsumed(int32_t value) {
  SetUserProperty(BasePropertyNames::COIN_CONSUMED, FormatText00(int64_t{value}));
}
void FirebaseTrackingBase::SetProperty_LoginDayCount(int32_t value) {
  SetUserProperty(BasePropertyNames::LOGIN_DAY_COUNT, FormatText00(int64_t{value}));
}
void FirebaseTrackingBase::SetProperty_LevelIdOrigin(int32_t value) {
  SetUserProperty(BasePropertyNames::LEVEL_ID_ORIGIN, FormatText00(int64_t{value}));
}
// Fractions are rounded away: 59.5 is sent as "60" and 0.4 as "00".
void FirebaseTrackingBase::SetProperty_PlayTime(float value) {
  SetUserProperty(BasePropertyNames::PLAY_TIME, FormatText00(double{value}));
}
void FirebaseTrackingBase::SetProperty_CurrentLevelTime(float value) {
  SetUserProperty(BasePropertyNames::CURRENT_LEVEL_TIME, FormatText00(double{value}));
}

// ---- Further reports ---------------------------------------------------------------------------

void FirebaseTrackingBase::UpdateResource(std::string_view itemCategory, std::string_view itemName,
                                          std::string_view source, int32_t value, TypeActionResources type) {
  LogEvent(OstrelEventName::UPDATE_RESOURCE,
           {Parameter(OstrelParamNames::ITEM_CATEGORY, S(itemCategory)), Parameter(OstrelParamNames::ITEM_NAME, S(itemName)),
            Parameter(OstrelParamNames::SOURCE, S(source)), Parameter(OstrelParamNames::VALUE, int64_t{value}),
            Parameter(OstrelParamNames::TYPE, ActionName(type))});
}

void FirebaseTrackingBase::TabToPlay(const CustomParams* custom) {
  std::vector<Parameter> args;
  AppendCustom(args, custom);
  LogEvent(OstrelEventName::TAB_TO_PLAY, std::move(args));
}

// One event name for all buttons, told apart by the two parameters. The overload below joins the
// button's name to the event name instead, with nothing in between and no parameters, and the
// popup reports do the same.
void FirebaseTrackingBase::ButtonClick(std::string_view buttonCategory, std::string_view buttonName) {
  LogEvent(OstrelEventName::BUTTON_CLICK, {Parameter(BaseParamNames::CATEGORY, S(buttonCategory)),
                                           Parameter(BaseParamNames::NAME, S(buttonName))});
}

void FirebaseTrackingBase::ButtonClick(std::string_view buttonName) {
  LogEvent(OstrelEventName::BUTTON_CLICK + S(buttonName), {});
}

void FirebaseTrackingBase::PopupShow(std::string_view popupName) { LogEvent(OstrelEventName::POPUP_SHOW + S(popupName), {}); }
void FirebaseTrackingBase::PopupClose(std::string_view popupName) {
  LogEvent(OstrelEventName::POPUP_CLOSE + S(popupName), {});
}

void FirebaseTrackingBase::StageStart(int32_t stage, float atk, float hp, float moveSpeed, float attackSpd,
                                      float critChance, float critDamage, std::string_view artifact1,
                                      std::string_view artifact2, std::string_view artifact3,
                                      std::string_view artifact4, int32_t levelArtifact1, int32_t levelArtifact2,
                                      int32_t levelArtifact3, int32_t levelArtifact4) {
  using P = OstrelParamNames;
  // Stats go as floating-point numbers, the stage and artifact levels as integers, none of them
  // padded. The brace casts widen without loss and settle which kind of Parameter is built.
  LogEvent(OstrelEventName::STAGE_START,
           {Parameter(P::STAGE, int64_t{stage}), Parameter(P::ATTACK, double{atk}), Parameter(P::HP, double{hp}),
            Parameter(P::MOVE_SPEED, double{moveSpeed}), Parameter(P::ATTACK_SPEED, double{attackSpd}),
            Parameter(P::CRIT_CHANCE, double{critChance}), Parameter(P::CRIT_DAMAGE, double{critDamage}),
            Parameter(P::ARTIFACT_1, S(artifact1)), Parameter(P::ARTIFACT_2, S(artifact2)),
            Parameter(P::ARTIFACT_3, S(artifact3)), Parameter(P::ARTIFACT_4, S(artifact4)),
            Parameter(P::LEVEL_ARTIFACT_1, int64_t{levelArtifact1}), Parameter(P::LEVEL_ARTIFACT_2, int64_t{levelArtifact2}),
            Parameter(P::LEVEL_ARTIFACT_3, int64_t{levelArtifact3}),
            Parameter(P::LEVEL_ARTIFACT_4, int64_t{levelArtifact4})});
}

void FirebaseTrackingBase::SkillPick(int32_t stage, std::string_view skill) {
  LogEvent(OstrelEventName::SKILL_PICK,
           {Parameter(OstrelParamNames::STAGE, int64_t{stage}), Parameter(OstrelParamNames::SKILL, S(skill))});
}

void FirebaseTrackingBase::StageEnd(int32_t stage, bool win, bool revive, float atk, float hp, float moveSpeed,
                                    float attackSpd, float critChance, float critDamage) {
  using P = OstrelParamNames;
  // The flags go as integers: a stage won without a revive sends 1 for win and 0 for revive.
  LogEvent(OstrelEventName::STAGE_END,
           {Parameter(P::STAGE, int64_t{stage}), Parameter(P::REVIVE, int64_t{revive ? 1 : 0}),
            Parameter(P::WIN, int64_t{win ? 1 : 0}), Parameter(P::ATTACK, double{atk}), Parameter(P::HP, double{hp}),
            Parameter(P::MOVE_SPEED, double{moveSpeed}), Parameter(P::ATTACK_SPEED, double{attackSpd}),
            Parameter(P::CRIT_CHANCE, double{critChance}), Parameter(P::CRIT_DAMAGE, double{critDamage})});
}

void FirebaseTrackingBase::EventSpashLoading(float loading_time) {
  LogEvent(OstrelEventName::SPLASH_LOADING, {Parameter(OstrelParamNames::LOADING_TIME, double{loading_time})});
}

void FirebaseTrackingBase::EventLevelEnd(int32_t levelID, std::string_view result) {
  // Subtracted as doubles and only then narrowed: near 1.7 billion seconds neighbouring floats are
  // 128 apart, so narrowing first would lose the level's length. A start at 100.25 and an end at
  // 183.75 give 83.5, which the property rounds to "84".
  double seconds = DateTime::Now().FractionalSecondsSinceEpoch0() - current_level_time.FractionalSecondsSinceEpoch0();
  SetProperty_CurrentLevelTime(static_cast<float>(seconds));
  // The saved start count as it stands, as in LevelFailedTrackKingAdjust: ending the second try
  // gives "02".
  int32_t c = engine::PlayerPrefs::GetInt(CountLevelKey(levelID), 0);
  LogEvent(OstrelEventName::LEVEL_END, {Parameter(OstrelParamNames::LEVEL_ID, FormatText00(int64_t{levelID})),
                                        Parameter(OstrelParamNames::LEVEL_RETRY, FormatText00(int64_t{c})),
                                        Parameter(OstrelParamNames::RESULT, S(result))});
}

void FirebaseTrackingBase::EventInGameAction(int32_t levelID, int32_t levelRetry, float ingameDuration,
                                             int32_t actionIndex) {
  // The retry number is the caller's, not read from the preferences. Ids and counts go as padded
  // text, the duration as a number: level 3, retry 0 and 12.5 give "03", "00" and 12.5.
  LogEvent(OstrelEventName::IN_GAME_ACTION, {Parameter(OstrelParamNames::LEVEL_ID, FormatText00(int64_t{levelID})),
                                             Parameter(OstrelParamNames::LEVEL_RETRY, FormatText00(int64_t{levelRetry})),
                                             Parameter(OstrelParamNames::IN_GAME_DURATION, double{ingameDuration}),
                                             Parameter(OstrelParamNames::ACTION_INDEX, FormatText00(int64_t{actionIndex}))});
}

void FirebaseTrackingBase::EventInGameDie(int32_t levelID, int32_t levelRetry, float ingameDuration) {
  LogEvent(OstrelEventName::IN_GAME_DIE, {Parameter(OstrelParamNames::LEVEL_ID, FormatText00(int64_t{levelID})),
                                          Parameter(OstrelParamNames::LEVEL_RETRY, FormatText00(int64_t{levelRetry})),
                                          Parameter(OstrelParamNames::IN_GAME_DURATION, double{ingameDuration})});
}

void FirebaseTrackingBase::EventPurchaseItem(std::string_view purChaseItemId, int32_t price) {
  // A plain int in the braces would be a narrowing error, hence the cast; passing through float
  // keeps whole prices exact up to 16,777,216.
  LogEvent(OstrelEventName::PURCHASE_ITEM,
           {Parameter(OstrelParamNames::PURCHASE_ITEM_ID, S(purChaseItemId)),
            Parameter(OstrelParamNames::PRICE, double{static_cast<float>(price)})});
}

void FirebaseTrackingBase::EventTestSegment(int32_t value) {
  // An event under the user property's name. Unlike SetProperty_TestSegment it is kept while the
  // host is not ready.
  LogEvent(BasePropertyNames::TEST_SEGMENT, {Parameter(OstrelParamNames::VALUE, FormatText00(int64_t{value}))});
}

void FirebaseTrackingBase::EventPrepareLevel(int32_t levelID) {
  LogEvent(OstrelEventName::PREPARE_LEVEL, {Parameter(OstrelParamNames::LEVEL_ID, FormatText00(int64_t{levelID}))});
}

void FirebaseTrackingBase::EventAttribution(const char* eventName, const engine::sdk::AttributionRecord& a) {
  // An absent field is sent as an empty string instead of being left out, so the event has the
  // same five parameters for each record.
  auto text = [](const std::optional<std::string>& v) { return v.value_or(std::string()); };
  LogEvent(eventName, {Parameter(BaseParamNames::ParameterMedium(), text(a.trackerName)),
                       Parameter(BaseParamNames::ParameterSource(), text(a.network)),
                       Parameter(BaseParamNames::ParameterCampaign(), text(a.campaign)),
                       Parameter(BaseParamNames::ParameterGroupId(), text(a.adgroup)),
                       Parameter(BaseParamNames::ParameterCreativeName(), text(a.creative))});
}

// Differs from EventAppOpen in the event name alone; both go through LogEvent and so wait for the
// host, unlike TrackingAdjust.
void FirebaseTrackingBase::EventCampaignDetails(const engine::sdk::AttributionRecord& attribution) {
  EventAttribution(engine::sdk::AnalyticsEventNames::CampaignDetails, attribution);
}

void FirebaseTrackingBase::EventAppOpen(const engine::sdk::AttributionRecord& attribution) {
  EventAttribution(engine::sdk::AnalyticsEventNames::AppOpen, attribution);
}

// The returned spelling is the enumerator's own. A type without a case gives its number as text.
std::string AdsTypeName(AdsType type) {
  switch (type) {
    case AdsType::Rewarded: return "Rewarded";
    case AdsType::Intersititial: return "Intersititial";
    default: return engine::Str(static_cast<int32_t>(type));
  }
}
