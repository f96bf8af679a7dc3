/*
 * Turns presses on the play panel into calls on the level manager, the ad interface and the window
 * frame. OnEnable() connects the buttons to their handlers; replay, skip and hint first test
 * AttemptEnding(), so a press during a win or a loss changes nothing. Replay and shop request an
 * interstitial and go on without waiting for it, while skip and hint act in the callback of a
 * finished rewarded video.
 */
#include "screens/game_play_ui.h"

#include "core/extensions.h"
#include "core/player_prefabs.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/transform.h"
#include "platform/tween/tween.h"
#include "screens/button_call_back.h"
#include "screens/screen_ads.h"
#include "screens/screen_ids.h"
#include "screens/screens_common.h"
#include "sound/sound_manager.h"

using Parlow::Sound::SoundManager;
using Parlow::Sound::SoundName;

ENGINE_DEFINE_COMPONENT(GamePlayUI, engine::UIPanel, settingBtn, replayBtn, shopBtn, levelUI, SkipLevelBtn, HintBtn)

namespace {
constexpr const char* kLocation = "Game_Play_UI";
}  // namespace

void GamePlayUI::Awake() {
  if (!instance) instance = this;
}

void GamePlayUI::OnEnable() {
  // The panel can be enabled many times; a second set of listeners would run each handler twice
  // per press.
  if (wired_) return;
  wired_ = true;
  ButtonCallBack::AddListener(settingBtn.Get(), [this] { setting(); });
  if (replayBtn) replayBtn->onClick.AddListener([this] { resetLevel(); });
  ButtonCallBack::AddListener(SkipLevelBtn.Get(), [this] { SkipLevel(); });
  ButtonCallBack::AddListener(HintBtn.Get(), [this] { ShowHint(); });
  ButtonCallBack::AddListener(shopBtn.Get(), [this] { OpenShopWindow(); });
}

void GamePlayUI::InitThis(int level) {
  if (levelUI) {
    levelUI->SetText("Level " + std::to_string(level));
    // The object shown is the label's parent, the same one HideUI() hides, so a level load brings
    // the bar back.
    if (engine::Transform* bar = levelUI->transform().parent()) Extension::Show(&bar->gameObject());
  }
  if (HintBtn) {
    GamePlayManager* m = screens::LevelManager();
    // Hidden only on the level equal to levelShowHint; without a manager the button is shown. This
    // also brings back a button that ShowHint() hid.
    const bool hintShown = m && PlayerDataPrefabs::CURRENT_LEVEL() == m->levelShowHint;
    HintBtn->gameObject().SetActive(!hintShown);
  }
}

void GamePlayUI::HideUI() {
  if (!levelUI) return;
  if (engine::Transform* bar = levelUI->transform().parent()) Extension::Hide(&bar->gameObject());
}

void GamePlayUI::SlideShopButton(float x) {
  engine::Transform& t = shopBtn->transform();
  // A slide still running gives way to the new one.
  engine::Tweens::Kill(&t);
  // From the anchor at the left edge, which follows the window's shape.
  engine::Ref<engine::RectTransform> r(shopBtn->GetComponent<engine::RectTransform>());
  if (!r) return;
  // The start value is read from the button, so an interrupted slide continues from where it
  // stands. Both lambdas test their Ref because the button may be destroyed during the slide. The
  // target set on the tween is what Kill() above finds it by.
  engine::Tweens::To([r] { return r ? r->GetAnchoredPosition().x : 0.0f; },
                     [r](float v) {
                       if (r) r->SetAnchoredPosition({v, r->GetAnchoredPosition().y});
                     },
                     FromLeftEdge(x), kShopSlideSeconds)
      .SetTarget(&t);
}

void GamePlayUI::ShowShopButton() {
  if (!shopBtn) return;
  Extension::Show(shopBtn.Get());
  SlideShopButton(kShopShownX);
}

void GamePlayUI::HideShopButton() {
  if (shopBtn) SlideShopButton(kShopHiddenX);
}

void GamePlayUI::setting() {
  if (engine::UIFrame* f = screens::ScreenFrame()) f->OpenWindow(ScreenIds::SettingUI);
}

void GamePlayUI::resetLevel() {
  if (screens::AttemptEnding()) return;
  SoundManager::PlaySound(SoundName::Retry);
  // The stored level counts from 0, so the first level restarts without an ad request. With no
  // callback passed, InitThis() below does not wait for the ad.
  if (PlayerDataPrefabs::CURRENT_LEVEL() >= 1)
    screens::IScreenAds::Get().ShowInterstitialAds(kLocation, "replay_Btn", nullptr);
  if (GamePlayManager* m = screens::LevelManager()) m->InitThis();
}

void GamePlayUI::SkipLevel() {
  if (screens::AttemptEnding()) return;
  screens::IScreenAds& ads = screens::IScreenAds::Get();
  if (!ads.HaveAds()) return;
  ads.ShowRewardVideo(
      kLocation, "Skip_Level_Btn",
      [] {
        engine::LogInfo("finish video");
        // The attempt may have ended while the video played: a win raises the level by itself.
        if (screens::AttemptEnding()) return;
        GamePlayManager* m = screens::LevelManager();
        if (!m) return;
        int32_t next = PlayerDataPrefabs::CURRENT_LEVEL() + 1;
        // With LevelMax 20, a skip on 19 gives 20, and a skip on 20 gives 21, cut back to 20, so
        // the last level starts again.
        if (next > m->LevelMax) next = m->LevelMax;
        PlayerDataPrefabs::SetCURRENT_LEVEL(next);
        m->InitThis();
      },
      [] { engine::LogInfo("fail video"); }, [] { engine::LogInfo("skip video"); });
}

void GamePlayUI::ShowHint() {
  if (screens::AttemptEnding()) return;
  screens::IScreenAds& ads = screens::IScreenAds::Get();
  if (!ads.HaveAds()) return;
  // The panel may be gone when the video ends, so the callback tests this Ref; the level's hint is
  // shown either way.
  engine::Ref<GamePlayUI> self(this);
  ads.ShowRewardVideo(
      kLocation, "Hint_Btn",
      [self] {
        engine::LogInfo("finish video");
        if (GamePlayUI* hud = self.Get(); hud && hud->HintBtn) Extension::Hide(hud->HintBtn.Get());
        if (GamePlayManager* m = screens::LevelManager()) m->ShowHintLevel();
      },
      [] { engine::LogInfo("fail video"); }, [] { engine::LogInfo("skip video"); });
}

void GamePlayUI::OpenShopWindow() {
  screens::IScreenAds::Get().ShowInterstitialAds(kLocation, "Shop_Btn", nullptr);
  if (engine::UIFrame* f = screens::ScreenFrame()) f->OpenWindow(ScreenIds::ShopWindow);
}
