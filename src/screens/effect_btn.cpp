/*
 * Accepts pointer presses and releases through empty handlers, leaving all state unchanged.
 */
#include "screens/effect_btn.h"

#include "platform/runtime/codecs.h"

ENGINE_DEFINE_COMPONENT(effectBtn, engine::Component)

void effectBtn::OnPointerDown(engine::PointerEventData& /*eventData*/) {}
void effectBtn::OnPointerUp(engine::PointerEventData& /*eventData*/) {}
