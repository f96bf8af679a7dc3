#pragma once
// The settings window: a vibration switch and a sound switch, each a button whose own image shows
// its state, stored in the preferences at once; and a close button.
#include "platform/render/texture.h"
#include "platform/ui/screen_frame.h"
#include "platform/ui/widgets.h"

class SettingUI : public engine::UIWindow {
  ENGINE_COMPONENT(SettingUI)
 public:
  // Id of the tweens that every opening plays backwards.
  static constexpr const char* kTweenId = "SettingUI";

  engine::Ref<engine::Button> CloseBtn;
  engine::Ref<engine::Button> InfoBtn;
  engine::Ref<engine::Button> VibrateBtn;
  engine::Ref<engine::Button> SoundBtn;
  engine::Asset<engine::Sprite> VibrateOn;
  engine::Asset<engine::Sprite> VibrateOff;
  engine::Asset<engine::Sprite> SoundOn;
  engine::Asset<engine::Sprite> SoundOff;

  void OnOpen() override;
  void VibrateAction();
  void SoundAction();

  void OnEnable() override;

 private:
  void ShowSound(bool on);
  void ShowVibrate(bool on);
  bool wired_ = false;
};
