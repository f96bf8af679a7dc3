#pragma once
// The rect elements of the UI tree. An element's Transform local position is where its pivot sits
// in its parent's space (the parent's pivot is the origin), in canvas units, so UI objects have true
// world positions. Anchors size an element from its parent's rect and keep it in place when the
// parent's size changes (the local position moves with the anchors' reference point).
//
// The canvas is 1080 x 1920 units at reference, scaled so that the reference fits the screen: on a
// screen narrower than 9:16 the canvas is 1080 units wide and taller than 1920, on a wider one (a
// landscape window) 1920 units tall and wider than 1080. Templates place
// elements by `anchoredPosition` (relative to their anchors, so an element anchored to the top stays
// at the top on any aspect) or by the Transform's local position, taken as it is.
#include <glm/mat3x3.hpp>

#include "platform/runtime/math.h"
#include "platform/runtime/object.h"

namespace engine {

using Matrix3 = glm::mat3;  // 2D affine, column-major

class RectTransform : public Component {
  ENGINE_COMPONENT(RectTransform)
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 sizeDelta{100, 100};  // size minus the anchors' span
  // Where a template places the pivot, relative to the anchors' reference point: applied once, at
  // the first layout (or when a screen is first shown). Unset, the Transform's local position stands.
  Vector2 anchoredPosition{kUnset, kUnset};
  static constexpr float kUnset = -1e30f;

  // Size and rect (relative to the pivot) from the last layout.
  Vector2 size() const { return size_; }
  Vector2 rectMin() const { return -pivot * size_; }
  Vector2 rectMax() const { return (Vector2(1) - pivot) * size_; }
  // Pivot position relative to the anchors' reference point.
  Vector2 GetAnchoredPosition() const;
  void SetAnchoredPosition(Vector2 p);
  // Sets sizeDelta so that the size becomes `s` under the current anchors.
  void SetSize(Vector2 s);

  // From this element's local space to canvas units (canvas centre at 0, y up), last layout.
  const Matrix3& toCanvas() const { return toCanvas_; }
  // Canvas point inside this element's rect (a degenerate rect, such as one scaled to 0, holds none).
  bool ContainsCanvasPoint(Vector2 p) const;

  // Layout internals.
  void LayoutFromParent(Vector2 parentMin, Vector2 parentMax);
  void SetCanvasMatrix(const Matrix3& m) { toCanvas_ = m; }
  void ForceSize(Vector2 s) { size_ = s; }

 private:
  Vector2 size_{100, 100};
  Vector2 lastAnchorRef_{0, 0};
  Vector2 parentSize_{0, 0};
  const Transform* lastParent_ = nullptr;
  bool laidOut_ = false;
  Matrix3 toCanvas_{1};
};

enum class CanvasRenderMode { Overlay, Camera };

// Root of a UI tree. Canvases draw by sortingOrder, in one overlay after the world.
class Canvas : public Component {
  ENGINE_COMPONENT(Canvas)
 public:
  static constexpr float kReferenceWidth = 1080;
  static constexpr float kReferenceHeight = 1920;

  int sortingOrder = 0;
  // Camera: the root object is kept at the main camera (orthographic), scaled so that canvas units
  // map onto the world the camera sees; UI world positions then match the game's world.
  // Overlay: the root stays where it is, one world unit per canvas unit.
  CanvasRenderMode renderMode = CanvasRenderMode::Camera;

  // Screen pixels per canvas unit and the canvas size, for the current screen.
  static float ScaleFactor();
  static Vector2 CanvasSize();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};

// Multiplies the alpha of everything below it; can make a subtree ignore the pointer.
class CanvasGroup : public Component {
  ENGINE_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Clips the drawing and the pointer tests of its descendants to its own rect.
class RectMask : public Component {
  ENGINE_COMPONENT(RectMask)
};

// Converts between canvas units and screen pixels (origin bottom-left, y up).
Vector2 CanvasToScreen(Vector2 canvas);
Vector2 ScreenToCanvas(Vector2 screen);

}  // namespace engine

ENGINE_ENUM(engine::CanvasRenderMode, Overlay, Camera)
