// App-open ads: the show gate, the four-hour age, the gap after a full-screen ad, and a finish
// action that runs once per request.
#include <atomic>
#include <chrono>
#include <thread>

#include "ads/app_open_ad_manager.h"
#include "ads_fixture.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/mobile_ads_sdk.h"

using namespace engine;
using engine::sdk::GetMobileAdsCounters;

namespace {

class AppOpenTest : public adstest::AdsTest {
 protected:
  static AppOpenAdManager& M() { return AppOpenAdManager::Instance(); }
  // Asks for a show; returns how often the finish action ran by the end of `frames` frames, and
  // whether a card went up.
  struct Outcome {
    int finished = 0;
    int finishedAtOnce = 0;
    bool shown = false;
  };
  static Outcome Show(double seconds = 3) {
    // The counter is shared with the callback because the finish action may run after this
    // function has returned, as with a short wait of 0.1 seconds (6 frames); a reference to a
    // local would dangle by then.
    auto count = std::make_shared<int>(0);
    M().ShowAdIfAvailable([count] { ++*count; });
    Outcome o;
    o.finishedAtOnce = *count;
    // The card is looked for after every frame and remembered, since it may have closed again
    // before the last one.
    for (int f = 0; f < static_cast<int>(seconds * 60); f++) {
      Frames(1);
      o.shown = o.shown || sdk::AdOverlay::Card().has_value();
    }
    o.finished = *count;
    return o;
  }
};

// The network's answers run LoadAd on its worker threads, which reads the orientation the main
// thread sets (the start-up hook, LoadAd(orientation)). Under ThreadSanitizer an unguarded field
// is reported here.
TEST_F(AppOpenTest, TheOrientationIsReadOnAWorkerWhileTheMainThreadSetsIt) {
  using engine::sdk::ScreenOrientation;
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0}, other{0};
  std::thread worker([&] {
    while (!stop.load()) {
      const ScreenOrientation o = M().currentScreenOrientation;
      if (o != ScreenOrientation::Portrait && o != ScreenOrientation::Landscape) other++;
      reads++;
    }
  });
  // The main thread keeps setting it until the worker has read it many times meanwhile.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int i = 0; reads.load() < 1000 && std::chrono::steady_clock::now() < deadline; i++)
    M().currentScreenOrientation = i % 2 ? ScreenOrientation::Landscape : ScreenOrientation::Portrait;
  M().LoadAd(ScreenOrientation::Landscape);
  stop = true;
  worker.join();
  EXPECT_GE(reads.load(), 1000) << "the worker read the orientation 1000 times within 30 s";
  EXPECT_EQ(other.load(), 0);
  EXPECT_EQ(M().currentScreenOrientation, ScreenOrientation::Landscape);
}

TEST_F(AppOpenTest, AgeOfFourHoursIsTheLimit) {
  StartAds();
  ASSERT_TRUE(M().IsAdAvailable());
  // The limit is inclusive: an ad aged exactly four hours is still shown, while one second more
  // makes it expired.
  M().SetLoadTimeForTests(AdsClock::Now() - std::chrono::hours(4));
  Outcome exactly = Show();
  EXPECT_TRUE(exactly.shown);
  EXPECT_EQ(exactly.finishedAtOnce, 0);
  EXPECT_EQ(exactly.finished, 1) << "after the close, on the main thread";
  ASSERT_TRUE(M().IsAdAvailable()) << "a close loads the next ad";

  // Read after the first close has already triggered its own load, so the + 1 below counts only
  // the load that replaces the expired ad.
  int loads = GetMobileAdsCounters().appOpenLoads;
  M().SetLoadTimeForTests(AdsClock::Now() - std::chrono::hours(4) - std::chrono::seconds(1));
  Outcome older = Show();
  EXPECT_FALSE(older.shown);
  EXPECT_EQ(older.finishedAtOnce, 1);
  EXPECT_EQ(GetMobileAdsCounters().appOpenLoads, loads + 1) << "an expired ad is replaced";
}

// Advance rounds to whole milliseconds, so the steps add up to 1999 + 1 = 2000 ms. At 1999 the
// request finishes at once without a card; at exactly 2000 the ad is allowed.
TEST_F(AppOpenTest, WaitsTwoSecondsAfterAFullScreenAd) {
  StartAds();
  AdsMediationController::MarkLastFullscreenAdsShown();
  Advance(1.999);
  Outcome early = Show(0.1);
  EXPECT_FALSE(early.shown);
  EXPECT_EQ(early.finishedAtOnce, 1);
  Advance(0.001);
  Outcome late = Show();
  EXPECT_TRUE(late.shown);
  EXPECT_EQ(late.finished, 1);
}

TEST_F(AppOpenTest, NoAdFinishesAtOnceAndReloadsOnlyAfterAFailure) {
  Script(R"({"mobileAds":{"appOpen":{"latency":1}}})");
  StartAds();
  Outcome pending = Show(0.1);
  EXPECT_EQ(pending.finishedAtOnce, 1);
  EXPECT_EQ(GetMobileAdsCounters().appOpenLoads, 1) << "a load on its way is not a failure";

  Restart();
  // The first load fails and the second succeeds. The start-up uses up the failure, and the show
  // request starts the second load, which gives 2 loads and an available ad.
  Script(R"({"mobileAds":{"appOpen":{"fill":[false,true]}}})");
  StartAds();
  EXPECT_TRUE(M().lastLoadFailed());
  Outcome failed = Show(0.1);
  EXPECT_EQ(failed.finishedAtOnce, 1);
  EXPECT_EQ(GetMobileAdsCounters().appOpenLoads, 2);
  EXPECT_TRUE(M().IsAdAvailable());
}

TEST_F(AppOpenTest, EachRequestFinishesOnce) {
  StartAds();
  int first = 0, second = 0;
  // No frame runs before the second request, so the first still has its finish action outstanding
  // and must not lose it to the second.
  M().ShowAdIfAvailable([&] { ++first; });
  M().ShowAdIfAvailable([&] { ++second; });
  EXPECT_EQ(second, 1) << "the second request finds the ad taken and finishes at once";
  Seconds(3);
  EXPECT_EQ(first, 1);
  M().HandleAdDidDismissFullScreenContent();  // a stray second close
  Frames(2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(AppOpenTest, PresentationFailureStillFinishes) {
  Script(R"({"mobileAds":{"appOpen":{"showError":"surface lost"}}})");
  StartAds();
  // Created after the start-up, so the capture holds only what the show itself logs. The ad was
  // available, so the finish action waits for the failure report instead of running at once.
  LogCapture log;
  Outcome o = Show(0.5);
  EXPECT_FALSE(o.shown);
  EXPECT_EQ(o.finishedAtOnce, 0);
  EXPECT_EQ(o.finished, 1);
  EXPECT_TRUE(log.Contains("Failed to present the ad (reason: surface lost)"));
}

TEST_F(AppOpenTest, ForegroundShowsAnAdWithoutAFinishAction) {
  StartAds();
  AdvertisementService::SubscribeStateChanged();
  // A pause followed by a resume stands for the app going to the background and coming back, which
  // is what the subscription above reacts to.
  Runtime::Get().NotifyPause(true);
  Runtime::Get().NotifyPause(false);
  Frames(2);
  EXPECT_TRUE(sdk::AdOverlay::Card());
  EXPECT_EQ(sdk::AdOverlay::Card()->format, "App open");
  Seconds(3);
  EXPECT_FALSE(sdk::AdOverlay::Card());
}

TEST_F(AppOpenTest, PaidValueIsInMillionths) {
  StartAds();
  // 1000000 millionths are 1.0 in the reported currency, and the currency code is passed on
  // unchanged. The division is exact, so the plain equality check on the revenue holds.
  M().HandlePaidEvent(sdk::AdValue{1000000, "EUR"});
  auto sent = sdk::AttributionSdk::Received();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().revenue.source, "admob_sdk");
  EXPECT_EQ(sent.back().revenue.revenue, 1.0);
  EXPECT_EQ(sent.back().revenue.currency, "EUR");
}

// The sender-style handlers act as the plain ones: on screen, failed with its reason (a new ad is
// asked for), closed (again a new ad), and paid.
TEST_F(AppOpenTest, SenderStyleHandlersActAsThePlainOnes) {
  StartAds();
  LogCapture log;
  const int sender = 0;
  M().HandleAdDidPresentFullScreenContent(&sender, sdk::AdEventArgs{});
  EXPECT_TRUE(M().isShowingAd());
  const int loads = GetMobileAdsCounters().appOpenLoads;
  M().HandleAdFailedToPresentFullScreenContent(&sender, sdk::AdErrorEventArgs{{1, "surface lost"}});
  EXPECT_TRUE(log.Contains("Failed to present the ad (reason: surface lost)"));
  EXPECT_FALSE(M().isShowingAd());
  EXPECT_FALSE(M().ad());
  EXPECT_EQ(GetMobileAdsCounters().appOpenLoads, loads + 1);
  M().HandleAdDidRecordImpression(&sender, sdk::AdEventArgs{});
  M().HandleAdDidDismissFullScreenContent(&sender, sdk::AdEventArgs{});
  EXPECT_TRUE(log.Contains("Closed app open ad"));
  EXPECT_EQ(GetMobileAdsCounters().appOpenLoads, loads + 2);
  M().HandlePaidEvent(&sender, sdk::AdValueEventArgs{{2500000, "EUR"}});
  auto sent = sdk::AttributionSdk::Received();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().revenue.revenue, 2.5);
  EXPECT_EQ(sent.back().revenue.currency, "EUR");
}

}  // namespace
