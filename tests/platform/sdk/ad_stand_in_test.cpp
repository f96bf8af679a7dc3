// The ad and consent stand-ins: what a script makes them answer, what they put on screen, and how
// the player (or an input script) closes and answers them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/input/input.h"
#include "platform/runtime/app_options.h"
#include "platform/runtime/log.h"
#include "platform/runtime/time.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/consent_platform.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/sdk/mobile_ads_sdk.h"
#include "platform/sdk/sdk_script.h"
#include "platform/sdk/stand_in.h"
#include "support/runtime_fixture.h"

using namespace engine;
using namespace engine::sdk;

namespace {

// Every event the mediation network raised, in order, with the thread it came on.
struct Recorder {
  // Guards the event list, since callbacks can arrive on the worker thread while the test thread
  // reads; the two counters are atomic and need no lock.
  std::mutex mutex;
  std::vector<std::string> events;
  std::atomic<int> offWorker{0}, onWorker{0};
  void Add(std::string e) {
    (SdkCallbacks::OnWorkerThread() ? onWorker : offWorker)++;
    std::lock_guard lock(mutex);
    events.push_back(std::move(e));
  }
  // Empties the list as it returns it, so each check sees just the events raised since the
  // previous Take.
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex);
    return std::exchange(events, {});
  }
  // The callbacks capture this recorder by pointer, so it has to outlive their use by the network.
  // Each one turns an event into a short line of text, which lets a test compare kind and order in
  // a single vector.
  MediationListener Listener() {
    MediationListener l;
    l.interstitialReady = [this](const MediationAdInfo& i) { Add("interstitial ready " + i.adNetwork); };
    l.interstitialLoadFailed = [this](const MediationError& e) { Add(Str("interstitial load failed ", e.code)); };
    l.interstitialShowFailed = [this](const MediationError& e, const MediationAdInfo&) {
      Add("interstitial show failed: " + e.message);
    };
    l.interstitialOpened = [this](const MediationAdInfo&) { Add("interstitial opened"); };
    l.interstitialClosed = [this](const MediationAdInfo&) { Add("interstitial closed"); };
    l.rewardedReady = [this](const MediationAdInfo&) { Add("rewarded ready"); };
    l.rewardedLoadFailed = [this](const MediationError& e) { Add(Str("rewarded load failed ", e.code)); };
    l.rewardedShowFailed = [this](const MediationError& e, const MediationAdInfo&) {
      Add("rewarded show failed: " + e.message);
    };
    l.rewardedOpened = [this](const MediationAdInfo&) { Add("rewarded opened"); };
    l.rewardedClosed = [this](const MediationAdInfo&) { Add("rewarded closed"); };
    l.rewardedRewarded = [this](const std::string& p, const MediationAdInfo&) { Add("rewarded " + p); };
    l.bannerLoaded = [this](const MediationAdInfo&) { Add("banner loaded"); };
    l.bannerLoadFailed = [this](const MediationError& e) { Add(Str("banner load failed ", e.code)); };
    l.impression = [this](const MediationImpression& i) {
      // Revenue is optional: with 0.002 the line reads "impression interstitial 0.002", and
      // without a value it ends in "none".
      Add(i.revenue ? Str("impression ", i.adUnit, " ", *i.revenue) : "impression " + i.adUnit + " none");
    };
    return l;
  }
};

// Fixture that starts each test with an empty script and a recorder listening to the mediation
// network. A test sets its script, initialises the ad units, issues loads and shows, steps frames
// so that answers arrive, and compares what the recorder took.
class AdStandInTest : public testsupport::RuntimeTest {
 protected:
  Recorder rec;
  void SetUp() override {
    RuntimeTest::SetUp();
    SdkScript::Set(Json::object());
    MediationSdk::SetListener(rec.Listener());
  }
  void TearDown() override {
    // The options, callbacks mode and script are shared by the whole process, so they are put back
    // here even when a test stops early at a failed assertion.
    Options().offline = false;
    SdkCallbacks::ClearDeterministic();
    SdkScript::Reload();
    RuntimeTest::TearDown();
  }
  void Script(const char* json) { SdkScript::Set(Json::parse(json)); }
  // With `manualRewarded` false the network loads a rewarded video by itself.
  static void InitAll(bool manualRewarded = true) {
    // The mode is set before Init so that it is already in force when the rewarded unit starts up.
    MediationSdk::SetManualLoadRewardedVideo(manualRewarded);
    for (auto u : {MediationAdUnit::Interstitial, MediationAdUnit::RewardedVideo, MediationAdUnit::Banner})
      MediationSdk::Init("a1b2c3d4", u);
  }
  // Queues both the press and the release without stepping a frame; the caller has to step some
  // before it looks at the result.
  static void Click(ScreenRect r) {
    Vector2 p{r.x + r.width / 2, r.y + r.height / 2};
    Input::InjectPointer(PointerAction::Down, p);
    Input::InjectPointer(PointerAction::Up, p);
  }
  // Steps frames of 1/60 s until `seconds` of real time have passed.
  static void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
};

TEST_F(AdStandInTest, FormatScriptsKeepTheDefaultForEveryBadKey) {
  FormatScript d;
  d.network = "Net";
  std::vector<std::string> problems;
  FormatScript f = ParseFormatScript(
      Json::parse(R"({"fill":[false,true],"latency":1.5,"network":"Other","showError":"boom","revenue":0.25,
                      "closeAfter":3,"reward":"afterClose","callbacks":"worker"})"),
      d, &problems);
  // The list must be empty here, because the second parse appends to the same one and its count is
  // checked.
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(f.fill, (std::vector<bool>{false, true}));
  EXPECT_FALSE(f.Fills(0));
  EXPECT_TRUE(f.Fills(1));
  EXPECT_TRUE(f.Fills(7)) << "the last entry repeats";
  EXPECT_EQ(f.latency, 1.5);
  EXPECT_EQ(f.network, "Other");
  EXPECT_EQ(f.showError, "boom");
  EXPECT_TRUE(f.hasRevenue);
  EXPECT_EQ(f.revenue, 0.25);
  EXPECT_EQ(f.closeAfter, 3);
  EXPECT_TRUE(f.rewardAfterClose);

  // One wrong value for each of seven keys: an empty list, a negative latency, an empty name, a
  // number for a text, a negative revenue, an oversized delay and an unknown word.
  FormatScript g = ParseFormatScript(
      Json::parse(R"({"fill":[],"latency":-1,"network":"","showError":7,"revenue":-2,"closeAfter":1e9,
                      "reward":"whenever"})"),
      d, &problems);
  // One problem is reported per bad key, and parsing goes on after each of them, so all seven show
  // up.
  EXPECT_EQ(problems.size(), 7u);
  EXPECT_EQ(g.fill, d.fill);
  EXPECT_EQ(g.latency, d.latency);
  // The fallback is the caller's default, "Net", and not the "Other" of the first parse.
  EXPECT_EQ(g.network, "Net");
  EXPECT_EQ(g.closeAfter, d.closeAfter);
  EXPECT_FALSE(g.hasRevenue);
  EXPECT_FALSE(g.rewardAfterClose);
  // A null script gives the defaults too, and the problem list may be left out.
  EXPECT_EQ(ParseFormatScript(Json(), d).network, "Net");
}

TEST_F(AdStandInTest, LoadsFollowFillLatencyInitialisationAndReachability) {
  Script(R"({"mediation":{"interstitial":{"fill":[false,true],"latency":0.5,"network":"Net A"}}})");
  // Made before any Init, so it fails with the not-initialised code, yet it still uses up the
  // first entry of the fill list. That is why the next load gets the second entry, true.
  MediationSdk::LoadInterstitial();
  Seconds(0.6);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{Str("interstitial load failed ", MediationSdk::kNotInitialised)}));

  InitAll();
  MediationSdk::LoadInterstitial();  // the second load of the script: fills
  // The latency is 0.5 s: at 0.4 s nothing has come, and the further 0.2 s brings the total to 0.6
  // s.
  Seconds(0.4);
  EXPECT_TRUE(rec.Take().empty()) << "the answer waits for the latency";
  EXPECT_FALSE(MediationSdk::IsInterstitialReady());
  Seconds(0.2);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"interstitial ready Net A"}));
  EXPECT_TRUE(MediationSdk::IsInterstitialReady());

  Options().offline = true;
  // The script says nothing about rewarded videos and the unit is initialised, so being offline is
  // what makes this load fail.
  MediationSdk::LoadRewardedVideo();
  Seconds(0.1);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{Str("rewarded load failed ", MediationSdk::kNoInternet)}));
}

TEST_F(AdStandInTest, ACardBlocksTheGameUntilItsCloseIsReleased) {
  Script(R"({"presentation":{"interactive":true},"mediation":{"interstitial":{"revenue":0.002}}})");
  InitAll();
  MediationSdk::LoadInterstitial();
  Frames(2);
  // Discards the ready event so that the next check starts with the opening of the card.
  rec.Take();
  MediationSdk::ShowInterstitial("Win_Panel");
  Frames(1);
  ASSERT_TRUE(AdOverlay::Card());
  EXPECT_EQ(AdOverlay::Card()->format, "Interstitial");
  EXPECT_EQ(AdOverlay::Card()->placement, "Win_Panel");
  EXPECT_FALSE(MediationSdk::IsInterstitialReady()) << "a shown ad is used up";
  Frames(1);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"interstitial opened", "impression interstitial 0.002"}));

  // A press outside the close button reaches nobody.
  Input::InjectPointer(PointerAction::Down, {10, 10});
  Frames(1);
  // The filtered query hides the press from the game, while the raw one shows that the press did
  // arrive and was held back.
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::RawMouseButton(0));
  Input::InjectPointer(PointerAction::Up, {10, 10});
  // Far longer than a card that is not interactive stays up, so a timed close would show here.
  Seconds(10);
  ASSERT_TRUE(AdOverlay::Card()) << "an interactive card waits for the player";

  ScreenRect close = AdOverlay::CloseButton();
  Vector2 p{close.x + close.width / 2, close.y + close.height / 2};
  Input::InjectPointer(PointerAction::Down, p);
  // The card closes on the press, not on the release. Input must therefore stay blocked after the
  // card is gone, or the game would see the rest of the same press.
  Frames(1);
  EXPECT_FALSE(AdOverlay::Card());
  EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "the press that closed the card is not the game's";
  Frames(1);
  // The pointer is still down, so the block outlives the card.
  EXPECT_TRUE(Input::blocked());
  Input::InjectPointer(PointerAction::Up, p);
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "nor is its release";
  // The block lifts one frame after the release, which keeps the release itself hidden.
  Frames(1);
  EXPECT_FALSE(Input::blocked());
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"interstitial closed"}));
  // The same point that was swallowed under the card now reaches the game, so the block has left
  // nothing behind.
  Input::InjectPointer(PointerAction::Down, {10, 10});
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

// A press, by the mouse and by a finger, that begins on an ad surface and is dragged off it: the game
// sees none of it, neither the press nor the drag nor the release. Returns how much of it got through.
std::string PressReachesTheGame(Vector2 at) {
  std::string seen;
  // The first pass uses the mouse, the second a finger.
  for (bool finger : {false, true}) {
    auto act = [&](PointerAction a, Vector2 p) {
      finger ? Input::InjectTouch(0, a, p) : Input::InjectPointer(a, p);
      // One frame per action, because the down and up queries report a change just for the frame
      // in which it happens; several actions in one frame could hide a leak.
      Runtime::Get().StepFrames(1);
      // Both kinds of input are checked in both passes, so a finger that reached the game as a
      // mouse press is caught as well.
      if (Input::GetMouseButtonDown(0) || Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) seen += " mouse";
      if (Input::touchCount() > 0) seen += " touch";
    };
    act(PointerAction::Down, at);
    // From here on the pointer is off the surface, so the block has to follow where the press
    // began and not where the pointer is.
    act(PointerAction::Move, at + Vector2(0, 300));
    act(PointerAction::Up, at + Vector2(0, 300));
    // Lets the block lift before the next pass starts or the caller asks whether input is still
    // blocked.
    Runtime::Get().StepFrames(1);
  }
  return seen;
}

Vector2 Middle(ScreenRect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

TEST_F(AdStandInTest, APressOnAnyAdSurfaceReachesNothingUnderItAndABannerPressIsAnAdClick) {
  Script(R"({"presentation":{"interactive":true}})");
  InitAll();
  // Returns 0 when there is no strip instead of indexing an empty list, because a failed EXPECT
  // does not stop the lambda. The caller's assertion on the strip's rectangle then ends the test.
  auto onlyStrip = [] {
    EXPECT_EQ(AdOverlay::StripIds().size(), 1u);
    return AdOverlay::StripIds().empty() ? 0 : AdOverlay::StripIds()[0];
  };
  struct Strip {
    const char* what;
    std::function<std::shared_ptr<BannerView>()> show;  // a mobile-network view, or null for the mediation banner
    std::string label;
  } strips[] = {
      {"mediation banner",
       [] {
         MediationSdk::LoadBanner(MediationBannerSize::Smart, MediationBannerPosition::Bottom);
         return std::shared_ptr<BannerView>();
       },
       "Banner - Stand-in Exchange"},
      {"banner",
       [] {
         auto v = BannerView::Create("u", AdSize::Banner, AdPosition::Bottom);
         v->LoadAd({});
         return v;
       },
       "Banner - Stand-in Mobile Ads"},
      {"expanded collapsible banner",
       [] {
         auto v = BannerView::Create("u", AdSize::Banner, AdPosition::Bottom);
         v->LoadAd(AdRequest{{{"collapsible", "bottom"}, {"collapsible_request_id", "x"}}});
         return v;
       },
       "Collapsible banner (expanded) - Stand-in Mobile Ads"},
      {"medium rectangle",
       [] {
         auto v = BannerView::Create("u", AdSize::MediumRectangle, AdPosition::Bottom);
         v->LoadAd({});
         return v;
       },
       "Medium rectangle - Stand-in Mobile Ads"},
  };
  for (const Strip& st : strips) {
    SCOPED_TRACE(st.what);
    // The view is held for the whole pass, since dropping the last reference to a banner view
    // removes its strip.
    std::shared_ptr<BannerView> view = st.show();
    Frames(2);
    const int id = onlyStrip();
    ASSERT_TRUE(AdOverlay::StripRect(id));
    // Starts after the load, so the count below covers just the presses.
    LogCapture log;
    EXPECT_EQ(PressReachesTheGame(Middle(*AdOverlay::StripRect(id))), "");
    EXPECT_FALSE(Input::blocked()) << "once the press is over";
    EXPECT_EQ(log.Count(LogLevel::Info, "ad click on \"" + st.label + "\""), 2) << "one click by each pointer";
    // A null view marks the mediation banner, which is destroyed through the network. Either way
    // the strip has to go before the next pass, which expects exactly one.
    if (view) view->Destroy();
    else MediationSdk::DestroyBanner();
    Frames(1);
  }

  struct Cover {
    const char* what;
    std::function<void()> show, close;
    // A point on the surface but off its buttons, so that the press neither closes the card nor
    // answers the dialog.
    Vector2 at;
  } covers[] = {
      {"interstitial",
       [] {
         MediationSdk::LoadInterstitial();
         // The load needs frames to be answered before the show can use it.
         Runtime::Get().StepFrames(2);
         MediationSdk::ShowInterstitial("p");
       },
       [] { AdOverlay::CloseCard(AdOverlay::CardId()); },
       {270, 480}},
      {"rewarded video",
       [] {
         MediationSdk::LoadRewardedVideo();
         Runtime::Get().StepFrames(2);
         MediationSdk::ShowRewardedVideo("p");
       },
       [] { AdOverlay::CloseCard(AdOverlay::CardId()); },
       {100, 100}},
      {"app-open ad",
       [] {
         // Puts the card up directly, without loading an app-open ad; the null callback means
         // nobody is told of its close.
         AdOverlay::ShowCard(AdCard{"App open", "n", ""}, nullptr);
       },
       [] { AdOverlay::CloseCard(AdOverlay::CardId()); },
       {270, 900}},
      {"consent dialog",
       [] { AdOverlay::ShowDialog("Privacy", "May we?", nullptr); },
       [] { AdOverlay::AnswerDialog(true); },
       {270, 480}},
  };
  for (const Cover& c : covers) {
    SCOPED_TRACE(c.what);
    c.show();
    Frames(1);
    // One check serves all four covers: the first three are cards and the last is a dialog.
    ASSERT_TRUE(AdOverlay::Card() || AdOverlay::DialogShowing());
    LogCapture log;
    EXPECT_EQ(PressReachesTheGame(c.at), "");
    EXPECT_TRUE(AdOverlay::Card() || AdOverlay::DialogShowing()) << "a press off its buttons leaves it up";
    // Unlike a press on a strip, a press on the body of a card or dialog does not count as a
    // click.
    EXPECT_FALSE(log.Contains("ad click"));
    // Each cover must be gone before the next, since a show is refused while another card is up.
    c.close();
    Frames(2);
  }
}

TEST_F(AdStandInTest, TheCollapseControlCollapsesTheExpandedBannerToItsNormalHeight) {
  auto view = BannerView::Create("u", AdSize::Banner, AdPosition::Bottom);
  view->LoadAd(AdRequest{{{"collapsible", "bottom"}, {"collapsible_request_id", "x"}}});
  Frames(2);
  const int id = AdOverlay::StripIds().at(0);
  ASSERT_TRUE(AdOverlay::Strips()[0].collapsible);
  std::optional<ScreenRect> control = AdOverlay::CollapseControl(id);
  ASSERT_TRUE(control);
  // A copy taken before the press, because the strip's rectangle shrinks once the banner
  // collapses.
  const ScreenRect strip = *AdOverlay::StripRect(id);
  EXPECT_GT(control->y, strip.y + strip.height / 2) << "at the top of the banner";
  // The control has to lie wholly inside the strip, from its lower edge to its upper one.
  EXPECT_GE(control->y, strip.y);
  EXPECT_LE(control->y + control->height, strip.y + strip.height);

  LogCapture log;
  Input::InjectPointer(PointerAction::Down, Middle(*control));
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  Input::InjectPointer(PointerAction::Up, Middle(*control));
  Frames(2);
  EXPECT_FALSE(Input::blocked());
  EXPECT_FALSE(log.Contains("ad click")) << "collapsing is not a click on the ad";
  // The strip is kept and resized rather than replaced by a second one, and its control goes away
  // with the extra height.
  ASSERT_EQ(AdOverlay::Strips().size(), 1u);
  EXPECT_EQ(AdOverlay::Strips()[0].heightDp, 50);
  EXPECT_FALSE(AdOverlay::Strips()[0].collapsible);
  EXPECT_FALSE(AdOverlay::CollapseControl(id));
  EXPECT_FALSE(view->expanded());
  // It stays at its normal height until it is loaded again.
  view->LoadAd(AdRequest{{{"collapsible", "bottom"}}});
  Frames(2);
  // The second request has no collapsible_request_id, so this load does not expand the banner
  // again.
  EXPECT_EQ(AdOverlay::Strips()[0].heightDp, 50);
}

TEST_F(AdStandInTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  // Each case pairs a script with the full list of events it must raise. The default closes late
  // enough to earn the reward and pays before the close. Closing after exactly 5 s still earns it,
  // and "afterClose" moves the payment behind the close. Closing after 4.9 s falls short, so no
  // reward line appears. All three end with a new video ready, because loading is automatic here.
  struct Case {
    const char* script;
    std::vector<std::string> events;
  } cases[] = {
      {R"({"mediation":{"rewarded":{}}})",
       {"rewarded opened", "impression rewarded_video none", "rewarded p", "rewarded closed", "rewarded ready"}},
      {R"({"mediation":{"rewarded":{"reward":"afterClose","closeAfter":5}}})",
       {"rewarded opened", "impression rewarded_video none", "rewarded closed", "rewarded p", "rewarded ready"}},
      {R"({"mediation":{"rewarded":{"closeAfter":4.9}}})",
       {"rewarded opened", "impression rewarded_video none", "rewarded closed", "rewarded ready"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Clears what the previous case left behind; the listener, script and units are then set up
    // again, in that order, so that the first automatic load already follows the new script and is
    // recorded.
    Runtime::Get().Reset();
    MediationSdk::SetListener(rec.Listener());
    Script(c.script);
    InitAll(false);  // a video loads now and after each close
    Frames(2);
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{"rewarded ready"}));
    MediationSdk::ShowRewardedVideo("p");
    Frames(1);
    ASSERT_TRUE(AdOverlay::Card());
    // The countdown is the same in all cases, even where the script closes the card before it
    // ends.
    EXPECT_EQ(AdOverlay::Card()->countdownSeconds, MediationSdk::kRewardSeconds);
    // Long enough for the countdown, the close and the automatic load that follows.
    Seconds(8);
    EXPECT_FALSE(AdOverlay::Card());
    EXPECT_EQ(rec.Take(), c.events);
  }
}

TEST_F(AdStandInTest, ShowsThatCannotBeServedFail) {
  Script(R"({"mediation":{"rewarded":{"showError":"player broke"}}})");
  InitAll();
  // No interstitial was ever loaded, so the show fails; the failure comes as an event and not as a
  // return value.
  MediationSdk::ShowInterstitial("");
  Frames(2);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"interstitial show failed: No ads to show"}));

  MediationSdk::LoadInterstitial();
  MediationSdk::LoadRewardedVideo();
  Frames(2);
  rec.Take();
  // A video is loaded, so this failure comes from the scripted showError alone.
  MediationSdk::ShowRewardedVideo("");
  Frames(2);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"rewarded show failed: player broke"}));
  EXPECT_TRUE(MediationSdk::IsRewardedVideoAvailable()) << "a failed show keeps the video";

  // Occupies the screen with a card that raises no mediation events.
  AdOverlay::ShowCard(AdCard{"App open", "x", ""}, nullptr);
  // The interstitial loaded earlier has not been shown yet, so the other card is the sole reason
  // for this failure.
  MediationSdk::ShowInterstitial("");
  Frames(2);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"interstitial show failed: Another ad is on screen"}));
}

TEST_F(AdStandInTest, BannerStripsFollowLoadDisplayHideAndDestroy) {
  // The first load fills, and the second and later ones do not, as the last entry repeats.
  Script(R"({"mediation":{"banner":{"fill":[true,false],"revenue":0.0001}}})");
  InitAll();
  MediationSdk::LoadBanner(MediationBannerSize::Smart, MediationBannerPosition::Bottom);
  // Checked before any frame runs, because the answer comes no sooner than the next one.
  EXPECT_TRUE(AdOverlay::Strips().empty()) << "nothing shows before the fill";
  Frames(2);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"banner loaded", "impression banner 0.0001"}));
  ASSERT_EQ(AdOverlay::Strips().size(), 1u);
  EXPECT_EQ(AdOverlay::Strips()[0].edge, StripEdge::Bottom);
  EXPECT_EQ(AdOverlay::Strips()[0].widthDp, 0) << "a smart banner spans the screen";

  // Hiding and displaying take effect at once, with no frame in between, and a hidden banner comes
  // back without a new load.
  MediationSdk::HideBanner();
  EXPECT_TRUE(AdOverlay::Strips().empty());
  MediationSdk::DisplayBanner();
  EXPECT_EQ(AdOverlay::Strips().size(), 1u);

  MediationSdk::LoadBanner(MediationBannerSize::MediumRectangle, MediationBannerPosition::Top);
  Frames(2);
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"banner load failed 509"}));
  // The old strip is gone even though the new load failed, so a failed load leaves no banner.
  EXPECT_TRUE(AdOverlay::Strips().empty()) << "a new load replaces the old banner";

  MediationSdk::LoadBanner(MediationBannerSize::Standard, MediationBannerPosition::Top);
  // Destroyed before a frame could deliver the answer. This load would not have filled, so an
  // answer that got through would show as a failure event.
  MediationSdk::DestroyBanner();
  Frames(2);
  EXPECT_TRUE(rec.Take().empty()) << "the answer of a destroyed banner is dropped";
  EXPECT_TRUE(AdOverlay::Strips().empty());
}

TEST_F(AdStandInTest, AppOpenAdAndBannerViewsOfTheMobileNetwork) {
  Script(R"({"mobileAds":{"appOpen":{"revenue":0.5,"fill":[false,true]}}})");
  std::vector<std::string> seen;
  std::shared_ptr<AppOpenAd> ad;
  // The callback writes to locals by reference, so the frames that deliver it have to run inside
  // this test.
  auto load = [&] {
    AppOpenAd::Load("unit-1", ScreenOrientation::Portrait, {}, [&](std::shared_ptr<AppOpenAd> a, std::optional<AdError> e) {
      seen.push_back(e ? "failed: " + e->message : "loaded");
      ad = a;
    });
  };
  // The fill list makes the first load fail and the second succeed; the two are kept apart by
  // frames so that their answers come in a known order.
  load();
  Frames(2);
  load();
  Frames(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"failed: No fill", "loaded"}));
  ASSERT_TRUE(ad);
  // The handlers are attached before Show, which puts the card up without waiting for a frame.
  ad->OnAdFullScreenContentOpened = [&] { seen.push_back("opened"); };
  ad->OnAdPaid = [&](const AdValue& v) { seen.push_back(Str("paid ", v.value, " ", v.currencyCode)); };
  ad->OnAdFullScreenContentClosed = [&] { seen.push_back("closed"); };
  seen.clear();
  ad->Show();
  ASSERT_TRUE(AdOverlay::Card());
  EXPECT_EQ(AdOverlay::Card()->format, "App open");
  // The script is not interactive, so the card closes by itself within this time.
  Seconds(3);
  // The paid value is in millionths of the currency unit: 0.5 * 1,000,000 = 500000.
  EXPECT_EQ(seen, (std::vector<std::string>{"opened", "paid 500000 USD", "closed"}));

  auto view = BannerView::Create("unit-2", AdSize::Banner, AdPosition::Bottom);
  view->LoadAd(AdRequest{{{"collapsible", "bottom"}, {"collapsible_request_id", "id"}}});
  Frames(2);
  ASSERT_EQ(AdOverlay::Strips().size(), 1u);
  EXPECT_EQ(AdOverlay::Strips()[0].heightDp, 150) << "a fresh collapsible request shows expanded";
  view->LoadAd(AdRequest{{{"collapsible", "bottom"}}});
  Frames(2);
  // The same view loaded again without a request id shows at the normal 50 dp.
  EXPECT_EQ(AdOverlay::Strips()[0].heightDp, 50);
  auto rect = BannerView::Create("unit-3", AdSize::MediumRectangle, AdPosition::Bottom);
  rect->LoadAd({});
  Frames(2);
  // Strips are listed in the order they appeared: the banner first, the rectangle second.
  ASSERT_EQ(AdOverlay::Strips().size(), 2u);
  EXPECT_EQ(AdOverlay::Strips()[1].widthDp, 300);
  EXPECT_EQ(AdOverlay::Strips()[1].heightDp, 250);
  view->Destroy();
  // Releasing the last reference removes the strip just as Destroy does, and both act at once.
  rect.reset();
  EXPECT_TRUE(AdOverlay::Strips().empty());

  int failures = 0;
  auto bad = BannerView::Create("", AdSize::Banner, AdPosition::Bottom);
  // Counts just the failures that carry this code, so an error with another code would leave the
  // count at 0.
  bad->AddLoadFailedHandler([&](const AdError& e) { failures += e.code == MobileAds::kInvalidRequest; });
  bad->LoadAd({});
  Frames(2);
  EXPECT_EQ(failures, 1);
}

TEST_F(AdStandInTest, AppStateNotifierFollowsThePauseNotice) {
  std::vector<AppState> states;
  int id = AppStateEventNotifier::Subscribe([&](AppState s) { states.push_back(s); });
  Runtime::Get().NotifyPause(true);
  Runtime::Get().NotifyPause(false);
  AppStateEventNotifier::Unsubscribe(id);
  // Sent after unsubscribing; a handler still attached would add a third state to the list.
  Runtime::Get().NotifyPause(false);
  EXPECT_EQ(states, (std::vector<AppState>{AppState::Background, AppState::Foreground}));
}

TEST_F(AdStandInTest, ConsentAnswersAndTheDialog) {
  // A script that is not interactive answers the form by itself. The "error" answer uses a
  // built-in message, while dismissError supplies its own; both leave the choice at None.
  struct Case {
    const char* script;
    std::string error;
    ConsentChoice choice;
  } cases[] = {
      {R"({"consent":{"answer":"accept"}})", "", ConsentChoice::Accepted},
      {R"({"consent":{"answer":"decline"}})", "", ConsentChoice::Declined},
      {R"({"consent":{"answer":"error"}})", "The consent form was closed with an error", ConsentChoice::None},
      {R"({"consent":{"dismissError":"gone"}})", "gone", ConsentChoice::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Each case starts from a reset runtime: the third expects no choice right after the second
    // ended with Declined.
    Runtime::Get().Reset();
    Script(c.script);
    // A starting value that no case expects, so a callback that never ran cannot pass for an
    // answer.
    std::string error = "unset";
    ConsentPlatform::LoadAndShowForm([&](std::string e, bool) { error = e; });
    Frames(1);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ConsentPlatform::Choice(), c.choice);
  }

  Runtime::Get().Reset();
  Script(R"({"presentation":{"interactive":true}})");
  std::string error = "unset";
  ConsentPlatform::LoadAndShowForm([&](std::string e, bool) { error = e; });
  // Several frames pass without an answer, which shows that the dialog waits for the player and
  // blocks the game meanwhile.
  Frames(3);
  ASSERT_TRUE(AdOverlay::DialogShowing());
  EXPECT_TRUE(Input::blocked());
  EXPECT_EQ(error, "unset");
  // False selects the button that declines.
  Click(AdOverlay::DialogButton(false));
  // Enough frames for the press, the release and the lifting of the input block.
  Frames(3);
  EXPECT_FALSE(AdOverlay::DialogShowing());
  EXPECT_EQ(error, "");
  EXPECT_EQ(ConsentPlatform::Choice(), ConsentChoice::Declined);
  EXPECT_FALSE(Input::blocked());
}

TEST_F(AdStandInTest, KeysNeverReachTheLog) {
  LogCapture log;
  MediationSdk::Init("85460dcd");
  MediationSdk::Init("85460dcd", MediationAdUnit::Interstitial);
  EXPECT_FALSE(log.Contains("85460dcd"));
  // Each of the two Init calls, with and without an ad unit, logs one line with the key masked.
  EXPECT_EQ(log.Count(LogLevel::Info, "********"), 2);
}

TEST_F(AdStandInTest, WorkerModeRaisesEventsOnTheWorker) {
  Script(R"({"mediation":{"callbacks":"worker"}})");
  InitAll();
  MediationSdk::LoadInterstitial();
  MediationSdk::LoadRewardedVideo();
  // Loads from another thread are served too.
  std::thread([] { MediationSdk::LoadInterstitial(); }).join();
  // The other thread has been joined, so all three loads were made before these frames run.
  Frames(4);
  // Rewarded loading is manual here, so no automatic load adds a fourth event.
  EXPECT_EQ(rec.Take().size(), 3u);
  EXPECT_EQ(rec.onWorker.load(), 3);
  // Checks the thread of each event and not just the number, since an event raised on the main
  // thread would count here.
  EXPECT_EQ(rec.offWorker.load(), 0);
}

}  // namespace
