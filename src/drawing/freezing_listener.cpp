/*
 * Holds at most one subscription: Listen drops the old one first, and Stop clears the reference,
 * so a repeated Stop removes nothing.
 */
#include "drawing/freezing_listener.h"

#include "drawing/draw_controller.h"

namespace DrawMesh {

void FreezingListener::Listen(std::function<void(bool)> handler) {
  Stop();
  if (DrawController* controller = DrawController::Instance.Get()) {
    controller_ = controller;
    id_ = controller->OnFreezing.AddListener(std::move(handler));
  }
}

void FreezingListener::Stop() {
  if (controller_) controller_->OnFreezing.RemoveListener(id_);
  controller_ = nullptr;
}

}  // namespace DrawMesh
