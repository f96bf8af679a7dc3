#pragma once
// Passes every value change of the slider on its object on as a float event, with the value read
// from the slider at that moment.
#include "platform/ui/ui_event.h"
#include "platform/ui/widgets.h"

// The UI toolkit's event that carries one float, as a type of the game's own.
class FloatEvent : public engine::FloatEvent {};

class SliderComponent : public engine::Component {
  ENGINE_COMPONENT(SliderComponent)
 public:
  // The slider on the same object; filled by the set-up hook (Reset) and kept with the component.
  engine::Ref<engine::Slider> _slider;
  // Set when it has listeners.
  FloatEvent action;

  void SetSliderValue(float value);
  float GetSliderValue() const;

  void Reset() override;
  void Start() override;
};
