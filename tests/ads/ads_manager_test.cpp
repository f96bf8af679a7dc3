// The game-facing ad API: what runs, what is returned and what is reported for every outcome of an
// interstitial and a rewarded request; each request's callbacks run once and never for another.
#include "ads_fixture.h"
#include "platform/device/toast.h"
#include "platform/runtime/time.h"

using namespace engine;

namespace {

using Names = std::vector<std::string>;

// Sets up ad requests case by case and compares what ran at once, what ran later and which
// analytics events were sent. Events() returns only what arrived since its previous call, so the
// order of those calls decides which step an event is credited to.
class AdsManagerTest : public adstest::AdsTest {
 protected:
  struct Calls {
    int invoke = 0, finish = 0, failed = 0, skipped = 0;
    // Comparing whole tallies also catches a callback of the wrong kind, or one that ran twice.
    bool operator==(const Calls&) const = default;
  };
  // Steps frames until the card (if any) closed and one more frame passed.
  static void UntilSettled(double seconds = 8) { Seconds(seconds); }
  // A new run with this script, test mode and removed-ads flag; the events so far are taken.
  void Fresh(const char* script, bool test, bool removed) {
    // The script must be in place before StartAds, which makes the first loads, or a scripted
    // missing fill would not apply to them. The test flags follow because they live on the manager
    // and record that StartAds brings up.
    Restart();
    Script(script);
    StartAds();
    GameManager::Instance()->isTest = test;
    Record().isRemoveAds = removed;
    Events();
  }
};

TEST_F(AdsManagerTest, InterstitialMatrix) {
  struct Case {
    const char* name;
    const char* script;
    bool test, removed, cooldown;
    // True only when an ad was taken for showing. False does not mean the callback has run: with
    // nothing loaded the call returns false and the callback comes later.
    bool returned;
    int atOnce;
    Names eventsAtOnce;
    Names eventsAfter;
    int counted;
  } cases[] = {
      {"test mode", "{}", true, false, false, false, 1, {}, {}, 0},
      {"ads removed", "{}", false, true, false, false, 1, {"show_interstitial_ads"}, {}, 0},
      {"cooldown", "{}", false, false, true, false, 1, {"show_interstitial_ads"}, {}, 0},
      {"loaded", "{}", false, false, false, true, 0, {"show_interstitial_ads", "ads_impression"},
       {"ad_interstitial_success"}, 1},
      {"not loaded", R"({"mediation":{"interstitial":{"fill":false}}})", false, false, false, false, 0,
       {"show_interstitial_ads"}, {"ad_interstitial_fail"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.script, c.test, c.removed);
    if (c.cooldown) Service()->lastTimeCloseInter = AdsClock::Now();
    int invoked = 0;
    bool returned = Api()->ShowInterstitialAds("Win_Panel", "Tap_To_Continue_Btn", [&] { ++invoked; });
    EXPECT_EQ(returned, c.returned);
    EXPECT_EQ(invoked, c.atOnce);
    Frames(1);
    EXPECT_EQ(Events(), c.eventsAtOnce);
    // Steps a fixed 8 s, 480 frames at 60 a second, without asking whether a card is still up.
    UntilSettled();
    EXPECT_EQ(invoked, 1) << "once, whatever the outcome";
    EXPECT_EQ(Events(), c.eventsAfter);
    EXPECT_EQ(Record().interstitialAds, c.counted);
    EXPECT_FALSE(Api()->RequestInFlight());
  }
}

TEST_F(AdsManagerTest, ResultReachesTheCallerOneFrameAfterTheService) {
  Script(R"({"mediation":{"callbacks":"manual"}})");
  StartAds();
  // The loads started by StartAds are answered only on release; without this no interstitial would
  // be ready to show.
  sdk::SdkCallbacks::ReleaseManual();
  Frames(1);
  int invoked = 0;
  ASSERT_TRUE(Api()->ShowInterstitialAds("Lose_Panel", "Retry", [&] { ++invoked; }));
  Seconds(3);                         // the card closed; its events are held
  sdk::SdkCallbacks::ReleaseManual();  // the close reaches the service now, on this thread
  EXPECT_EQ(invoked, 0) << "never inside the reporting call";
  Frames(1);
  EXPECT_EQ(invoked, 1);
}

TEST_F(AdsManagerTest, RewardedMatrix) {
  struct Case {
    const char* name;
    const char* script;
    bool offline, test, removed;
    // The four numbers are invoke, finish, failed and skipped in that order: {0, 0, 1, 0} is one
    // failed call. The request passes no counter for invoke, so that one stays 0.
    Calls atOnce, after;
    Names eventsAfter;
    int counted;
  } cases[] = {
      {"offline", "{}", true, false, false, {0, 0, 1, 0}, {0, 0, 1, 0}, {}, 0},
      {"no video", R"({"mediation":{"rewarded":{"fill":false}}})", false, false, false, {0, 0, 1, 0}, {0, 0, 1, 0}, {}, 0},
      {"ads removed", "{}", false, false, true, {0, 1, 0, 0}, {0, 1, 0, 0}, {}, 0},
      {"test mode", "{}", false, true, false, {0, 1, 0, 0}, {0, 1, 0, 0}, {}, 0},
      {"watched", "{}", false, false, false, {}, {0, 1, 0, 0}, {"ad_rv_success"}, 1},
      {"skipped", R"({"mediation":{"rewarded":{"closeAfter":2}}})", false, false, false, {}, {0, 0, 0, 1},
       {"ad_rv_skip"}, 0},
      {"display failure", R"({"mediation":{"rewarded":{"showError":"gone"}}})", false, false, false, {},
       {0, 0, 1, 0}, {"ad_rv_fail"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh(c.script, c.test, c.removed);
    // Goes offline only after the start-up, so the first loads still run online and only the
    // request meets the lost connection.
    Options().offline = c.offline;
    Toast::ClearHistory();
    Calls calls;
    Api()->ShowRewardVideo("Win_Panel", "Multipleti_Gold_Reward_Btn", [&] { ++calls.finish; }, [&] { ++calls.failed; },
                           [&] { ++calls.skipped; });
    EXPECT_EQ(calls, c.atOnce);
    Frames(1);
    EXPECT_EQ(Events(), (Names{"ad_rv_click", "show_rewarded_ads"})) << "also in test mode and offline";
    UntilSettled();
    EXPECT_EQ(calls, c.after);
    EXPECT_EQ(Events(), c.eventsAfter);
    EXPECT_EQ(Record().numberAds, c.counted);
    // A missing video fails too but shows no message; only the offline case does.
    EXPECT_EQ(Toast::History(), c.offline ? std::vector<std::string>{"No Internet Connection !"} : std::vector<std::string>{});
    Options().offline = false;
  }
}

TEST_F(AdsManagerTest, CallbacksBelongToTheirRequest) {
  StartAds();
  int first = 0, second = 0, failed = 0;
  ASSERT_TRUE(Api()->ShowInterstitialAds("Game_Play_UI", "Shop_Btn", [&] { ++first; }));
  // While the first is on its way, others are answered at once and cannot take its callback.
  EXPECT_FALSE(Api()->ShowInterstitialAds("skin_character_window", "Close_Btn", [&] { ++second; }));
  Api()->ShowRewardVideo("Game_Play_UI", "Hint_Btn", nullptr, [&] { ++failed; }, nullptr);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(failed, 1);
  UntilSettled();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);

  // The next request after the first one's result is an ordinary one again.
  Advance(20);
  int third = 0;
  // The 20 s step takes the fake clock past the 15 s cooldown that began with the first ad's
  // close; without it this request would be refused.
  EXPECT_TRUE(Api()->ShowInterstitialAds("Win_Panel", "Tap_To_Continue_Btn", [&] { ++third; }));
  UntilSettled();
  EXPECT_EQ(third, 1);
  EXPECT_EQ(first, 1);
}

TEST_F(AdsManagerTest, APausedGameStillGetsItsReward) {
  StartAds();
  int finished = 0;
  Api()->ShowRewardVideo("skin_character_window", "get_coin_reward", [&] { ++finished; }, nullptr, nullptr);
  // With a scale of 0 a delay counted in scaled game time would never end, so the result must not
  // depend on one.
  Time::SetTimeScale(0);
  UntilSettled();
  EXPECT_EQ(finished, 1);
}

TEST_F(AdsManagerTest, MilestonesAndWhatACooldownDoesNotCount) {
  struct Case {
    // The interstitial milestone uses the sum of both counts as it stands before this ad: 15 + 5
    // gives ads_complete_20, and 11 gives none. During a cooldown no milestone is sent and the
    // count is not raised, so 10 stays 10.
    int inter, rewarded;
    bool cooldown;
    Names events;
  } cases[] = {
      {10, 0, false, {"show_interstitial_ads", "ads_complete_10", "ads_impression", "ad_interstitial_success"}},
      {11, 0, false, {"show_interstitial_ads", "ads_impression", "ad_interstitial_success"}},
      {15, 5, false, {"show_interstitial_ads", "ads_complete_20", "ads_impression", "ad_interstitial_success"}},
      {10, 0, true, {"show_interstitial_ads"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.inter << "+" << c.rewarded << (c.cooldown ? " cooldown" : ""));
    Restart();
    StartAds();
    Record().interstitialAds = c.inter;
    Record().numberAds = c.rewarded;
    if (c.cooldown) Service()->lastTimeCloseInter = AdsClock::Now();
    Events();
    Api()->ShowInterstitialAds("Lose_Panel", "Retry", nullptr);
    UntilSettled();
    EXPECT_EQ(Events(), c.events);
    EXPECT_EQ(Record().interstitialAds, c.inter + (c.cooldown ? 0 : 1));
  }

  // A stored record's counts can be anything (a hand-edited or damaged save): they wrap at the end
  // of their 32-bit range, as do their sum's milestones.
  const struct {
    int inter, rewarded;
    bool video;
  } ends[] = {{INT32_MAX, 0, false}, {0, INT32_MAX, true}, {INT32_MAX, INT32_MAX, false}, {INT32_MAX, INT32_MAX, true}};
  for (const auto& e : ends) {
    SCOPED_TRACE(testing::Message() << e.inter << "+" << e.rewarded << (e.video ? " video" : " interstitial"));
    Restart();
    StartAds();
    Record().interstitialAds = e.inter;
    Record().numberAds = e.rewarded;
    if (e.video) Api()->ShowRewardVideo("Game_Play_UI", "Skip_Level_Btn", nullptr, nullptr, nullptr);
    else Api()->ShowInterstitialAds("Lose_Panel", "Retry", nullptr);
    UntilSettled();
    // Only the count of the format shown moves. INT32_MAX is handled apart because adding 1 to it
    // here would be signed overflow, which C++ leaves undefined; the expected wrap is to
    // INT32_MIN.
    EXPECT_EQ(Record().interstitialAds, e.video ? e.inter : (e.inter == INT32_MAX ? INT32_MIN : e.inter + 1));
    EXPECT_EQ(Record().numberAds, !e.video ? e.rewarded : (e.rewarded == INT32_MAX ? INT32_MIN : e.rewarded + 1));
  }

  Restart();
  StartAds();
  // A watched video counts itself before the milestone is looked up: 9 becomes 10 and
  // ads_complete_10 is sent, unlike an interstitial, where the stored count must already be 10.
  Record().numberAds = 9;
  Events();
  Api()->ShowRewardVideo("Game_Play_UI", "Skip_Level_Btn", nullptr, nullptr, nullptr);
  UntilSettled();
  EXPECT_EQ(Events(), (Names{"ad_rv_click", "show_rewarded_ads", "ads_complete_10", "ad_rv_success"}));
  EXPECT_FALSE(Api()->CanWatchInterstitialAds);
  // Steps 606 frames. The ban on interstitials that the video left is still on after the 8 s above
  // and gone after these.
  Seconds(10.1);
  EXPECT_TRUE(Api()->CanWatchInterstitialAds);
}

}  // namespace
