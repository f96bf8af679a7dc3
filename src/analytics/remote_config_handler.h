#pragma once
// Remote configuration: a few ad settings the game's operators can change without a release. The
// start-up starts CheckApp and does not wait; until fetched values are active, reads give the
// in-app defaults. Every continuation runs on the main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "core/singleton.h"
#include "platform/sdk/analytics_sdk.h"

// The keys; in-app defaults are in RemoteConfigHandler::InitializeFirebase.
class RemoteConfigKeys {
 public:
  static inline const std::string TEST_ID = "test_id";
  static inline const std::string TIME_INTER_COOLDOWN = "time_inter_cooldown";
  static inline const std::string TIME_REWARD_COOLDOWN = "time_reward_cooldown";
  static inline const std::string TIME_APP_OPEN_ADS_COOLDOWN = "time_app_open_ads_cooldown";
  static inline const std::string TIME_SHOW_INTER_ADS_INTERVAL = "show_interstitial_ads_interval";
  static inline const std::string COLLAPSIBLE_BANNER = "collapsible_banner_enabled";
  static inline const std::string COLLAPSIBLE_FALLBACK = "collapsible_banner_fallback_enabled";
  static inline const std::string COLLAPSIBLE_INTERVAL = "collapsible_banner_interval";
};

class RemoteConfigHandler : public Singleton<RemoteConfigHandler> {
  ENGINE_COMPONENT(RemoteConfigHandler)
 public:
  // What activation changes in the ad service. The ad library installs its implementation; with
  // none installed the interval is not applied anywhere.
  class IAdService {
   public:
    virtual ~IAdService() = default;
    virtual void SetTimeShowInterAdsInterval(float seconds) = 0;
  };
  // Kept across runtime resets; nullptr removes it.
  static void InstallAdService(IAdService* adService);

  // The status of the last dependency check; before any, unavailable for another reason.
  static engine::sdk::DependencyStatus dependencyStatus;
  // False from the start of CheckApp until activation finished or the fetch ended throttled,
  // failed with an error or pending.
  static bool isDone;

  // Checks the analytics service's dependencies, then installs the defaults and fetches.
  static void CheckApp();
  static void InitializeFirebase();
  // The task of one fetch: done once FetchComplete has handled the fetch's end (on the main thread),
  // before any activation it asks for. Polled like the runtime's loads (isDone), e.g. by WaitUntil.
  class FetchDataTask {
   public:
    bool isDone() const { return done_; }

   private:
    friend class RemoteConfigHandler;
    bool done_ = false;
  };
  static std::shared_ptr<const FetchDataTask> FetchDataAsync();
  static void FetchComplete(engine::sdk::FetchTaskState fetchTask);
  // Logs "Current Data:" and the values of "test_id", "time_inter_cooldown", "time_reward_cooldown".
  static void DisplayData();

  // The activated remote value, else the in-app default, else "".
  static std::string GetData(const std::string& key);
  // A text that is not a flag, or not a whole number, throws engine::sdk::ConfigFormatError: the
  // caller decides what a bad value means.
  static bool GetBooleanData(const std::string& key);
  static int64_t GetLongData(const std::string& key);
};
