/*
 * Runs the window of a lost attempt from its intro to the restart of the level. InitThis fills and
 * animates the window and holds the retry button back for a moment. Retry then closes the window
 * and restarts the level, on the first level at once and later from the interstitial's callback.
 */
#include "screens/lose_ui.h"

#include "core/extensions.h"
#include "core/player_prefabs.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/transform.h"
#include "platform/tween/tween.h"
#include "screens/button_call_back.h"
#include "screens/screen_ads.h"
#include "screens/screens_common.h"
#include "sound/sound_manager.h"

using Parlow::Sound::SoundManager;
using Parlow::Sound::SoundName;

ENGINE_DEFINE_COMPONENT(LoseUI, engine::UIWindow, FireworkOb, content, retryBtn, GoldCurrentUI)

void LoseUI::Awake() {
  if (!instance) instance = this;
}

void LoseUI::OnEnable() {
  if (wired_) return;
  wired_ = true;
  ButtonCallBack::AddListener(retryBtn.Get(), [this] { Retry(); });
}

void LoseUI::InitThis() {
  // Retry leaves the flag set, so a window shown again would ignore its button without this reset.
  retrying_ = false;
  SoundManager::PlaySound(SoundName::Win);
  screens::IScreenAds::Get().ShowMREC();
  if (GoldCurrentUI) GoldCurrentUI->SetText(std::to_string(PlayerDataPrefabs::CURRENT_GOLD()));
  if (content) screens::IntroMainBlock(*content);
  if (retryBtn) {
    // Flat at first: the button starts growing after 1.5 s and needs another 0.5 s to reach full
    // height.
    retryBtn->transform().SetLocalScale({1, 0, 1});
    engine::Ref<engine::Button> button = retryBtn;
    Extensions::StartDelayMethodRealTime(this, 1.5f, [button] {
      if (button) engine::Tweens::ScaleY(button->transform(), 1, 0.5f);
    });
  }
}

void LoseUI::Retry() {
  if (retrying_) return;
  // Set before the ad is requested, so a second press cannot request another ad or restart the
  // level twice.
  retrying_ = true;
  screens::IScreenAds& ads = screens::IScreenAds::Get();
  // The first level is stored as 0 and restarts with no interstitial.
  if (PlayerDataPrefabs::CURRENT_LEVEL() <= 0) {
    Close(true);
    ads.DestroyMRec();
    if (GamePlayManager* m = screens::LevelManager()) m->InitThis();
    return;
  }
  ads.DestroyMRec();
  engine::Ref<LoseUI> self(this);
  // With no ad manager this callback runs inside the call itself. The level restarts even if the
  // window is gone by then.
  ads.ShowInterstitialAds("Lose_Panel", "Retry", [self] {
    if (LoseUI* w = self.Get()) w->Close(true);
    if (GamePlayManager* m = screens::LevelManager()) m->InitThis();
  });
}
