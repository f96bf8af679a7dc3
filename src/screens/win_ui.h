#pragma once
// The window after a won level: a base reward of 10 to 15 coins, an arrow swinging over the 2x to 5x
// bands, a rewarded video for the multiplied reward, coins flying to the counter, and continue into
// the next level, which is preloaded while the window is open.
#include <deque>

#include "platform/tween/ease.h"
#include "platform/ui/graphic.h"
#include "platform/ui/screen_frame.h"
#include "platform/ui/widgets.h"

class WinUI : public engine::UIWindow {
  ENGINE_COMPONENT(WinUI)
 public:
  static constexpr int kMinReward = 10;
  static constexpr int kMaxReward = 15;
  static constexpr int kCoinsPerFlight = 6;

  // The first window created.
  static inline engine::Ref<WinUI> instance;

  engine::Ref<engine::Button> tapToContinueBtn;
  engine::Ref<engine::GameObject> FireworkOb;
  engine::Ref<engine::Transform> content;
  engine::Ref<engine::Text> goldText;
  engine::Ref<engine::Transform> Arow;
  engine::Ref<engine::Button> multipletiGoldRewardBtn;
  engine::Ref<engine::Text> multipletiGoldText;
  engine::Ref<engine::Text> GoldCurrentUI;
  int goldReward = 0;
  int multiple = 0;
  int multipleGoldRewad = 0;
  bool Stop = false;
  int CoutShowAds = 0;
  int numCoinAnim = 6;
  engine::Ref<engine::GameObject> CoinAnim;
  engine::Ref<engine::Transform> PosStart;
  std::deque<engine::Ref<engine::GameObject>> coinsQueue;
  float minAnimDuration = 0.6f;
  float maxAnimDuration = 1.0f;
  engine::Ease easeType = engine::Ease::OutQuad;
  float spread = 200;
  bool checkContinue = false;
  bool watchAdsReward = false;

  // The multiplier chosen by the arrow at local x `x`; each band boundary belongs to the band on
  // its right.
  static int MultipleAt(float x);

  void InitThis();
  void ActionAddGold(bool watchAds);
  void Animate();
  void Continue();
  void PrepareCoins();

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  void CoinArrived(engine::GameObject* coin);
  bool wired_ = false;
};
