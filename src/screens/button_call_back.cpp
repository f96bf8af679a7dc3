/*
 * Adds a click listener that owns the action passed in and hands it to PlayClick; an empty action
 * still gives the tap sound.
 */
#include "screens/button_call_back.h"

#include "platform/runtime/log.h"
#include "sound/sound_manager.h"

void ButtonCallBack::AddListener(engine::Button* b, std::function<void()> callback) {
  if (!b) {
    engine::LogError("[ButtonCallBack] no button to wire");
    return;
  }
  b->onClick.AddListener([callback = std::move(callback)] { PlayClick(callback); });
}

void ButtonCallBack::PlayClick(const std::function<void()>& callback) {
  Parlow::Sound::SoundManager::PlaySound(Parlow::Sound::SoundName::TapButton);
  if (callback) callback();
}
