// What the ad stand-ins draw: a card over the whole window with its close button, a rewarded
// countdown, strips at the bottom edge, the taller collapsible banner with its collapse control and
// the 300 x 250 rectangle.
// With INKBIKE_SCREENSHOT_DIR set, each state is also written there as a PNG.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "platform/render/renderer.h"
#include "platform/runtime/time.h"
#include "platform/sdk/ad_overlay.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/sdk/mobile_ads_sdk.h"
#include "platform/sdk/sdk_script.h"
#include "support/runtime_fixture.h"

using namespace engine;
using namespace engine::sdk;

namespace {

// Fixture that draws the ad surfaces into a 540 x 960 offscreen window; a test steps frames,
// renders with Shot and then samples pixels with At.
class AdPresentationTest : public testsupport::RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // Interactive mode keeps a card up until it is closed, so it cannot vanish during the long
    // countdown.
    SdkScript::Set(Json::parse(R"({"presentation":{"interactive":true}})"));
    ASSERT_TRUE(Renderer::Get().OpenOffscreen(540, 960));
  }
  void TearDown() override {
    Renderer::Get().Close();
    SdkScript::Reload();
    RuntimeTest::TearDown();
  }
  // Renders even when no directory is set, because At reads the last rendered frame; call it
  // before sampling pixels.
  static void Shot(const char* name) {
    Renderer::Get().RenderNow();
    if (const char* dir = std::getenv("INKBIKE_SCREENSHOT_DIR"))
      Renderer::Get().SaveScreenshot(std::string(dir) + "/" + name + ".png");
  }
  // A pixel of the last frame, in screen coordinates with the origin at the bottom-left.
  static Color At(float x, float y) { return Renderer::Get().ReadPixel(static_cast<int>(x), static_cast<int>(959 - y)); }
  // The upper limit on blue keeps white out, which would pass the red and green tests.
  static bool Cream(Color c) { return c.r > 0.9f && c.g > 0.88f && c.b > 0.7f && c.b < 0.85f; }
  static bool Dark(Color c) { return c.r < 0.1f && c.g < 0.1f && c.b < 0.15f; }
};

TEST_F(AdPresentationTest, CardsCoverTheWindowAndRewardedCountsDown) {
  for (auto u : {MediationAdUnit::Interstitial, MediationAdUnit::RewardedVideo}) MediationSdk::Init("k", u);
  MediationSdk::SetManualLoadRewardedVideo(true);
  MediationSdk::LoadInterstitial();
  MediationSdk::LoadRewardedVideo();
  // The loads are answered while frames run; a show before that has no ad to use.
  Frames(2);
  MediationSdk::ShowInterstitial("Win_Panel");
  Frames(1);
  Shot("interstitial");
  EXPECT_TRUE(Dark(At(5, 5)));
  EXPECT_TRUE(Dark(At(534, 200)));
  ScreenRect close = AdOverlay::CloseButton();
  Color x = At(close.x + 4, close.y + 4);
  EXPECT_GT(x.r, 0.8f) << "the close button sits in the top-right corner";
  // Here y grows upwards, so above 850 of 960 means near the top.
  EXPECT_GT(close.y, 850);
  // The rewarded video cannot be shown while another card is up.
  AdOverlay::CloseCard(AdOverlay::CardId());

  MediationSdk::ShowRewardedVideo("");
  Frames(1);
  Frames(60);
  Shot("rewarded_countdown");
  ASSERT_TRUE(AdOverlay::Card());
  EXPECT_EQ(AdOverlay::Card()->format, "Rewarded video");
  // With the 61 frames before, this makes 361 frames, just over six seconds, which is past the
  // countdown.
  Frames(5 * 60);
  Shot("rewarded_earned");
}

TEST_F(AdPresentationTest, StripsSitAtTheBottomEdge) {
  MediationSdk::Init("k", MediationAdUnit::Banner);
  MediationSdk::LoadBanner(MediationBannerSize::Smart, MediationBannerPosition::Bottom);
  Frames(2);
  Shot("banner");
  float dp = AdOverlay::Dp();
  EXPECT_TRUE(Cream(At(270, 10)));
  EXPECT_TRUE(Cream(At(5, 10))) << "a smart banner spans the width";
  EXPECT_FALSE(Cream(At(270, 50 * dp + 5)));
  // Leaves the next banner as the sole strip, which the lookup of the first strip id below relies
  // on.
  MediationSdk::DestroyBanner();

  auto collapsible = BannerView::Create("unit", AdSize::Banner, AdPosition::Bottom);
  collapsible->LoadAd(AdRequest{{{"collapsible", "bottom"}, {"collapsible_request_id", "x"}}});
  Frames(2);
  Shot("collapsible_expanded");
  // 140 dp is inside the expanded height of 150 dp but far above the normal 50 dp.
  EXPECT_TRUE(Cream(At(270, 140 * dp)));
  EXPECT_FALSE(Cream(At(5, 10))) << "320 dp wide, centred";
  std::optional<ScreenRect> control = AdOverlay::CollapseControl(AdOverlay::StripIds().at(0));
  ASSERT_TRUE(control);
  EXPECT_LT(At(control->x + 3, control->y + 3).r, 0.4f) << "its collapse control is drawn at its top";
  collapsible->Destroy();

  auto rect = BannerView::Create("unit", AdSize::MediumRectangle, AdPosition::Bottom);
  rect->LoadAd({});
  Frames(2);
  Shot("medium_rectangle");
  // The rectangle is 250 dp high, so 240 dp is inside and 260 dp is above it.
  EXPECT_TRUE(Cream(At(270, 240 * dp)));
  EXPECT_FALSE(Cream(At(270, 260 * dp)));
  // Half of the 300 dp width is 150 dp, so 155 dp left of centre misses the rectangle and 145 dp
  // hits it.
  EXPECT_FALSE(Cream(At(270 - 155 * dp, 100 * dp)));
  EXPECT_TRUE(Cream(At(270 - 145 * dp, 100 * dp)));
}

}  // namespace
