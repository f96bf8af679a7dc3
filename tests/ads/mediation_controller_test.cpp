// The mediation controller and its adapter: retries, the main-thread queue, the marshalling of
// network events, full-screen bookkeeping and banners.
#include <atomic>
#include <thread>

#include "ads/iron_source_ads_mediation.h"
#include "ads_fixture.h"
#include "platform/runtime/time.h"
#include "platform/sdk/attribution_sdk.h"

using namespace engine;
using engine::sdk::MediationBannerPosition;
using engine::sdk::MediationBannerSize;
using engine::sdk::MediationSdk;
using TessaryFoundation::Ads::BannerPosition;

namespace {

// Drives the mediation controller through a scripted ad network, one frame at a time, and checks
// what comes out: load counts, callbacks, banner state, log lines and revenue records. Most tests
// set a script, call StartAds, ask the controller for an ad and then step frames, because network
// events are queued and take effect when a later frame drains the queue. The retry tests share the
// helpers here: LoadTimes turns a load counter into time stamps, Gaps into distances, and
// ExpectGaps compares these with the expected back-off. Scripts must be set before StartAds, since
// the first loads begin there.
class ControllerTest : public adstest::AdsTest {
 protected:
  // Real time of every interstitial load from now on, stepping frames for `seconds`.
  static std::vector<double> LoadTimes(double seconds, int (*count)()) {
    // The count is read first, so loads asked for before this call are left out. A load is stamped
    // with the time after the frame in which the counter rose, and two loads in one frame give two
    // equal stamps.
    std::vector<double> times;
    int seen = count();
    for (int f = 0; f < static_cast<int>(seconds * 60); f++) {
      Frames(1);
      for (int n = count(); seen < n; seen++) times.push_back(Time::realtimeDouble());
    }
    return times;
  }
  static int InterstitialLoads() { return MediationSdk::counters().interstitialLoads; }
  static int BannerLoads() { return MediationSdk::counters().bannerLoads; }
  static std::vector<double> Gaps(const std::vector<double>& t) {
    std::vector<double> g;
    // Starts at 1 because a gap needs a predecessor: n times give n - 1 gaps, and none or one give
    // an empty list.
    for (size_t i = 1; i < t.size(); i++) g.push_back(t[i] - t[i - 1]);
    return g;
  }
  // Each gap is the expected delay plus the frame or two the failure takes to arrive.
  static void ExpectGaps(const std::vector<double>& gaps, const std::vector<double>& want) {
    // A failed ASSERT leaves this helper but not the calling test; here it keeps gaps[i] in range.
    // Gaps beyond the wanted ones are ignored, so callers that care about the total check the
    // number of times themselves.
    ASSERT_GE(gaps.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
      EXPECT_GE(gaps[i], want[i] - 1e-6) << "gap " << i;
      EXPECT_LE(gaps[i], want[i] + 0.06) << "gap " << i;
    }
  }
};

TEST_F(ControllerTest, RetryDelayGrowsToThirtyTwoSecondsAndIsTenOffline) {
  // The delay doubles from 1 s and stops at the fifth doubling: attempt 4 gives 16, attempt 5
  // gives 32, and attempt 8 still gives 32. Offline, the attempt number no longer matters.
  int want[] = {1, 2, 4, 8, 16, 32, 32, 32, 32};
  for (int attempt = 0; attempt < 9; attempt++)
    EXPECT_EQ(AdsMediationController::GetRetryDelayForCurrentAttempt(attempt), want[attempt]) << attempt;
  Options().offline = true;
  for (int attempt : {1, 3, 9}) EXPECT_EQ(AdsMediationController::GetRetryDelayForCurrentAttempt(attempt), 10);
}

TEST_F(ControllerTest, FailedLoadsRetryOnRealTimeEvenWhileTheGameIsPaused) {
  // One entry per load: the first seven fail, the eighth fills, and the ninth fails for the second
  // half of the test.
  Script(R"({"mediation":{"interstitial":{"fill":[false,false,false,false,false,false,false,true,false]}}})");
  StartAds();  // the first load, at real time 0
  Time::SetTimeScale(0);
  // The seven waits add up to 126 s, and the extra second leaves room for the frames each failure
  // takes to arrive. Time scale 0 would stall these waits if they ran on game time.
  std::vector<double> times = LoadTimes(2 + 4 + 8 + 16 + 32 + 32 + 32 + 1, &InterstitialLoads);
  // LoadTimes did not see the load made by StartAds, so it is added by hand. Without it the first
  // gap would be 4 s instead of 2 s.
  times.insert(times.begin(), 0.0);
  ExpectGaps(Gaps(times), {2, 4, 8, 16, 32, 32, 32});
  ASSERT_EQ(times.size(), 8u) << "the seventh retry fills and no further load is asked for";
  EXPECT_EQ(Controller()->interstitialRetryAttempt(), 0) << "a fill resets the attempts";

  // The next failure starts again from 2 s.
  Controller()->LoadInterstitial();
  Frames(2);
  EXPECT_EQ(Controller()->interstitialRetryAttempt(), 1);
  std::vector<double> again = LoadTimes(2.1, &InterstitialLoads);
  EXPECT_EQ(again.size(), 1u);

  Options().offline = true;
  // Two gaps of 10 s need three loads within 25 s, so the first must come in about the first 5 s.
  // The wait already running when the device goes offline is not measured, as gaps count from that
  // first load.
  std::vector<double> offline = LoadTimes(25, &InterstitialLoads);
  ExpectGaps(Gaps(offline), {10, 10});
}

TEST_F(ControllerTest, QueueRunsWhatActionsQueueAndNeverDeadlocks) {
  StartAds();
  AdsMediationController* c = Controller();
  std::vector<int> order;
  // This action would hang if the drain held the queue's lock while running it: the inner thread
  // would block in Enqueue and join would never return. Work queued during a drain goes behind
  // what is already waiting, hence 2 before 3 and 4, yet still runs in the same frame.
  c->Enqueue([&] {
    order.push_back(1);
    c->Enqueue([&] { order.push_back(3); });
    // An action that waits for another thread which queues meanwhile.
    std::thread([&] { c->Enqueue([&] { order.push_back(4); }); }).join();
  });
  c->Enqueue([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty()) << "queued work waits for the frame's drain";
  Frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));

  LogCapture log;
  // The exception is logged and does not leave the frame. The action that threw is not run again,
  // otherwise it would end the next drain too and 5 would never be added.
  c->Enqueue([] { throw std::runtime_error("broken"); });
  c->Enqueue([&] { order.push_back(5); });
  Frames(1);
  EXPECT_TRUE(log.Contains("broken"));
  EXPECT_EQ(order.size(), 4u) << "a throwing action ends the frame's drain";
  Frames(1);
  EXPECT_EQ(order.back(), 5);

  // Many threads queue while frames drain: each action runs once, on the main thread.
  std::atomic<int> ran{0}, offMain{0};
  std::thread::id main = std::this_thread::get_id();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; i++)
        c->Enqueue([&] {
          ++ran;
          if (std::this_thread::get_id() != main) ++offMain;
        });
    });
  for (int f = 0; f < 20; f++) Frames(1);
  for (auto& t : threads) t.join();
  // The threads may still queue after the last of the 20 frames, so they are joined first and one
  // more frame drains the rest. The total is then 4 × 200 = 800.
  Frames(1);
  EXPECT_EQ(ran.load(), 800);
  EXPECT_EQ(offMain.load(), 0);
}

TEST_F(ControllerTest, WorkerEventsReachTheServiceOnTheMainThread) {
  Script(R"({"mediation":{"callbacks":"worker"}})");
  StartAds();
  ASSERT_TRUE(Controller()->IsInterstitialAvailable());
  std::thread::id main = std::this_thread::get_id();
  std::vector<std::thread::id> where;
  Controller()->ShowInterstitial("", [&](bool closed) {
    EXPECT_TRUE(closed);
    // The loaded network is already cleared when the caller's callback runs, so a callback that
    // looks at it does not see the ad that has just closed.
    EXPECT_EQ(Controller()->LoadedInterstitialNetwork(), "none");
    where.push_back(std::this_thread::get_id());
  });
  // The full-screen state is set inside the show call itself, before a network event has been
  // drained.
  EXPECT_TRUE(AdsMediationController::IsFullscreenAdsShowing());
  Seconds(3);
  ASSERT_EQ(where.size(), 1u);
  EXPECT_EQ(where[0], main);
  EXPECT_FALSE(AdsMediationController::IsFullscreenAdsShowing());
  EXPECT_EQ(AdsMediationController::LastFullscreenAdsShown(), AdsClock::NowUnixMilliseconds());
  Seconds(0.1);
  EXPECT_TRUE(Controller()->IsInterstitialAvailable()) << "a close loads the next one at once";
}

TEST_F(ControllerTest, RewardAfterTheCloseCountsUntilTheClosedRoutineRuns) {
  struct Case {
    const char* rewarded;
    bool got;
  } cases[] = {{R"({"reward":"afterClose"})", true}, {R"({"closeAfter":2})", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rewarded);
    Restart();
    Script((std::string(R"({"mediation":{"callbacks":"manual","rewarded":)") + c.rewarded + "}}").c_str());
    StartAds();
    // With manual callbacks the network's answers are held back until released. This release lets
    // the rewarded load be answered, and the next frame hands that answer to the controller.
    sdk::SdkCallbacks::ReleaseManual();
    Frames(1);
    ASSERT_TRUE(Controller()->IsRewardedAvailable());
    std::vector<bool> finished;
    Controller()->ShowRewardedAds("", [] { FAIL() << "no display failure"; }, [&](bool got) { finished.push_back(got); });
    Seconds(7);
    // Close (then reward) arrive on another thread, before the next drain.
    std::thread([] { sdk::SdkCallbacks::ReleaseManual(); }).join();
    EXPECT_TRUE(finished.empty());
    // This drain handles the close, which starts the closed routine, and then the reward if one
    // was sent. The routine decides a frame later, so a reward queued behind the close in the same
    // drain still counts.
    Frames(1);
    EXPECT_TRUE(finished.empty()) << "the closed routine waits one frame";
    Frames(1);
    EXPECT_EQ(finished, std::vector<bool>{c.got});
    EXPECT_FALSE(AdsMediationController::IsFullscreenAdsShowing());
  }
}

TEST_F(ControllerTest, DisplayFailureEndsTheFullScreenStateAndAnswersOnce) {
  Script(R"({"mediation":{"interstitial":{"showError":"broken player"}}})");
  StartAds();
  Advance(5);
  std::vector<bool> results;
  Controller()->ShowInterstitial("", [&](bool closed) { results.push_back(closed); });
  EXPECT_TRUE(AdsMediationController::IsFullscreenAdsShowing());
  Frames(3);
  // Comparing the whole list checks both the answer and that it came once.
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(AdsMediationController::IsFullscreenAdsShowing());
  EXPECT_EQ(AdsMediationController::LastFullscreenAdsShown(), AdsClock::NowUnixMilliseconds());
  // A stray second event of the same show answers nobody.
  Controller()->AdsMediation_OnInterstitialDisplayFailed();
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(ControllerTest, BannerBalanceNeverGoesBelowZero) {
  StartAds();
  AdsMediationController* c = Controller();
  // Were the balance allowed to fall to -2 here, the show below would only raise it to -1 and no
  // banner would be due. Held at 0, one show makes it 1.
  c->HideBanner();
  c->HideBanner();
  EXPECT_EQ(c->bannerShowingBalance(), 0);
  c->ShowBanner(BannerPosition::Bottom);
  EXPECT_EQ(c->bannerShowingBalance(), 1);
  Frames(2);
  ASSERT_TRUE(MediationSdk::Banner()) << "the banner asked for after stray hides is displayed";
  c->HideBanner();
  EXPECT_FALSE(MediationSdk::Banner());
  Runtime::Get().NotifyPause(true);
  Runtime::Get().NotifyPause(false);
  EXPECT_EQ(c->bannerShowingBalance(), 1);
  EXPECT_TRUE(MediationSdk::Banner()) << "a resume shows the bottom banner";
  EXPECT_EQ(MediationSdk::counters().pauses, 1);
  EXPECT_EQ(MediationSdk::counters().resumes, 1);
}

// The network is initialised once, with the settings' key, before any of its units.
TEST_F(ControllerTest, AdapterInitialisesTheNetworkOnceBeforeItsUnits) {
  LogCapture log;
  StartAds();
  Controller()->ShowBanner(BannerPosition::Bottom);
  Frames(2);
  EXPECT_TRUE(MediationSdk::IsInitialized());
  std::vector<std::string> inits;
  for (const LogEntry& e : log.Entries())
    if (e.message.rfind("[Mediation stand-in]", 0) == 0 && e.message.find("initialised") != std::string::npos)
      inits.push_back(e.message);
  // One line for the network and one for each of the three units. The network's line must be
  // first, so the unit search below starts at the second entry.
  ASSERT_EQ(inits.size(), 4u);
  EXPECT_EQ(inits[0].rfind("[Mediation stand-in] initialised with app key *", 0), 0u) << inits[0];
  for (const char* unit : {"interstitial", "rewarded_video", "banner"})
    EXPECT_EQ(std::count_if(inits.begin() + 1, inits.end(),
                            [&](const std::string& m) { return m.find(std::string(unit) + " unit") != m.npos; }),
              1)
        << unit;
  const std::string key = TessaryFoundation::Ads::IronSourceAdsMediation::IronSourceDevKey();
  ASSERT_FALSE(key.empty());
  EXPECT_FALSE(log.Contains(key)) << "the key is shown masked only";
}

TEST_F(ControllerTest, AdapterMovesTheBannerThroughTheQueue) {
  StartAds();
  // The test talks to the adapter directly, past the controller's balance. The controller keeps
  // ownership, so this pointer must not outlive it.
  auto* adapter = dynamic_cast<TessaryFoundation::Ads::IronSourceAdsMediation*>(Controller()->adsMediation.get());
  ASSERT_TRUE(adapter);
  adapter->ShowBanner(BannerPosition::Bottom);
  Frames(2);
  ASSERT_TRUE(MediationSdk::Banner());
  EXPECT_EQ(MediationSdk::Banner()->size, MediationBannerSize::Smart);
  EXPECT_EQ(MediationSdk::Banner()->position, MediationBannerPosition::Bottom);

  // Changing position destroys the old banner immediately, but the new load goes through the queue
  // and then waits a further frame. The load count therefore stays at 1 after the first frame and
  // reaches 2 after the second.
  adapter->ShowBanner(BannerPosition::Top);
  EXPECT_FALSE(MediationSdk::Banner()) << "the old banner goes at once";
  Frames(1);  // the drain starts the reload
  EXPECT_EQ(BannerLoads(), 1);
  Frames(1);  // one frame later it loads
  EXPECT_EQ(BannerLoads(), 2);
  Frames(2);
  ASSERT_TRUE(MediationSdk::Banner());
  EXPECT_EQ(MediationSdk::Banner()->size, MediationBannerSize::Standard);
  EXPECT_EQ(MediationSdk::Banner()->position, MediationBannerPosition::Top);

  adapter->ShowBanner(BannerPosition::Rectangle);
  Frames(4);
  ASSERT_TRUE(MediationSdk::Banner());
  // The network knows no separate place for the rectangle: it is put at the bottom, while the
  // adapter remembers the position that was asked for.
  EXPECT_EQ(MediationSdk::Banner()->position, MediationBannerPosition::Bottom);
  EXPECT_EQ(adapter->currentBannerPosition(), BannerPosition::Rectangle);
}

TEST_F(ControllerTest, FailedBannersRetryWithTheBackOff) {
  Script(R"({"mediation":{"banner":{"fill":false}}})");
  StartAds();
  Controller()->ShowBanner(BannerPosition::Bottom);
  // The first failed load is already in the count, so the retries seen come at about 2, 6 and 14
  // s. Three times give the two gaps 4 and 8.
  std::vector<double> times = LoadTimes(2 + 4 + 8 + 1, &BannerLoads);
  ASSERT_EQ(times.size(), 3u) << "retries are spaced out, not every frame";
  ExpectGaps(Gaps(times), {4, 8});
}

TEST_F(ControllerTest, ImpressionRevenueGoesToAttribution) {
  Script(R"({"mediation":{"interstitial":{"closeAfter":1}}})");
  StartAds();
  Controller()->ShowInterstitial("", nullptr);
  Seconds(2);
  // Without this flag the test would pass when no revenue record arrived, since the checks sit
  // inside the loop.
  bool found = false;
  for (const auto& s : sdk::AttributionSdk::Received())
    if (s.kind == sdk::AttributionSdk::Sent::Kind::Revenue) {
      found = true;
      EXPECT_EQ(s.revenue.source, "ironsource_sdk");
      EXPECT_EQ(s.revenue.revenue, 0) << "an impression without revenue reports 0";
      EXPECT_EQ(s.revenue.currency, "USD");
      EXPECT_EQ(s.revenue.adRevenueUnit, "interstitial");
    }
  EXPECT_TRUE(found);
}

}  // namespace
