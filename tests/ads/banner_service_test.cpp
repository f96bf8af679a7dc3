// The ad service: the interstitial cooldown, one start of the services, the banner choice and its
// fallback, the collapsible banner's request ids, the medium rectangle, and remote values that do
// not parse.
#include <nlohmann/json.hpp>

#include "ads/admob_manager.h"
#include "ads_fixture.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/mobile_ads_sdk.h"

using namespace engine;
using _VantorGame::Scripts::Advertisement::AdmobManager;
using engine::sdk::MediationSdk;

namespace {

// Cases that differ in remote values call Restart first, because the service keeps its banner
// choice and the parsed values for the run. A script can be swapped in mid-run, and each Script or
// ActivateRemote call replaces the whole script.
class ServiceTest : public adstest::AdsTest {
 protected:
  // Asks for an interstitial; returns what the service did: "shown", "cooldown" or "failed".
  std::string Interstitial() {
    std::string what;
    // The service answers through one of three callbacks, in the order shown, failed, cooldown. If
    // none runs within 200 frames the result stays empty and matches no expected word.
    Service()->ShowInterstitial([&] { what = "shown"; }, [&] { what = "failed"; }, [&] { what = "cooldown"; });
    for (int f = 0; f < 200 && what.empty(); f++) Frames(1);
    Frames(2);  // the next interstitial loads
    return what;
  }
};

TEST_F(ServiceTest, CooldownRunsFromTheLastCloseOnTheWallClock) {
  StartAds();
  EXPECT_EQ(Interstitial(), "shown") << "the first one passes: the last close is a day ago";
  AdsClock::TimePoint closed = Service()->lastTimeCloseInter;
  AdsClock::SetFake(closed + std::chrono::milliseconds(15000));
  // The cooldown is still on at exactly 15000 ms and over at 15001: the time since the close must
  // exceed it.
  EXPECT_EQ(Interstitial(), "cooldown");
  AdsClock::SetFake(closed + std::chrono::milliseconds(15001));
  EXPECT_EQ(Interstitial(), "shown");

  // A display failure does not restart the cooldown.
  closed = Service()->lastTimeCloseInter;
  Script(R"({"mediation":{"interstitial":{"showError":"x"}}})");
  AdsClock::SetFake(closed + std::chrono::seconds(20));
  EXPECT_EQ(Interstitial(), "failed");
  EXPECT_EQ(Service()->lastTimeCloseInter, closed);
}

// A remote cooldown is a number of seconds, 0 or more. Any other text, "nan", the infinities and
// negative numbers give the fallback with one line, and the first interstitial of a run still shows.
TEST_F(ServiceTest, RemoteCooldownsThatAreNoDurationFallBack) {
  struct Case {
    const char* text;
    // Unusable text gives 30, the value sent as show_interstitial_ads_interval; 7.5 and 0 are
    // taken as they are, without a warning.
    float cooldown;
    int warnings;
  } cases[] = {
      {"abc", 30, 1}, {"nan", 30, 1},  {"inf", 30, 1}, {"-inf", 30, 1},
      {"-3", 30, 1},  {"-0.5", 30, 1}, {"7.5", 7.5f, 0}, {"0", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Restart();
    StartAds();
    ActivateRemote({{"time_inter_cooldown", c.text}, {"show_interstitial_ads_interval", "30"}});
    LogCapture log;
    EXPECT_EQ(Service()->MinTimeToShowInterAfterInter(), c.cooldown) << "else the activated interval";
    EXPECT_EQ(Service()->MinTimeToShowInterAfterInter(), c.cooldown);
    EXPECT_EQ(log.Count(LogLevel::Warning, "time_inter_cooldown"), c.warnings) << "one line, then the value is kept";
    EXPECT_EQ(Interstitial(), "shown") << "the last close is a day ago";
  }

  Restart();
  StartAds();
  ActivateRemote({{"time_app_open_ads_cooldown", ""}});
  EXPECT_EQ(Service()->MinTimeToShowOpenAppAds(), 10);
}

TEST_F(ServiceTest, ServicesStartOnce) {
  StartAds();
  int loads = MediationSdk::counters().interstitialLoads;
  Service()->LoadAds();
  EXPECT_EQ(MediationSdk::counters().interstitialLoads, loads);
  int starts = 0;
  for (const auto& s : sdk::AttributionSdk::Received()) starts += s.kind == sdk::AttributionSdk::Sent::Kind::Start;
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(sdk::AttributionSdk::Started());
}

TEST_F(ServiceTest, BannerChoiceIsMadeOnceAndFallsBackWhenAllowed) {
  struct Case {
    engine::Json remote;
    const char* mobileBanner;
    bool collapsible;
    bool mediationBanner;
    int warnings;
  } cases[] = {
      {{{"collapsible_banner_enabled", "false"}}, "{}", false, true, 0},
      {{{"collapsible_banner_enabled", "true"}}, "{}", true, false, 0},
      {{{"collapsible_banner_enabled", "maybe"}}, "{}", true, false, 1},
      {{{"collapsible_banner_fallback_enabled", "yes"}}, R"({"fill":false})", true, true, 0},
      {{{"collapsible_banner_fallback_enabled", "off"}}, R"({"fill":false})", true, false, 0},
      {{{"collapsible_banner_fallback_enabled", "??"}}, R"({"fill":false})", true, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remote.dump());
    Restart();
    StartAds();
    engine::Json remote = c.remote;
    remote["collapsible_banner_interval"] = "60";
    ActivateRemote(remote);
    // Comes after ActivateRemote, which would replace this script with its own; the remote values
    // are already active and outlast the swap. It must precede LoadBanner, whose request uses the
    // fill.
    Script((std::string(R"({"mobileAds":{"banner":)") + c.mobileBanner + "}}").c_str());
    LogCapture log;
    Service()->LoadBanner();
    Frames(4);
    // The choice stays 1 even when the fallback has run: the fallback adds the other banner and
    // leaves the first view in place.
    EXPECT_EQ(Service()->collapsibleBanner(), c.collapsible ? 1 : 0);
    EXPECT_EQ(Service()->admobManager().bannerView() != nullptr, c.collapsible);
    EXPECT_EQ(MediationSdk::Banner().has_value(), c.mediationBanner);
    EXPECT_EQ(log.Count(LogLevel::Warning, "[Ads] remote"), c.warnings);
  }

  // The choice holds for the run, whatever the remote says later.
  ActivateRemote({{"collapsible_banner_enabled", "false"}});
  Service()->LoadBanner();
  // The last case above chose the collapsible banner, so 0 here would mean the choice was made
  // again.
  EXPECT_EQ(Service()->collapsibleBanner(), 1);
}

TEST_F(ServiceTest, CollapsibleRequestIdAtMostOncePerInterval) {
  StartAds();
  auto carriesId = [&] {
    AdmobManager& m = Service()->admobManager();
    m.DestroyBannerView();
    m.LoadBannerAd(nullptr);
    auto extras = m.bannerView()->lastExtras();
    EXPECT_EQ(extras.at("collapsible"), "bottom");
    auto it = extras.find("collapsible_request_id");
    if (it != extras.end()) {
      // The id has the text form of a UUID: 36 characters, with the first hyphen at index 8 and
      // the last at 23.
      EXPECT_EQ(it->second.size(), 36u);
      EXPECT_EQ(it->second[8], '-');
      EXPECT_EQ(it->second[23], '-');
    }
    return it != extras.end();
  };
  ActivateRemote({{"collapsible_banner_interval", "60"}});
  std::vector<bool> got;
  // Thirteen loads 10 s apart cover 0 to 120 s. With an interval of 60 the id goes out at 0, 60
  // and 120 s, which are entries 0, 6 and 12, so a wait of exactly the interval is enough.
  for (int i = 0; i < 13; i++) {
    got.push_back(carriesId());
    Advance(10);
  }
  EXPECT_EQ(got, (std::vector<bool>{true, false, false, false, false, false, true, false, false, false, false, false,
                                    true}));

  Restart();
  StartAds();
  ActivateRemote({{"collapsible_banner_interval", "0"}});
  EXPECT_TRUE(carriesId());
  EXPECT_TRUE(carriesId());
}

TEST_F(ServiceTest, AMissingOrNegativeIntervalFallsBackToSixtySecondsWithOneLine) {
  // Covers a missing value, a negative number and text that is no number; the second read of each
  // must not warn again.
  for (const engine::Json& remote : {engine::Json::object(), engine::Json{{"collapsible_banner_interval", "-5"}},
                                     engine::Json{{"collapsible_banner_interval", "soon"}}}) {
    SCOPED_TRACE(remote.dump());
    Restart();
    StartAds();
    ActivateRemote(remote);
    LogCapture log;
    EXPECT_EQ(Service()->admobManager().GetInterval(), 60);
    EXPECT_EQ(Service()->admobManager().GetInterval(), 60);
    EXPECT_EQ(log.Count(LogLevel::Warning, "collapsible_banner_interval"), 1);
  }
}

TEST_F(ServiceTest, FallbackRunsOncePerLoadAndNotAfterTheBannerWent) {
  Script(R"({"mobileAds":{"banner":{"fill":false}}})");
  StartAds();
  AdmobManager& m = Service()->admobManager();
  int first = 0, second = 0;
  m.LoadBannerAd([&] { ++first; });
  Frames(2);
  m.LoadBannerAd([&] { ++second; });  // the same view: its two failure handlers both hear the failure
  Frames(2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);

  Script(R"({"mobileAds":{"banner":{"fill":false,"latency":0.5}}})");
  int late = 0;
  // A new view is needed for the slower script; the failure is then due 0.5 s after the load, when
  // the view has been destroyed again.
  m.DestroyBannerView();
  m.LoadBannerAd([&] { ++late; });
  m.DestroyBannerView();
  LogCapture log;
  Seconds(1);
  // The failure still arrives and is logged, which shows that late stays 0 because the fallback
  // was withheld and not because nothing happened.
  EXPECT_TRUE(log.Contains("Admob Banner failed with error:"));
  EXPECT_EQ(late, 0);

  AdmobManager fresh;
  fresh.DestroyBannerView();
  EXPECT_FALSE(fresh.isShowingBanner());
}

TEST_F(ServiceTest, MediumRectangleReplacesTheBanner) {
  StartAds();
  ActivateRemote({{"collapsible_banner_interval", "60"}});
  Api()->LoadBannerAds();
  Frames(3);
  ASSERT_EQ(sdk::AdOverlay::Strips().size(), 1u);
  Api()->ShowMREC();
  Frames(3);
  // Still one strip: the 300 by 250 rectangle took the banner's place and was not added beside it.
  ASSERT_EQ(sdk::AdOverlay::Strips().size(), 1u);
  EXPECT_EQ(sdk::AdOverlay::Strips()[0].widthDp, 300);
  EXPECT_EQ(sdk::AdOverlay::Strips()[0].heightDp, 250);
  Api()->DestroyMRec();
  EXPECT_TRUE(sdk::AdOverlay::Strips().empty());
  // Back at 0 once banner and rectangle are gone, so each show was matched by a hide.
  EXPECT_EQ(Controller()->bannerShowingBalance(), 0);
}

}  // namespace
