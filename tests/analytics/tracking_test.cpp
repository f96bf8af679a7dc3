// The tracking host and the facade's core: readiness, the event cache, user properties.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "analytics/analytics_names.h"
#include "analytics_fixture.h"
#include "platform/input/input.h"
#include "platform/runtime/log.h"
#include "support/wait.h"
#include "platform/sdk/analytics_panel.h"
#include "platform/sdk/attribution_sdk.h"

using namespace engine;
using namespace engine::sdk;
using namespace analyticstest;

namespace {

// Takes the tracking host through a dependency check that is held back, answered from a worker,
// failed or passed, and compares what was called with what the SDK received. Where a test scripts
// the check, UseScript comes before the host is fetched and Init called. Events logged before
// readiness wait in listEventCache, while user properties set that early are dropped. Frames moves
// the main loop on, and readiness changes there, so the number of frames between a call and its
// check is part of what is tested.
class TrackingTest : public AnalyticsTest {};

// Reaches the protected setter the builders end in.
struct Probe : OstrelFirebaseTracking {
  using FirebaseTrackingBase::SetUserProperty;
};

TEST_F(TrackingTest, EventsWaitUntilReadyThenGoOnceInOrderBeforeLaterOnes) {
  // With manual callbacks the check's answer waits for ReleaseManual, so the frames run below
  // cannot make the host ready by themselves.
  UseScript(R"({"callbacks":"main","analytics":{"callbacks":"manual"}})");
  BaseTracking* host = BaseTracking::Instance();
  ASSERT_NE(host, nullptr);
  EXPECT_FALSE(host->IsReady);
  host->Init();
  FirebaseTrackingBase& f = *host->firebase();
  f.EventAdsCheck("e1", "loc", "btn");
  f.AdsComplete10();
  f.EventAdsCheck("e3", "", "");
  Frames(3);
  EXPECT_TRUE(Events().empty());
  ASSERT_EQ(f.listEventCache.size(), 3u);
  EXPECT_TRUE(f.listEventCache[1].args.empty()) << "an event without parameters keeps an empty list";

  // The check's answer arrives on a thread of the SDK's own.
  std::thread sdkThread([] { EXPECT_EQ(SdkCallbacks::ReleaseManual(), 1); });
  // Joining first means the answer has surely arrived, so IsReady still being false can only mean
  // that no frame has handled it yet.
  sdkThread.join();
  EXPECT_FALSE(host->IsReady) << "the answer is handled on the main thread, not where it arrived";
  // Logged between the answer's arrival and its handling, e4 must still queue behind the three
  // cached events.
  f.EventAdsCheck("e4", "", "");
  Frames(1);
  EXPECT_TRUE(host->IsReady);
  EXPECT_TRUE(f.listEventCache.empty());
  f.EventAdsCheck("e5", "", "");
  EXPECT_TRUE(f.listEventCache.empty()) << "after readiness nothing is cached";
  Frames(3);
  EXPECT_EQ(EventNames(), (std::vector<std::string>{"e1", "ads_complete_10", "e3", "e4", "e5"}));
  EXPECT_EQ(Events()[0].second, Texts({{"location", "loc"}, {"button_name", "btn"}}));
}

// The desktop path: the answer runs on the SDK worker while the main thread keeps logging.
TEST_F(TrackingTest, WorkerAnswerMeetsEventsLoggedMeanwhile) {
  UseScript(R"({"callbacks":"main","analytics":{"callbacks":"worker","dependencyLatency":0.05}})");
  SdkCallbacks::SetDeterministic(false);
  BaseTracking* host = BaseTracking::Instance();
  host->Init();
  std::vector<std::string> logged;
  int afterReady = 0;
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        std::string name = "e" + std::to_string(logged.size());
        // The event is logged before IsReady is read and before the frame runs, so the loop covers
        // events on both sides of the change. Each name carries its index, e0, e1 and so on, so a
        // lost, doubled or swapped event shows in the final comparison.
        host->firebase()->EventAdsCheck(name, "", "");
        logged.push_back(name);
        if (host->IsReady) afterReady++;
        Frames(1);
        return afterReady >= 5;
      },
      "the tracking host to become ready and five events to follow", testsupport::kPatienceSeconds,
      std::chrono::microseconds(200)));
  EXPECT_EQ(EventNames(), logged);
}

TEST_F(TrackingTest, PropertiesAreDroppedBeforeReadyAndGoLowerCasedAFrameLater) {
  BaseTracking* host = BaseTracking::Instance();
  host->Init();
  Probe probe;
  probe.SetUserProperty("Early", "Dropped");
  host->firebase()->SetProperty_TestSegment(1231);
  Frames(2);
  ASSERT_TRUE(host->IsReady);
  // Two more frames give a late send the chance to show up, since properties go out in a later
  // frame than the call.
  Frames(2);
  EXPECT_TRUE(Properties().empty()) << "a property set before readiness is lost for good";

  probe.SetUserProperty("Mixed_Name", "Some VALUE");
  host->firebase()->SetProperty_RewardAdsWatchCount(3);
  EXPECT_TRUE(Properties().empty()) << "sent in a later frame, not within the call";
  Frames(1);
  // Name and value are both lower-cased, and the count 3 is padded to two digits, "03".
  EXPECT_EQ(Properties(), (std::vector<Property>{{"mixed_name", "some value"}, {"rv_watched", "03"}}));
}

TEST_F(TrackingTest, FailedCheckKeepsEventsForTheRunAndStillSendsAttribution) {
  UseScript(R"({"callbacks":"main","analytics":{"dependencyStatus":"UnavailableUpdating"}})");
  LogCapture log;
  BaseTracking* host = BaseTracking::Instance();
  host->Init();
  FirebaseTrackingBase& f = *host->firebase();
  for (int i = 0; i < 20; i++) {
    f.LevelFailedTrackKingAdjust(1);
    f.SetUserId("someone");
    Frames(1);
  }
  EXPECT_FALSE(host->IsReady);
  EXPECT_EQ(log.Count(LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableUpdating"), 1);
  // Twenty rounds leave twenty entries, one for each level event, so the user ids set beside them
  // are not cached.
  EXPECT_EQ(f.listEventCache.size(), 20u);
  EXPECT_TRUE(AnalyticsSdk::Received().empty()) << "no event, property or user id reached the service";
  auto sent = AttributionSdk::Received();
  ASSERT_EQ(sent.size(), 20u);
  EXPECT_EQ(sent[0].label, "LevelFailedKey");
}

TEST_F(TrackingTest, UserIdWhenReady) {
  BaseTracking* host = ReadyHost();
  host->firebase()->SetUserId("player-7");
  auto r = AnalyticsSdk::Received();
  // No frame runs in between: unlike a property, the user id arrives within the call.
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].kind, AnalyticsRecord::Kind::UserId);
  EXPECT_EQ(r[0].value, "player-7");
}

TEST_F(TrackingTest, PanelShowsReadinessCacheRecentReportsAndRemoteValues) {
  UseScript(R"({"callbacks":"main","analytics":{"callbacks":"manual"}})");
  BaseTracking* host = BaseTracking::Instance();
  host->Init();
  host->firebase()->AdsComplete10();
  host->firebase()->AdsComplete20();
  EXPECT_FALSE(AnalyticsPanel::shown());
  Input::InjectKey(KeyCode::F1, true);
  Frames(1);
  // Released here so that the press at the end is a new one and not a key still held.
  Input::InjectKey(KeyCode::F1, false);
  EXPECT_TRUE(AnalyticsPanel::shown());
  auto has = [](const std::string& line) {
    auto lines = AnalyticsPanel::Lines();
    // Whole lines are compared, so the leading spaces in the expected texts count.
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("ready: no"));
  EXPECT_TRUE(has("cached events: 2"));

  SdkCallbacks::ReleaseManual();
  Frames(1);
  // Two cached events and these twelve make fourteen; the last ten are levels 3 to 12, so level 2
  // is the newest one pushed out.
  for (int i = 1; i <= 12; i++) host->firebase()->EventLevelCheck("level_end", i);
  RemoteConfig::SetDefaultsAsync({{"time_inter_cooldown", int64_t{15}}}, nullptr);
  // The earlier release came before this request was made, so a second one is needed.
  SdkCallbacks::ReleaseManual();
  EXPECT_TRUE(has("ready: yes"));
  EXPECT_TRUE(has("cached events: 0"));
  EXPECT_FALSE(has("  level_end level_id=02 level_retry=-01")) << "only the last ten events";
  EXPECT_TRUE(has("  level_end level_id=03 level_retry=-01"));
  EXPECT_TRUE(has("  level_end level_id=12 level_retry=-01"));
  EXPECT_TRUE(has("  time_inter_cooldown = 15 (default)"));

  Input::InjectKey(KeyCode::F1, true);
  Frames(1);
  EXPECT_FALSE(AnalyticsPanel::shown());
}

}  // namespace
