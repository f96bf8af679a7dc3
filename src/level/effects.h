#pragma once
// Plays every particle emitter below its object each time the object is shown, so the flag and
// explosion effects, which the level flow shows and hides again, burst at every show.
#include "platform/runtime/object.h"

class PlayOnShow : public engine::Component {
  ENGINE_COMPONENT(PlayOnShow)
 public:
  void OnEnable() override;
};
