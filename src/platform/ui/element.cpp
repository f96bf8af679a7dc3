/*
 * Sizes and places UI rects inside their parents and converts between canvas units and screen
 * pixels. A layout pass gives each rect its parent's bounds and caches the results, which the
 * position, size and hit-test calls then work from. Both conversions use one scale factor taken
 * from the screen size, with the canvas centre as origin.
 */
#include "platform/ui/element.h"

#include <algorithm>
#include <cmath>

#include "platform/render/screen.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/math.h"
#include "platform/runtime/transform.h"
#include "platform/ui/ui_system.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(RectTransform, Component, anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition)
ENGINE_DEFINE_COMPONENT(Canvas, Component, sortingOrder, renderMode)
ENGINE_DEFINE_COMPONENT(CanvasGroup, Component, alpha, interactable, blocksRaycasts)
ENGINE_DEFINE_COMPONENT(RectMask, Component)

namespace {
// The point offsets are measured from: the pivot's fraction of the way between the anchors. With
// both anchors at 1 in a parent spanning -540 to 540 it is 540, whatever the pivot.
Vector2 AnchorRef(Vector2 pmin, Vector2 pmax, const RectTransform& r) {
  Vector2 span = pmax - pmin;
  Vector2 a0 = pmin + r.anchorMin * span;
  Vector2 a1 = pmin + r.anchorMax * span;
  return a0 + (a1 - a0) * r.pivot;
}
}  // namespace

void RectTransform::LayoutFromParent(Vector2 pmin, Vector2 pmax) {
  Vector2 span = pmax - pmin;
  // Anchors 0 and 1 across a parent 1080 wide with sizeDelta -40 give 1040; equal anchors leave
  // sizeDelta alone.
  size_ = (anchorMax - anchorMin) * span + sizeDelta;
  parentSize_ = span;

  Vector2 ref = AnchorRef(pmin, pmax, *this);
  const Transform* parent = transform().parent();
  Vector2 shift(0);
  // A pending placement is used up here, so the next layout does not overwrite later moves of the
  // Transform. Only x is tested for being unset.
  if (anchoredPosition.x != kUnset) {
    Vector3 p = transform().localPosition();
    shift = ref + anchoredPosition - Vector2(p.x, p.y);
    anchoredPosition = {kUnset, kUnset};
  } else if (laidOut_ && parent == lastParent_) {
    shift = ref - lastAnchorRef_;  // the parent changed size: keep the place relative to the anchors
  }
  if (shift.x != 0 || shift.y != 0) {
    Vector3 p = transform().localPosition();
    transform().SetLocalPosition({p.x + shift.x, p.y + shift.y, p.z});
  }
  lastAnchorRef_ = ref;
  lastParent_ = parent;
  laidOut_ = true;
}

Vector2 RectTransform::GetAnchoredPosition() const {
  if (anchoredPosition.x != kUnset) return anchoredPosition;
  Vector3 p = transform().localPosition();
  return Vector2(p.x, p.y) - lastAnchorRef_;
}

void RectTransform::SetAnchoredPosition(Vector2 a) {
  if (!laidOut_) {
    anchoredPosition = a;
    return;
  }
  Vector3 p = transform().localPosition();
  transform().SetLocalPosition({lastAnchorRef_.x + a.x, lastAnchorRef_.y + a.y, p.z});
}

void RectTransform::SetSize(Vector2 s) {
  // Inverts the size formula of LayoutFromParent, using the parent size seen at the last layout.
  sizeDelta = s - (anchorMax - anchorMin) * parentSize_;
  size_ = s;
}

bool RectTransform::ContainsCanvasPoint(Vector2 p) const {
  float det = glm::determinant(toCanvas_);
  // The inverse needs a nonzero determinant; the negated test also turns away NaN.
  if (!(std::fabs(det) > 1e-9f)) return false;
  Vector3 l = glm::inverse(toCanvas_) * Vector3(p, 1);
  Vector2 mn = rectMin(), mx = rectMax();
  return l.x >= mn.x && l.x <= mx.x && l.y >= mn.y && l.y <= mx.y;
}

// ---- Canvas

float Canvas::ScaleFactor() {
  int w = Screen::width(), h = Screen::height();
  // A scale of 0 would break the divisions in CanvasSize and ScreenToCanvas.
  if (w <= 0 || h <= 0) return 1.0f;
  return std::min(static_cast<float>(w) / kReferenceWidth, static_cast<float>(h) / kReferenceHeight);
}

Vector2 Canvas::CanvasSize() {
  float s = ScaleFactor();
  return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

void Canvas::Awake() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) rt = gameObject().AddComponent<RectTransform>();
  rt->pivot = {0.5f, 0.5f};
}
void Canvas::OnEnable() { UiSystem::Get().RegisterCanvas(this); }
void Canvas::OnDisable() { UiSystem::Get().UnregisterCanvas(this); }
void Canvas::OnDestroy() { UiSystem::Get().UnregisterCanvas(this); }

Vector2 CanvasToScreen(Vector2 c) {
  float s = Canvas::ScaleFactor();
  return {Screen::width() * 0.5f + c.x * s, Screen::height() * 0.5f + c.y * s};
}

Vector2 ScreenToCanvas(Vector2 p) {
  float s = Canvas::ScaleFactor();
  return {(p.x - Screen::width() * 0.5f) / s, (p.y - Screen::height() * 0.5f) / s};
}

}  // namespace engine
