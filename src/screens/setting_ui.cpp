/*
 * Keeps the vibration and sound switches in step with the stored preferences. Opening the window
 * draws both buttons from the preferences; a press inverts the stored value, saves it and redraws
 * the button from the new value.
 */
#include "screens/setting_ui.h"

#include "core/player_prefabs.h"
#include "platform/runtime/codecs.h"
#include "platform/tween/tween.h"
#include "screens/button_call_back.h"
#include "sound/sound_manager.h"

using Parlow::Sound::SoundManager;

ENGINE_DEFINE_COMPONENT(SettingUI, engine::UIWindow, CloseBtn, InfoBtn, VibrateBtn, SoundBtn, VibrateOn, VibrateOff,
                        SoundOn, SoundOff)

namespace {
void ShowOn(engine::Button* button, const engine::Asset<engine::Sprite>& sprite) {
  if (!button) return;
  if (engine::Image* image = button->image()) image->SetSprite(sprite.ptr);
}
}  // namespace

void SettingUI::OnEnable() {
  // Handlers are added on the first enable only; repeated ones would flip a switch twice per
  // press.
  if (wired_) return;
  wired_ = true;
  ButtonCallBack::AddListener(CloseBtn.Get(), [this] { Close(true); });
  ButtonCallBack::AddListener(VibrateBtn.Get(), [this] { VibrateAction(); });
  ButtonCallBack::AddListener(SoundBtn.Get(), [this] { SoundAction(); });
}

void SettingUI::OnOpen() {
  engine::UIWindow::OnOpen();
  engine::Tweens::PlayBackwards(kTweenId);
  ShowSound(PlayerDataPrefabs::SOUND_ON());
  ShowVibrate(PlayerDataPrefabs::VIBRATE());
}

void SettingUI::ShowSound(bool on) { ShowOn(SoundBtn.Get(), on ? SoundOn : SoundOff); }
void SettingUI::ShowVibrate(bool on) { ShowOn(VibrateBtn.Get(), on ? VibrateOn : VibrateOff); }

void SettingUI::VibrateAction() {
  const bool on = !PlayerDataPrefabs::VIBRATE();
  PlayerDataPrefabs::SetVIBRATE(on);
  ShowVibrate(on);
}

void SettingUI::SoundAction() {
  // The sound preference alone decides the new state, and music follows it: with sound on and
  // music off, a press turns both off.
  const bool on = !PlayerDataPrefabs::SOUND_ON();
  PlayerDataPrefabs::SetSOUND_ON(on);
  PlayerDataPrefabs::SetMUSIC_ON(on);
  ShowSound(on);
  // Saving the preferences is followed by setting both volumes here, so the change is heard
  // without reopening anything.
  SoundManager::SetGlobalSoundsVolume(on ? 1.0f : 0.0f);
  SoundManager::SetGlobalMusicVolume(on ? 1.0f : 0.0f);
}
