/*
 * Runs the loading scene as one coroutine started by Start, so each step can wait without blocking
 * frames. LoadResource suspends until consentChecked is true, which comes either from the stored
 * answer or from the consent form's callback; tracking and ads are started only after that. One
 * frame later it looks up the player record, fills in a new one and hands over to
 * DoLoadTargetLevelAsync. That coroutine holds the new scene back with allowSceneActivation, and
 * the finish action passed to ShowAppOpenAds releases it.
 */
#include "startup/scene_load_data.h"

#include <chrono>

#include "ads/ads_manager.h"
#include "ads/advertisement_manager.h"
#include "ads/advertisement_service.h"
#include "ads/cmp_manager.h"
#include "analytics/base_tracking.h"
#include "analytics/remote_config_handler.h"
#include "core/game_manager.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "platform/sdk/consent_platform.h"
#include "platform/sdk/social_sdk.h"
#include "platform/store/scrambled_store.h"

ENGINE_DEFINE_COMPONENT(SceneLoadData, engine::Component, loadingSlider)

using engine::sdk::MediationConsent;
using engine::sdk::SocialSdk;

void SceneLoadData::Start() { StartCoroutine(LoadResource()); }

engine::Routine SceneLoadData::LoadResource() {
  consentChecked = false;
  if (engine::ObscuredPrefs::HasKey(kConsentKey)) {
    MediationConsent::SetHasUserConsent(engine::ObscuredPrefs::GetBool(kConsentKey, false));
    consentChecked = true;
  } else {
    // The answer may come after this component is gone; it still stores and passes the flag on.
    // Only a choice the player made is stored: after an error consent is asked again at the next
    // start, and ads go without personalisation meanwhile.
    engine::Ref<SceneLoadData> self(this);
    VantorCMP::CMPManager::ShowConsentForm([self](std::optional<bool> consent) {
      if (consent) engine::ObscuredPrefs::SetBool(kConsentKey, *consent);
      MediationConsent::SetHasUserConsent(consent.value_or(false));
      if (SceneLoadData* s = self.Get()) s->consentChecked = true;
    });
  }
  engine::WaitUntil consentKnown{[this] { return consentChecked; }};
  co_await consentKnown;

  GameManager::Instance();
  if (BaseTracking* tracking = BaseTracking::Instance()) tracking->Init();
  if (GameManager* gm = GameManager::Instance()) gm->LoadPlayerCreated();
  if (AdvertisementManager* ads = AdvertisementManager::Instance()) {
    ads->Init();
    ads->LoadAds();
  }
  if (AdsManager* api = AdsManager::Instance()) api->Init();

  if (SocialSdk::IsInitialized()) {
    SocialSdk::ActivateApp();
  } else {
    engine::Ref<SceneLoadData> self(this);
    // Either callback can arrive after this component is gone. Get() then gives null and the
    // effect is applied directly, so a late hide or show still changes the time scale.
    SocialSdk::Init(
        [self] {
          if (SceneLoadData* s = self.Get()) s->InitCallback();
          else if (SocialSdk::IsInitialized()) SocialSdk::ActivateApp();
        },
        [self](bool isGameShown) {
          if (SceneLoadData* s = self.Get()) s->OnHideGame(isGameShown);
          else engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
        });
  }

  co_await engine::NextFrame{};

  // Both pointers are raw, so they are fetched after the frame's wait and used before the next
  // suspension.
  GameManager* gm = GameManager::Instance();
  DataCreatePlayer* record = gm ? gm->dataCreatePlayer.get() : nullptr;
  RemoteConfigHandler::CheckApp();
  // A timestamp of 0 or less marks a record not yet set up. Storing the current time in seconds
  // closes this branch for later starts, so 0 and 11 are not appended to the bought lists twice.
  if (record && record->createdTimestamp <= 0) {
    using namespace std::chrono;
    record->SetCreatedTimestamp(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    record->inventoryNew.skinBought.push_back(0);
    record->currentSkinSelected = 0;
    record->inventoryNew.trailBought.push_back(11);
    record->currentTrailSelected = 11;
  }
  StartCoroutine(DoLoadTargetLevelAsync("GamePlay"));
}

engine::Routine SceneLoadData::DoLoadTargetLevelAsync(std::string sceneName) {
  asyncLoad_ = engine::SceneManager::LoadSceneAsync(sceneName);
  asyncLoad_->allowSceneActivation = false;
  currentTime_ = 0;
  while (true) {
    if (asyncLoad_->isDone() || !(currentTime_ < minLoadTime)) {
      co_await engine::NextFrame{};
      co_return;
    }
    if (engine::Image* bar = loadingSlider.Get()) bar->SetFillAmount(asyncLoad_->progress());
    // Counts passes, not measured time: 1.0 at 0.01 a pass is about 100 passes, and waits that
    // overrun 0.01 s make the whole last longer.
    currentTime_ += 0.01f;
    if (currentTime_ >= minLoadTime) {
      if (!onFinish_) {
        // The action holds the load weakly, so a run after the operation was released only
        // subscribes. Subscribing here keeps the app-open ads shown on return to the foreground
        // off until this first attempt has ended.
        std::weak_ptr<engine::AsyncOperation> op = asyncLoad_;
        onFinish_ = [op] {
          if (auto load = op.lock()) load->allowSceneActivation = true;
          AdvertisementService::SubscribeStateChanged();
        };
      }
      if (AdsManager* api = AdsManager::Instance()) api->ShowAppOpenAds(onFinish_);
    }
    co_await engine::WaitForSeconds{0.01f};
  }
}

void SceneLoadData::LoadSceneGamePlay() { StartCoroutine(DoLoadTargetLevelAsync("GamePlay")); }

void SceneLoadData::InitCallback() {
  if (SocialSdk::IsInitialized()) SocialSdk::ActivateApp();
  else engine::LogError("Failed to initialise the social network SDK");
}

void SceneLoadData::OnHideGame(bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }
