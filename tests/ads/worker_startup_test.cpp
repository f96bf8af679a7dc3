// The ad layer as the shipped script runs it, with the networks answering on their worker thread,
// and the start-up from the loading scene to the game scene through the consent step and the
// app-open ad.
#include <thread>

#include "ads_fixture.h"
#include "startup/scene_load_data.h"
#include "platform/runtime/scene.h"
#include "platform/sdk/consent_platform.h"
#include "platform/store/scrambled_store.h"

using namespace engine;

namespace {

// Runs the ad layer with network answers coming from a worker thread, and checks that the game
// sees them once and on the main thread. One fixture scripts this for its test and shows an
// interstitial, a rewarded video, an app-open ad and a banner in turn. The other starts from the
// loading scene and steps frames through consent and the app-open ad until the game scene is
// active.
class WorkerAdsTest : public adstest::AdsTest {
 protected:
  void SetUp() override {
    AdsTest::SetUp();
    Script(R"({"mediation":{"callbacks":"worker"},"mobileAds":{"callbacks":"worker"},
               "analytics":{"callbacks":"worker"}})");
  }
};

TEST_F(WorkerAdsTest, EveryCallbackRunsOnceOnTheMainThread) {
  StartAds();
  std::thread::id main = std::this_thread::get_id();
  int interstitial = 0, rewarded = 0, appOpen = 0, offMain = 0;
  // The returned lambda outlives this call, but n refers to the caller's counter, so it stays
  // valid while the test body runs.
  auto on = [&](int& n) {
    return [&] {
      ++n;
      if (std::this_thread::get_id() != main) ++offMain;
    };
  };
  ASSERT_TRUE(Api()->ShowInterstitialAds("Win_Panel", "Tap_To_Continue_Btn", on(interstitial)));
  Seconds(4);
  ASSERT_TRUE(Api()->HaveAds());
  // The three callbacks share one counter, so a final value of 1 means that exactly one of them
  // ran.
  Api()->ShowRewardVideo("Win_Panel", "Multipleti_Gold_Reward_Btn", on(rewarded), on(rewarded), on(rewarded));
  Seconds(8);
  Advance(3);
  Api()->ShowAppOpenAds(on(appOpen));
  Seconds(4);
  Api()->LoadBannerAds();
  Seconds(1);
  EXPECT_EQ(interstitial, 1);
  EXPECT_EQ(rewarded, 1);
  EXPECT_EQ(appOpen, 1);
  EXPECT_EQ(offMain, 0);
  // Three full-screen ads were shown, yet numberAds is 1: not every format adds to it.
  EXPECT_EQ(Record().numberAds, 1);
  EXPECT_EQ(Record().interstitialAds, 1);
  EXPECT_FALSE(sdk::AdOverlay::Strips().empty()) << "the level's banner shows";
}

class StartupAdsTest : public adstest::AdsTest {};

TEST_F(StartupAdsTest, FirstRunAsksConsentAndShowsAnAppOpenAdBeforeTheGame) {
  Script(R"({"consent":{"status":"Required","answer":"decline"},"mediation":{"callbacks":"worker"},
             "mobileAds":{"callbacks":"worker"}})");
  RunAdsStartupHooks();
  ASSERT_TRUE(SceneManager::LoadScene("Loading"));
  bool sawCard = false;
  int frames = 0;
  // The limit of 600 frames makes a start-up that hangs fail the scene check below instead of
  // looping forever.
  for (; frames < 600 && SceneManager::GetActiveScene().name() != "GamePlay"; frames++) {
    Frames(1);
    if (auto card = sdk::AdOverlay::Card()) {
      EXPECT_EQ(card->format, "App open");
      sawCard = true;
    }
  }
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "GamePlay");
  EXPECT_TRUE(sawCard) << "the game scene waits for the app-open ad";
  EXPECT_GT(frames, 101 + 100) << "about two seconds of ad after the loading count";
  EXPECT_EQ(sdk::ConsentPlatform::FormsShown(), 1);
  // The default passed is true, so reading false proves that the declined answer was really
  // stored.
  EXPECT_FALSE(ObscuredPrefs::GetBool("user_consent", true));
  EXPECT_EQ(sdk::MediationConsent::Value(), 0);
  EXPECT_TRUE(AdvertisementService::IsSubscribedToStateChanges());
}

}  // namespace
