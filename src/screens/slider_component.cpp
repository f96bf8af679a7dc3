/*
 * Forwards slider changes to its own event once Start has run; without a slider, setting does
 * nothing and reading gives 0.
 */
#include "screens/slider_component.h"

#include "platform/runtime/codecs.h"

ENGINE_DEFINE_COMPONENT(SliderComponent, engine::Component, _slider)

void SliderComponent::Reset() { _slider = GetComponent<engine::Slider>(); }

void SliderComponent::Start() {
  if (!_slider) return;
  engine::Ref<SliderComponent> self(this);
  // Captures a checked reference instead of `this`, so a change arriving after the component is
  // gone is dropped.
  _slider->onValueChanged.AddListener([self](float) {
    SliderComponent* c = self.Get();
    if (!c || !c->_slider || c->action.listenerCount() == 0) return;
    c->action.Invoke(c->_slider->value);
  });
}

void SliderComponent::SetSliderValue(float value) {
  if (_slider) _slider->SetValue(value);
}

float SliderComponent::GetSliderValue() const { return _slider ? _slider->value : 0.0f; }
