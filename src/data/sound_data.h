#pragma once
// The sound table: each sound name with its clip, channel and playback settings.
#include <string>
#include <vector>

#include "data/audio_type.h"
#include "platform/runtime/content.h"
#include "platform/runtime/reflection.h"
#include "data/sound_name.h"

namespace engine {
class AudioClip;
}

// One playable sound. loop, persist and the fade times matter only for music; the other channels
// use clip and volume.
struct SoundElement {
  Parlow::Sound::SoundName soundName = Parlow::Sound::SoundName::Accident;
  Parlow::Sound::AudioType audioType = Parlow::Sound::AudioType::Music;
  engine::Asset<engine::AudioClip> clip;  // "asset:Sounds/<name>"; none when unset
  float volume = 1.0f;
  bool loop = false;
  bool persist = false;
  float fadeInSeconds = 0.0f;
  float fadeOutSeconds = 0.0f;

  ENGINE_REFLECT(SoundElement)
};

// Data asset "Configuration/SoundData": one entry per sound name; the sound manager takes the first
// entry whose soundName matches.
struct SoundData {
  std::vector<SoundElement> soundElements;

  ENGINE_REFLECT(SoundData)
};
