#pragma once
// The analytics facade: every report of the game goes through it. Events are sent at once while the
// tracking host is ready and kept in order until then; user properties are dropped until then.
// Attribution events (by token) go out at once, ready or not. Callers reach it as
// BaseTracking::Instance()->firebase().
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/attribution_sdk.h"

// Integers sent as text: at least two digits, zero-padded on the left (5 -> "05", -1 -> "-01",
// 123 -> "123").
std::string FormatText00(int64_t value);
// A float becomes the nearest whole number first (7.6 -> "08", half away from zero).
std::string FormatText00(double value);

// One event kept until the service is ready.
class FirebaseTrackingData {
 public:
  FirebaseTrackingData(std::string eventName, std::vector<engine::sdk::Parameter> args)
      : eventName(std::move(eventName)), args(std::move(args)) {}

  std::string eventName;
  std::vector<engine::sdk::Parameter> args;

  // Hands the event to the analytics SDK at once, ready or not.
  void LogEvent() const;
};

enum class TypeActionResources : int32_t;

class FirebaseTrackingBase {
 public:
  using Parameter = engine::sdk::Parameter;
  // Extra text parameters of an event, in the order given.
  using CustomParams = std::vector<std::pair<std::string, std::string>>;

  FirebaseTrackingBase();
  virtual ~FirebaseTrackingBase() = default;

  // Start of the current level (local wall-clock time).
  DateTime current_level_time;
  // Events logged while the host was not ready, oldest first.
  std::vector<FirebaseTrackingData> listEventCache;

  // Attribution event tokens, read from the attribution settings file ("" when it has none).
  static std::string InAppPurchaseKey();
  static std::string LevelStartKey();
  static std::string LevelPassedKey();
  static std::string LevelFailedKey();

  // Sends the cached events, oldest first; the host calls it once, when it becomes ready.
  void PushEventCachedToServer();
  // Dropped while the host is not ready.
  void SetUserId(const std::string& userId);

  // ---- Events of the game's flow ----
  // "level_start" / "level_passed" (or any other name: only the event) with "level_id" and
  // "level_retry"; keeps the level's start count and the total start count in the preferences.
  void EventLevelCheck(std::string_view paramName, int32_t levelID);
  void LevelFailedTrackKingAdjust(int32_t level);
  void EventAdsCheck(std::string_view paramName, std::string_view location, std::string_view buttonName);
  // "ads_impression": "ad_type", "ad_location" (= source), then `custom` when given. `category`
  // and `isRequestSuccess` are not sent.
  void EventAdsImpression(std::string_view category, std::string_view adsType, std::string_view source,
                          bool isRequestSuccess, const CustomParams* custom = nullptr);
  void AdsComplete10();
  void AdsComplete20();

  // ---- User properties ----
  void SetProperty_CreatedTimestamp(int64_t value);
  void SetProperty_RewardAdsWatchCount(int32_t value);
  void SetProperty_InterstitialAdsCount(int32_t value);
  void SetProperty_TestSegment(int32_t value);
  void SetProperty_GameCount(int32_t value);
  void SetProperty_BestLevel(int32_t value);
  void SetProperty_Level(int32_t value);
  void SetProperty_Coin(int32_t value);
  void SetProperty_CoinConsumed(int32_t value);
  void SetProperty_LoginDayCount(int32_t value);
  void SetProperty_LevelIdOrigin(int32_t value);
  void SetProperty_PlayTime(float value);
  void SetProperty_CurrentLevelTime(float value);

  // ---- Further reports ----
  // "update_resouce"; `type` goes as the name of its action ("Earn", "Spend", "Buy").
  void UpdateResource(std::string_view itemCategory, std::string_view itemName, std::string_view source,
                      int32_t value, TypeActionResources type);
  void TabToPlay(const CustomParams* custom = nullptr);
  void ButtonClick(std::string_view buttonCategory, std::string_view buttonName);
  void ButtonClick(std::string_view buttonName);
  void PopupShow(std::string_view popupName);
  void PopupClose(std::string_view popupName);
  void StageStart(int32_t stage, float atk, float hp, float moveSpeed, float attackSpd, float critChance,
                  float critDamage, std::string_view artifact1, std::string_view artifact2,
                  std::string_view artifact3, std::string_view artifact4, int32_t levelArtifact1,
                  int32_t levelArtifact2, int32_t levelArtifact3, int32_t levelArtifact4);
  void SkillPick(int32_t stage, std::string_view skill);
  void StageEnd(int32_t stage, bool win, bool revive, float atk, float hp, float moveSpeed, float attackSpd,
                float critChance, float critDamage);
  void EventSpashLoading(float loading_time);
  void EventLevelEnd(int32_t levelID, std::string_view result);
  void EventInGameAction(int32_t levelID, int32_t levelRetry, float ingameDuration, int32_t actionIndex);
  void EventInGameDie(int32_t levelID, int32_t levelRetry, float ingameDuration);
  void EventPurchaseItem(std::string_view purChaseItemId, int32_t price);
  void EventTestSegment(int32_t value);
  void EventPrepareLevel(int32_t levelID);
  void EventCampaignDetails(const engine::sdk::AttributionRecord& attribution);
  void EventAppOpen(const engine::sdk::AttributionRecord& attribution);

  // The preference key of a level's start count: "count_level_<levelID>".
  static std::string CountLevelKey(int32_t levelID);
  static constexpr const char* kCountNumberLevel = "CountNumberlevel";

 protected:
  void LogEvent(std::string eventName, std::vector<Parameter> args);
  void SetUserProperty(const std::string& name, const std::string& property);

 private:
  void SetAnalyticsCollectionEnabled(bool enabled);
  void TrackingAdjust(const std::string& key);
  void EventAttribution(const char* eventName, const engine::sdk::AttributionRecord& attribution);
};

class OstrelFirebaseTracking : public FirebaseTrackingBase {};
