#pragma once
// The window after a lost attempt: the coin balance and one retry button, which plays the same
// level again, after an interstitial from the second level on.
#include "platform/ui/graphic.h"
#include "platform/ui/screen_frame.h"
#include "platform/ui/widgets.h"

class LoseUI : public engine::UIWindow {
  ENGINE_COMPONENT(LoseUI)
 public:
  // The first window created.
  static inline engine::Ref<LoseUI> instance;

  engine::Ref<engine::GameObject> FireworkOb;
  engine::Ref<engine::Transform> content;
  engine::Ref<engine::Button> retryBtn;
  engine::Ref<engine::Text> GoldCurrentUI;

  void InitThis();
  void Retry();

  void Awake() override;
  void OnEnable() override;

 private:
  bool wired_ = false;
  // A retry is on its way (waiting for its interstitial): further presses do nothing.
  bool retrying_ = false;
};
