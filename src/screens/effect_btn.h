#pragma once
// Takes the presses and releases of its button and does nothing with them.
#include "platform/runtime/object.h"
#include "platform/ui/ui_event.h"

class effectBtn : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
  ENGINE_COMPONENT(effectBtn)
 public:
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
};
