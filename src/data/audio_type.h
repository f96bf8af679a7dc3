#pragma once
// The type of a sound-table row and of an audio channel. The channel class names it as its own
// nested type (Audio::AudioType).
#include <cstdint>

#include "platform/runtime/reflection.h"

namespace Parlow::Sound {

enum class AudioType : int32_t {
  Music = 0,
  Sound = 1,
  UISound = 2,
};

}  // namespace Parlow::Sound

ENGINE_ENUM(Parlow::Sound::AudioType, Music, Sound, UISound)
