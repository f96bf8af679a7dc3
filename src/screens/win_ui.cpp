/*
 * Runs one opening of the win window, from rolling the reward to handing over to the preloaded
 * level. OnEnable wires the two buttons and builds the coin pool; InitThis then sets up each
 * opening, rolls the reward and starts the arrow, whose position LateUpdate turns into the
 * multiplied amount. A button tap enters ActionAddGold, which freezes that amount, pays, and sends
 * coins flying through Animate and CoinArrived to Continue. Two flags guard this path: Stop lets
 * one choice through and checkContinue one exit, and InitThis clears both.
 */
#include "screens/win_ui.h"

#include "core/extensions.h"
#include "core/player_prefabs.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/content.h"
#include "platform/runtime/log.h"
#include "platform/runtime/random.h"
#include "platform/runtime/transform.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_tweens.h"
#include "screens/button_call_back.h"
#include "screens/screen_ads.h"
#include "screens/screens_common.h"
#include "sound/sound_manager.h"

using engine::Tweens;
using engine::UiTweens;
using engine::Vector3;
using Parlow::Sound::SoundManager;
using Parlow::Sound::SoundName;

ENGINE_DEFINE_COMPONENT(WinUI, engine::UIWindow, tapToContinueBtn, FireworkOb, content, goldText, Arow,
                        multipletiGoldRewardBtn, multipletiGoldText, GoldCurrentUI, goldReward, multiple,
                        multipleGoldRewad, Stop, CoutShowAds, numCoinAnim, CoinAnim, PosStart, minAnimDuration,
                        maxAnimDuration, easeType, spread, checkContinue, watchAdsReward)

namespace {

constexpr const char* kLocation = "Win_Panel";
constexpr float kButtonDelay = 1.5f;
constexpr float kArrowLeftX = -300, kArrowRightX = 300;
constexpr float kArrowLowY = 454, kArrowHighY = 515;
constexpr float kArrowLeftAngle = -70, kArrowRightAngle = -110;

// The label of the first child of `t`, if any.
engine::Text* FirstChildLabel(engine::Transform& t) {
  return t.childCount() > 0 ? t.GetChild(0)->gameObject().GetComponent<engine::Text>() : nullptr;
}

void ShowGold(engine::Text* label) {
  if (label) label->SetText(std::to_string(PlayerDataPrefabs::CURRENT_GOLD()));
}

}  // namespace

// The tests run from the outer bands inward, so the first match wins. With x = -240 the first test
// fails and the second gives 3; x = 240 gives 2, x = -85 gives 5 and x = 85 gives 4.
int WinUI::MultipleAt(float x) {
  if (x < -240 || x >= 240) return 2;
  if (x < -170 || x >= 170) return 3;
  if (x < -85 || x >= 85) return 4;
  return 5;
}

void WinUI::Awake() {
  if (!instance) instance = this;
}

void WinUI::OnEnable() {
  // Enabling can happen again on a reopened window; without this guard every tap would run its
  // action twice and the pool would grow by another set of coins.
  if (wired_) return;
  wired_ = true;
  ButtonCallBack::AddListener(tapToContinueBtn.Get(), [this] { ActionAddGold(false); });
  ButtonCallBack::AddListener(multipletiGoldRewardBtn.Get(), [this] { ActionAddGold(true); });
  PrepareCoins();
}

void WinUI::PrepareCoins() {
  if (!CoinAnim || !GoldCurrentUI) {
    engine::LogError("[WinUI] no coin or no coin counter: no coin can fly");
    return;
  }
  // Coins become siblings of the counter and wait inactive in the queue until a flight takes them.
  engine::Transform* parent = GoldCurrentUI->transform().parent();
  for (int i = 0; i < numCoinAnim; i++) {
    engine::GameObject* coin = engine::Instantiate(*CoinAnim, parent);
    coin->SetActive(false);
    coinsQueue.emplace_back(coin);
  }
}

void WinUI::InitThis() {
  GamePlayManager* manager = screens::LevelManager();
  SoundManager::PlaySound(SoundName::Win);
  screens::IScreenAds::Get().ShowMREC();
  if (manager) manager->PreloadThis();
  ShowGold(GoldCurrentUI.Get());
  if (FireworkOb) Extension::Show(FireworkOb.Get());

  if (content) screens::IntroMainBlock(*content);

  if (tapToContinueBtn)
    if (engine::Text* label = FirstChildLabel(tapToContinueBtn->transform())) label->SetAlpha(0);
  if (multipletiGoldRewardBtn) {
    // A zero height keeps the button out of sight until the delayed tween stretches it to full
    // size.
    multipletiGoldRewardBtn->transform().SetLocalScale({1, 0, 1});
    engine::Ref<engine::Button> button = multipletiGoldRewardBtn;
    Extensions::StartDelayMethodRealTime(this, kButtonDelay, [button] {
      if (button) Tweens::ScaleY(button->transform(), 1, 0.5f);
    });
  }
  if (tapToContinueBtn) {
    engine::Transform& t = tapToContinueBtn->transform();
    const float y = t.localPosition().y;
    t.SetLocalScale({1, 0, 1});
    // Starts 50 units low so that the later move up by 50 ends at the original height: y = -400
    // goes to -450 and back to -400.
    t.SetLocalPosition({0, y - 50, 0});
    engine::Ref<engine::Button> button = tapToContinueBtn;
    engine::Ref<GamePlayManager> level(manager);
    // Besides the delay, the button waits for the next level to be preloaded, because Continue
    // starts that level. With no manager, or one destroyed meanwhile, the condition holds at once.
    Extensions::StartDelayMethodRealTimeExtraCondition(
        this, kButtonDelay, [level] { return !level || level->DonePreLoadLevel(); },
        [button] {
          if (!button) return;
          engine::Transform& bt = button->transform();
          Tweens::LocalMoveY(bt, bt.localPosition().y + 50, 1);
          if (engine::Text* label = FirstChildLabel(bt)) UiTweens::Fade(*label, 1, 1);
          Tweens::ScaleY(bt, 1, 0.5f);
        });
  }

  // The + 1 is what makes kMaxReward itself a possible result, as the integer range leaves out its
  // upper end.
  goldReward = engine::Random::Range(kMinReward, kMaxReward + 1);
  if (goldText) goldText->SetText(std::to_string(goldReward));

  if (Arow) {
    engine::Transform& a = *Arow;
    a.SetLocalEulerAngles({0, 0, kArrowLeftAngle});
    a.SetLocalPosition({kArrowLeftX, kArrowLowY, 0});
    // The three tweens together draw an arc: a crossing and its turn take 2 seconds, the rise 1.
    // After 1 second the arrow is at x = 0, at its top height of 515 and at -90 degrees; after 2
    // it is low again at x = 300, and then swings back.
    Tweens::LocalMoveX(a, kArrowRightX, 2).SetEase(engine::Ease::Linear).SetLoops(-1, engine::LoopType::Yoyo).SetUpdate(true);
    Tweens::LocalRotate(a, {0, 0, kArrowRightAngle}, 2)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetUpdate(true);
    Tweens::LocalMoveY(a, kArrowHighY, 1).SetEase(engine::Ease::OutCubic).SetLoops(-1, engine::LoopType::Yoyo).SetUpdate(true);
  }

  Stop = false;
  checkContinue = false;
  watchAdsReward = false;
}

// Recomputed each frame while the arrow swings: at x = 0 with a reward of 12 the label shows 60.
// Once Stop is set the last amount stays, and that is what a finished video pays.
void WinUI::LateUpdate() {
  if (Stop || !Arow) return;
  multiple = MultipleAt(Arow->localPosition().x);
  multipleGoldRewad = multiple * goldReward;
  if (multipletiGoldText) multipletiGoldText->SetText(std::to_string(multipleGoldRewad));
}

void WinUI::ActionAddGold(bool watchAds) {
  watchAdsReward = watchAds;
  if (Stop) return;
  CoutShowAds++;
  if (Arow) Tweens::Kill(Arow.Get());
  Stop = true;
  if (!watchAds) {
    // The gold is added before the coins fly, so the flight is display only; the counter label
    // catches up when a coin lands.
    PlayerDataPrefabs::AddCURRENT_GOLD(goldReward);
    Animate();
    return;
  }
  screens::IScreenAds& ads = screens::IScreenAds::Get();
  if (!ads.HaveAds()) {
    Continue();
    return;
  }
  ads.DestroyMRec();
  // The video's callbacks come later, when the window may be gone, so they hold a reference and
  // check it. Only a finished video pays; a failed or skipped one goes straight to Continue.
  engine::Ref<WinUI> self(this);
  ads.ShowRewardVideo(
      kLocation, "Multipleti_Gold_Reward_Btn",
      [self] {
        engine::LogInfo("finish video");
        if (WinUI* w = self.Get()) {
          PlayerDataPrefabs::AddCURRENT_GOLD(w->multipleGoldRewad);
          w->Animate();
        }
      },
      [self] {
        if (WinUI* w = self.Get()) w->Continue();
        engine::LogInfo("fail video");
      },
      [self] {
        engine::LogInfo("skip video");
        if (WinUI* w = self.Get()) w->Continue();
      });
}

void WinUI::Animate() {
  SoundManager::PlaySound(SoundName::EarnCoin);
  if (!GoldCurrentUI) return;
  // Each coin flies in two legs, a scatter of d / 3 and then d to the counter: d = 0.9 gives 0.3 +
  // 0.9 = 1.2 seconds. The random durations make the coins land one after another.
  for (int i = 0; i < kCoinsPerFlight; i++) {
    if (coinsQueue.empty()) continue;
    engine::Ref<engine::GameObject> ref = coinsQueue.front();
    coinsQueue.pop_front();
    engine::GameObject* coin = ref.Get();
    if (!coin) continue;
    coin->SetActive(true);
    if (PosStart) coin->transform().SetPosition(PosStart->position());
    const float rx = engine::Random::Range(-spread, spread);
    const float ry = engine::Random::Range(-spread, spread);
    const float d = engine::Random::Range(minAnimDuration, maxAnimDuration);
    engine::Ref<WinUI> self(this);
    // The scatter target is an absolute position around the origin, not an offset from PosStart.
    Tweens::Move(coin->transform(), {rx, ry, 0}, d / 3).SetEase(easeType).OnComplete([self, ref, d] {
      WinUI* w = self.Get();
      engine::GameObject* c = ref.Get();
      if (!w || !c || !w->GoldCurrentUI) return;
      Tweens::Move(c->transform(), w->GoldCurrentUI->transform().position(), d)
          .SetEase(w->easeType)
          .OnComplete([self, ref] {
            if (WinUI* win = self.Get(); win && ref) win->CoinArrived(ref.Get());
          });
    });
  }
}

// Puts the coin back into the queue for the next flight. Every landing schedules its own Continue,
// so a flight of six makes six calls; checkContinue lets the earliest through, 1.5 seconds after
// the first landing.
void WinUI::CoinArrived(engine::GameObject* coin) {
  coin->SetActive(false);
  coinsQueue.emplace_back(coin);
  ShowGold(GoldCurrentUI.Get());
  engine::Ref<WinUI> self(this);
  Extensions::StartDelayMethodRealTime(this, 1.5f, [self] {
    if (WinUI* w = self.Get()) w->Continue();
  });
}

void WinUI::Continue() {
  if (checkContinue) return;
  screens::IScreenAds& ads = screens::IScreenAds::Get();
  // Choosing the video spares the player the interstitial, even if that video failed. Otherwise
  // level 1 continues directly and level 2 onwards shows the ad first.
  if (!watchAdsReward && PlayerDataPrefabs::CURRENT_LEVEL() >= 2) {
    // Set before the ad is requested, so that calls from coins landing later cannot open a second
    // one.
    checkContinue = true;
    ads.DestroyMRec();
    engine::Ref<WinUI> self(this);
    ads.ShowInterstitialAds(kLocation, "Tap_To_Continue_Btn", [self] {
      WinUI* w = self.Get();
      if (!w) return;
      if (w->FireworkOb) Extension::Hide(w->FireworkOb.Get());
      w->Close(true);
      if (GamePlayManager* m = screens::LevelManager()) m->InitPreLoadedThis();
    });
    return;
  }
  checkContinue = true;
  if (FireworkOb) Extension::Hide(FireworkOb.Get());
  Close(true);
  ads.DestroyMRec();
  if (GamePlayManager* m = screens::LevelManager()) m->InitPreLoadedThis();
}
