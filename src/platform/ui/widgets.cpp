/*
 * Turns pointer and keyboard input into widget state and events. Pointer handlers first test the
 * widget's own flag and the canvas groups above it, then click, move the slider or take focus.
 * Slider and input field send each change through one setter, which limits the value, refreshes
 * the visuals and raises the event only on a real difference. An input field keeps its own focus
 * flag and tells the UI system when it gains or loses focus.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/codecs.h"
#include "platform/runtime/transform.h"
#include "platform/ui/ui_system.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Button, Component, interactable)
ENGINE_DEFINE_COMPONENT(Slider, Component, minValue, maxValue, wholeNumbers, interactable, fillRect, handleRect, value)
ENGINE_DEFINE_COMPONENT(InputField, Component, textComponent, placeholder, characterLimit, interactable)

namespace {
// Interactable flag of the widget and of every group above it.
bool GroupsAllow(const Component& c) {
  // The walk starts at the widget's own object and goes up to the root. A disabled group does not
  // block.
  for (const Transform* t = &c.transform(); t; t = t->parent())
    if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
  return true;
}
}  // namespace

// ---- Button

void Button::Press() {
  if (!isActiveAndEnabled() || !interactable || !GroupsAllow(*this)) return;
  Vector3 s = transform().lossyScale();
  if (s.x == 0 || s.y == 0) return;
  onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData&) { pressed_ = interactable && GroupsAllow(*this); }
void Button::OnPointerUp(PointerEventData&) { pressed_ = false; }
// Tests the flags again, since they can change between the press and the release.
void Button::OnPointerClick(PointerEventData&) {
  if (interactable && GroupsAllow(*this)) onClick.Invoke();
}

// ---- Slider

float Slider::Clamp(float v) const {
  // Ordered first because std::clamp needs low <= high; a slider set up from 10 to 0 is clamped to
  // 0..10.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  // Equal bounds would divide by zero below.
  if (maxValue == minValue) return 0;
  // Also works for a reversed range: from 10 to 0, value 4 gives (4 - 10) / (0 - 10) = 0.6.
  return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValueWithoutNotify(float v) {
  value = Clamp(v);
  UpdateVisuals();
}

// Compares after clamping, so asking for 12 on a 0..10 slider already at 10 raises no event.
void Slider::SetValue(float v) {
  float before = value;
  SetValueWithoutNotify(v);
  if (value != before) onValueChanged.Invoke(value);
}

void Slider::Start() { SetValueWithoutNotify(value); }

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  if (RectTransform* f = fillRect.Get()) {
    // Only the x anchors follow the value; the vertical ones keep their layout.
    f->anchorMin = {0, f->anchorMin.y};
    f->anchorMax = {n, f->anchorMax.y};
  }
  if (RectTransform* h = handleRect.Get()) {
    h->anchorMin = {n, h->anchorMin.y};
    h->anchorMax = {n, h->anchorMax.y};
  }
}

void Slider::SetFromPointer(const PointerEventData& e) {
  if (!interactable || !GroupsAllow(*this)) return;
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  Vector2 c = ScreenToCanvas(e.position);
  Matrix3 m = rt->toCanvas();
  // A rect scaled to nothing has no inverse, so the press cannot be mapped onto it.
  if (std::fabs(glm::determinant(m)) < 1e-9f) return;
  Vector3 local = glm::inverse(m) * Vector3(c, 1);
  float w = rt->rectMax().x - rt->rectMin().x;
  if (w <= 0) return;
  float t = std::clamp((local.x - rt->rectMin().x) / w, 0.0f, 1.0f);
  // Halfway along a 0..5 slider gives 2.5, which SetValue turns into 3 with wholeNumbers.
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(PointerEventData& e) { SetFromPointer(e); }
void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e); }

// ---- Input field

void InputField::SetText(std::string t) {
  if (characterLimit > 0 && static_cast<int>(t.size()) > characterLimit) t.resize(characterLimit);
  // Compared after the cut to the limit, so typing into a full field raises no event.
  if (t == text_) {
    Refresh();
    return;
  }
  text_ = std::move(t);
  Refresh();
  onValueChanged.Invoke(text_);
}

void InputField::AppendText(const std::string& typed) {
  if (!interactable) return;
  SetText(text_ + typed);
}

void InputField::Backspace() {
  if (!interactable || text_.empty()) return;
  // Edits a copy, because SetText detects the change by comparing with text_.
  std::string t = text_;
  // Drop one UTF-8 character.
  size_t i = t.size() - 1;
  while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) i--;
  // In "aé" the last character has two bytes: i steps back from 2 to 1 and both go, leaving "a".
  t.erase(i);
  SetText(std::move(t));
}

// The event runs before focus is dropped, so its listeners still see the field as focused.
void InputField::Submit() {
  onEndEdit.Invoke(text_);
  Deactivate();
}

void InputField::Deactivate() {
  bool was = focused_;
  // Cleared before SetFocus, so a nested Deactivate would find false and stop there.
  focused_ = false;
  if (was) UiSystem::Get().SetFocus(nullptr);
}

void InputField::OnPointerClick(PointerEventData&) {
  if (!interactable || !GroupsAllow(*this)) return;
  focused_ = true;
  UiSystem::Get().SetFocus(this);
}

void InputField::OnDisable() {
  if (focused_) Deactivate();
}

void InputField::Refresh() {
  if (Text* t = textComponent.Get()) t->text = text_;
  if (Graphic* p = placeholder.Get()) p->gameObject().SetActive(text_.empty());
}

}  // namespace engine
