#pragma once
// The game's sound ids, played through the sound manager.
#include "platform/runtime/reflection.h"

namespace Parlow::Sound {

enum class SoundName : int32_t {
  Accident = 0,
  Draw = 1,
  EarnCoin = 2,
  Explosion = 3,
  Flag = 4,
  Piston = 5,
  Retry = 6,
  TapButton = 7,
  Win = 8,
  BikeIdle = 9,
  BikeMove = 10,
};

}  // namespace Parlow::Sound

ENGINE_ENUM(Parlow::Sound::SoundName, Accident, Draw, EarnCoin, Explosion, Flag, Piston, Retry, TapButton,
            Win, BikeIdle, BikeMove)
