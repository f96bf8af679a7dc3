#include "ads/advertisement_service.h"

#include "core/utility_game.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"

ENGINE_DEFINE_COMPONENT(AdvertisementManager, SingletonMonoDontDestroy<AdvertisementManager>)
ENGINE_DEFINE_COMPONENT(AdvertisementService, AdvertisementManager)

namespace {
bool g_subscribed = false;
const bool kResetRegistered = (engine::Runtime::Get().AddResetHook([] { g_subscribed = false; }), true);
}  // namespace

void AdvertisementService::LoadAds() { _isInit = true; }

void AdvertisementService::ShowAppOpenAds(std::function<void()> onFinish) {
  // No app-open ad can be shown: the finish action runs at once.
  engine::LogInfo("OnAdFinished");
  UtilityGame::UnPauseGame();
  if (onFinish) onFinish();
}

void AdvertisementService::SubscribeStateChanged() { g_subscribed = true; }
bool AdvertisementService::IsSubscribedToStateChanges() { return g_subscribed; }
