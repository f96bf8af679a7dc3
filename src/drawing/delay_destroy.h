#pragma once
// Removes its object after a set time of scaled game time, pausing while a stroke is drawn.
#include "platform/runtime/object.h"

namespace DrawMesh {

class DrawController;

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
  engine::Ref<DrawController> subscribedTo_;
  int listener_ = 0;
};

}  // namespace DrawMesh
