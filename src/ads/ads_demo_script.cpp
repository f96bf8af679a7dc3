/*
 * Forwards test buttons to the ads manager, with log lines as the outcomes of a rewarded video;
 * without a manager the buttons do nothing.
 */
#include "ads/ads_demo_script.h"

#include "ads/ads_manager.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"

ENGINE_DEFINE_COMPONENT(AdsDemoScript, engine::Component)

namespace {
AdsManager* Api() { return AdsManager::Instance(); }
}  // namespace

void AdsDemoScript::RequestInterstitial() {
  if (AdsManager* a = Api()) a->RequestInterstitial("", "");
}

void AdsDemoScript::ShowInterstitial() {
  if (AdsManager* a = Api()) a->ShowInterstitialAds("test", "", nullptr);
}

void AdsDemoScript::ShowRewardVideo() {
  AdsManager* a = Api();
  // Checked here so that a press with no video loaded stays silent; ShowRewardVideo would run the
  // fail callback instead.
  if (!a || !a->HaveAds()) return;
  a->ShowRewardVideo(
      "test", "testbutton", [] { engine::LogInfo("finish video"); }, [] { engine::LogInfo("fail video"); },
      [] { engine::LogInfo("skip video"); });
}

void AdsDemoScript::LoadBanner() {
  if (AdsManager* a = Api()) a->LoadBannerAds();
}

void AdsDemoScript::DestroyBanner() {
  if (AdsManager* a = Api()) a->DestroyBannerAds();
}
