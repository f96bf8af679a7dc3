#pragma once
// Interactive widgets: button, slider, text input field.
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace engine {

// Clicked by a press and release over it. Cannot be pressed while inactive, not interactable, under a
// non-interactable group, or scaled to nothing.
class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
  ENGINE_COMPONENT(Button)
 public:
  bool interactable = true;
  UiEvent<> onClick;

  // The image on the button's own object (its sprite can be swapped).
  Image* image() const { return GetComponent<Image>(); }
  bool pressed() const { return pressed_; }
  // Clicks as a press and release would, when it can be pressed.
  void Press();

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnDisable() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

// A value between minValue and maxValue set by pressing or dragging along the slider's width.
class Slider : public Component, public IPointerDownHandler, public IDragHandler {
  ENGINE_COMPONENT(Slider)
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  Ref<RectTransform> fillRect;    // stretched from the left to the value
  Ref<RectTransform> handleRect;  // placed at the value
  FloatEvent onValueChanged;

  float value = 0;  // read it freely; set it through SetValue

  float normalizedValue() const;
  // Clamps (and rounds with wholeNumbers); the event runs when the value changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);

  void Start() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 private:
  void SetFromPointer(const PointerEventData& e);
  void UpdateVisuals();
  float Clamp(float v) const;
};

// A single line of text entered by the player; shown through its text component.
class InputField : public Component, public IPointerClickHandler {
  ENGINE_COMPONENT(InputField)
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;  // shown while the text is empty
  int characterLimit = 0;    // 0: no limit
  bool interactable = true;
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  void SetText(std::string t);
  bool isFocused() const { return focused_; }
  // Keyboard input while focused (the UI system feeds typed text and editing keys).
  void AppendText(const std::string& typed);
  void Backspace();
  void Submit();
  void Deactivate();

  void Start() override { Refresh(); }
  void OnPointerClick(PointerEventData& e) override;
  void OnDisable() override;

 private:
  void Refresh();
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
