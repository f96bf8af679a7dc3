#pragma once
// Removes its object after a set time of scaled game time, pausing while a stroke is drawn.
#include "drawing/freezing_listener.h"
#include "platform/runtime/object.h"

namespace DrawMesh {

class DelayDestroy : public engine::Component {
  ENGINE_COMPONENT(DelayDestroy)
 public:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void OnFreezing(bool freezing) { isFreezing = freezing; }
  void SetSurvivalTime(float survivalTime);

  float SurvivalTimer() const { return survivalTimer; }
  bool IsFreezing() const { return isFreezing; }

 private:
  float survivalTimer = 0;
  float survivalTime = 0;
  bool isFreezing = false;
  FreezingListener freezing_;
};

}  // namespace DrawMesh
