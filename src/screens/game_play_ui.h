#pragma once
// The panel shown during play: the one-based level number and the settings, replay, skip, hint and
// shop buttons. The level flow fills it at every level load and hides its bar when an attempt ends;
// the shop button slides in when a level is in place and out when the bike starts to drive.
#include "platform/ui/element.h"
#include "platform/ui/graphic.h"
#include "platform/ui/screen_frame.h"
#include "platform/ui/widgets.h"

class GamePlayUI : public engine::UIPanel {
  ENGINE_COMPONENT(GamePlayUI)
 public:
  // Shop button slide targets: its local x on the 9:16 canvas, from the canvas centre. The button is
  // anchored at the left edge and slides to the same places measured from there, so that in any
  // window shape the shown button sits at the edge and the hidden one is off screen.
  static constexpr float kShopShownX = -455.5f;
  static constexpr float kShopHiddenX = -788.0f;
  static constexpr float kShopSlideSeconds = 1.0f;
  static constexpr float FromLeftEdge(float x) { return x + engine::Canvas::kReferenceWidth / 2; }

  // The first HUD created.
  static inline engine::Ref<GamePlayUI> instance;

  engine::Ref<engine::Button> settingBtn;
  engine::Ref<engine::Button> replayBtn;
  engine::Ref<engine::Button> shopBtn;
  // "Level " and the number; its parent object is the HUD bar.
  engine::Ref<engine::Text> levelUI;
  engine::Ref<engine::Button> SkipLevelBtn;
  engine::Ref<engine::Button> HintBtn;

  // `level` is the one-based level number.
  void InitThis(int level);
  void HideUI();
  void ShowShopButton();
  void HideShopButton();
  void setting();
  void resetLevel();
  void SkipLevel();
  void ShowHint();
  void OpenShopWindow();

  void Awake() override;
  void OnEnable() override;

 private:
  void SlideShopButton(float x);
  bool wired_ = false;
};
