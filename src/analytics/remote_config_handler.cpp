/*
 * Runs a chain of asynchronous SDK steps, each started when the one before ends: dependency check,
 * in-app defaults, fetch, activation, and last the handing of the interstitial interval to the ad
 * service. The callbacks go through ContinueOnMainThread before they touch the static state, so
 * that state carries no lock. Callers don't wait on the chain; they poll isDone or a fetch's task.
 * The getters keep no copy and ask RemoteConfig on each call.
 */
#include "analytics/remote_config_handler.h"

#include <chrono>

#include "core/date_time.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"

ENGINE_DEFINE_COMPONENT(RemoteConfigHandler, engine::Component)

using engine::sdk::AnalyticsSdk;
using engine::sdk::ConfigDefault;
using engine::sdk::DependencyStatus;
using engine::sdk::FetchFailureReason;
using engine::sdk::FetchTaskState;
using engine::sdk::LastFetchStatus;
using engine::sdk::RemoteConfig;

DependencyStatus RemoteConfigHandler::dependencyStatus = DependencyStatus::UnavailableOther;
bool RemoteConfigHandler::isDone = false;

namespace {

// Not owned: nothing here deletes it, so the installer must keep it alive or install nullptr
// before it goes.
RemoteConfigHandler::IAdService* g_adService = nullptr;

// A new run of the runtime starts a new pass (tests).
const bool kResetRegistered = (engine::Runtime::Get().AddResetHook([] {
                                 // The comma expression adds this hook during static
                                 // initialization and then yields true. The values must match the
                                 // definitions above, or a second run would start in another state
                                 // than the first.
                                 RemoteConfigHandler::dependencyStatus = DependencyStatus::UnavailableOther;
                                 RemoteConfigHandler::isDone = false;
                               }),
                               true);

std::string LocalText(std::chrono::system_clock::time_point t) {
  // The cast drops the fraction of a second: 12.9 s becomes 12.
  int64_t secs = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
  return DateTime::FromUnixSeconds(secs).ToLocalTime().ToString();
}

}  // namespace

void RemoteConfigHandler::InstallAdService(IAdService* adService) { g_adService = adService; }

void RemoteConfigHandler::CheckApp() {
  // Cleared before the check starts, so a repeated CheckApp does not show the earlier pass as
  // done.
  isDone = false;
  AnalyticsSdk::CheckAndFixDependenciesAsync([](DependencyStatus status) {
    AnalyticsSdk::ContinueOnMainThread([status] {
      dependencyStatus = status;
      if (status == DependencyStatus::Available) {
        InitializeFirebase();
      } else {
        engine::LogError(std::string("Could not resolve all Firebase dependencies: ") +
                         engine::sdk::DependencyStatusName(status));
      }
    });
  });
}

void RemoteConfigHandler::InitializeFirebase() {
  // TEST_ID and COLLAPSIBLE_INTERVAL have no entry, so GetData gives an empty text for them until
  // a remote value is active.
  const std::vector<std::pair<std::string, ConfigDefault>> defaults = {
      {RemoteConfigKeys::TIME_SHOW_INTER_ADS_INTERVAL, int64_t{15}},
      {RemoteConfigKeys::TIME_INTER_COOLDOWN, int64_t{15}},
      {RemoteConfigKeys::TIME_REWARD_COOLDOWN, int64_t{15}},
      {RemoteConfigKeys::TIME_APP_OPEN_ADS_COOLDOWN, int64_t{10}},
      {RemoteConfigKeys::COLLAPSIBLE_BANNER, true},
      {RemoteConfigKeys::COLLAPSIBLE_FALLBACK, true},
  };
  // The fetch waits for the defaults, so reads have them to fall back on however the fetch ends.
  // Its task is dropped here; the chain goes on without it.
  RemoteConfig::SetDefaultsAsync(defaults, [] { AnalyticsSdk::ContinueOnMainThread([] { FetchDataAsync(); }); });
  // Asked for as the service expects at start; the token itself is not used.
  AnalyticsSdk::GetInstallationsTokenAsync(false, nullptr);
}

std::shared_ptr<const RemoteConfigHandler::FetchDataTask> RemoteConfigHandler::FetchDataAsync() {
  // Shared with the callbacks, which keep it alive if the caller drops its pointer. The caller's
  // view is const, so only this class can mark it done.
  auto handled = std::make_shared<FetchDataTask>();
  // A cache age of zero: every fetch asks the server (which may still throttle it).
  RemoteConfig::FetchAsync(0, [handled](FetchTaskState task) {
    AnalyticsSdk::ContinueOnMainThread([handled, task] {
      FetchComplete(task);
      // Set after FetchComplete, so a poller that sees it knows the outcome was handled. After a
      // successful fetch the static isDone may still be false, as activation has its own
      // continuation.
      handled->done_ = true;
    });
  });
  return handled;
}

void RemoteConfigHandler::FetchComplete(FetchTaskState fetchTask) {
  // The task state only picks this log line; what happens next depends on lastFetchStatus below.
  if (fetchTask == FetchTaskState::Canceled) engine::LogInfo("Fetch canceled.");
  else if (fetchTask == FetchTaskState::Faulted) engine::LogInfo("Fetch encountered an error.");
  else engine::LogInfo("Fetch completed successfully!");

  engine::sdk::ConfigInfo info = RemoteConfig::Info();
  switch (info.lastFetchStatus) {
    case LastFetchStatus::Success:
      RemoteConfig::ActivateAsync([](bool) {
        AnalyticsSdk::ContinueOnMainThread([] {
          // Set before the interval is checked, so a malformed value still leaves the
          // configuration done.
          isDone = true;
          DisplayData();
          std::string text = GetData(RemoteConfigKeys::TIME_SHOW_INTER_ADS_INTERVAL);
          // Parsed from text because GetLongData throws on a malformed value, while here it should
          // only cost a warning. "20" is applied as 20.0 and "0" is accepted; "-1" and "abc" leave
          // the interval as it was.
          std::optional<int32_t> interval = engine::ParseInt(text);
          if (!interval || *interval < 0) {
            engine::LogWarning("[RemoteConfig] \"" + RemoteConfigKeys::TIME_SHOW_INTER_ADS_INTERVAL + "\" value \"" +
                               text + "\" is not a whole number of seconds; the interstitial interval is unchanged");
            return;
          }
          if (g_adService) g_adService->SetTimeShowInterAdsInterval(static_cast<float>(*interval));
        });
      });
      break;
    case LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == FetchFailureReason::Throttled) {
        isDone = true;
        engine::LogInfo("Fetch throttled until " + LocalText(info.throttledEndTime));
      } else if (info.lastFetchFailureReason == FetchFailureReason::Error) {
        isDone = true;
        engine::LogInfo("Fetch failed for unknown reason");
      }
      break;
    case LastFetchStatus::Pending:
      isDone = true;
      engine::LogInfo("Latest Fetch call still pending.");
      break;
  }
}

void RemoteConfigHandler::DisplayData() {
  engine::LogInfo("Current Data:");
  // Read as text, so a malformed cooldown is logged as it stands instead of throwing.
  engine::LogInfo(GetData(RemoteConfigKeys::TEST_ID));
  engine::LogInfo(GetData(RemoteConfigKeys::TIME_INTER_COOLDOWN));
  engine::LogInfo(GetData(RemoteConfigKeys::TIME_REWARD_COOLDOWN));
}

std::string RemoteConfigHandler::GetData(const std::string& key) { return RemoteConfig::GetValue(key).StringValue(); }
bool RemoteConfigHandler::GetBooleanData(const std::string& key) { return RemoteConfig::GetValue(key).BooleanValue(); }
int64_t RemoteConfigHandler::GetLongData(const std::string& key) { return RemoteConfig::GetValue(key).LongValue(); }
