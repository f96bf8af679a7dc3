/*
 * Adds up scaled frame time and destroys the object once the survival time is reached; freezing
 * events received between Start and OnDestroy hold the count.
 */
#include "drawing/delay_destroy.h"

#include "drawing/draw_controller.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/time.h"

namespace DrawMesh {

ENGINE_DEFINE_COMPONENT(DelayDestroy, engine::Component)

void DelayDestroy::Start() {
  freezing_.Listen([this](bool freezing) { OnFreezing(freezing); });
}

void DelayDestroy::OnDestroy() { freezing_.Stop(); }

void DelayDestroy::SetSurvivalTime(float time) {
  survivalTime = time;
  survivalTimer = 0;
}

void DelayDestroy::Update() {
  if (isFreezing) return;
  survivalTimer += engine::Time::deltaTime();
  // Until SetSurvivalTime is called the limit is 0.
  if (survivalTimer >= survivalTime) engine::Destroy(&gameObject());
}

}  // namespace DrawMesh
