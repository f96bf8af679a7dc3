#include "drawing/delay_destroy.h"

#include "drawing/draw_controller.h"
#include "platform/runtime/time.h"

namespace DrawMesh {

ENGINE_DEFINE_COMPONENT(DelayDestroy, engine::Component)

void DelayDestroy::Start() {
  if (DrawController* controller = DrawController::Instance.Get()) {
    subscribedTo_ = controller;
    listener_ = controller->OnFreezing.AddListener([this](bool freezing) { OnFreezing(freezing); });
  }
}

void DelayDestroy::OnDestroy() {
  if (subscribedTo_) subscribedTo_->OnFreezing.RemoveListener(listener_);
  subscribedTo_ = nullptr;
}

void DelayDestroy::SetSurvivalTime(float time) {
  survivalTime = time;
  survivalTimer = 0;
}

void DelayDestroy::Update() {
  if (isFreezing) return;
  survivalTimer += engine::Time::deltaTime();
  if (survivalTimer >= survivalTime) engine::Destroy(&gameObject());
}

}  // namespace DrawMesh
