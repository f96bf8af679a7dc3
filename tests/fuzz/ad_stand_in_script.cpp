// The ad and consent stand-ins read their behaviour from the SDK script file: any text must be
// taken (or refused as a whole) and then drive loads, shows, banners and the consent form without a
// crash, whatever its values say.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/runtime/json_text.h"
#include "platform/runtime/runtime.h"
#include "platform/sdk/consent_platform.h"
#include "platform/sdk/mediation_sdk.h"
#include "platform/sdk/mobile_ads_sdk.h"
#include "platform/sdk/sdk_script.h"
#include "platform/sdk/stand_in.h"
#include "quiet_log.h"

using namespace engine::sdk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::QuietLog();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Runtime::Get().Reset();
  engine::Json script = engine::ParseJsonText(text);
  if (script.is_discarded()) return 0;
  SdkScript::Set(script);
  if (script.is_object())
    for (const char* format : {"interstitial", "rewarded", "banner", "appOpen", "mrec"})
      if (auto it = script.find(format); it != script.end()) (void)ParseFormatScript(*it, FormatScript{});

  for (auto u : {MediationAdUnit::Interstitial, MediationAdUnit::RewardedVideo, MediationAdUnit::Banner})
    MediationSdk::Init("key", u);
  MediationSdk::LoadInterstitial();
  MediationSdk::LoadRewardedVideo();
  MediationSdk::LoadBanner(MediationBannerSize::Smart, MediationBannerPosition::Bottom);
  std::shared_ptr<AppOpenAd> ad;
  AppOpenAd::Load("unit", ScreenOrientation::Portrait, {}, [&](std::shared_ptr<AppOpenAd> a, auto) { ad = a; });
  auto view = BannerView::Create("unit", AdSize::Banner, AdPosition::Bottom);
  view->LoadAd(AdRequest{{{"collapsible_request_id", "x"}}});
  ConsentPlatform::RequestConsentInfoUpdate(false, nullptr);
  ConsentPlatform::LoadAndShowForm(nullptr);
  for (int i = 0; i < 8; ++i) {
    engine::Runtime::Get().Step(1.0 / 60);
    if (i == 2) {
      MediationSdk::ShowInterstitial("p");
      MediationSdk::ShowRewardedVideo("p");
      if (ad) ad->Show();
    }
    SdkCallbacks::ReleaseManual();
  }
  view.reset();
  engine::Runtime::Get().Reset();
  return 0;
}
