#pragma once
// Base of the components that put something in the world on screen. The renderer draws them per
// camera in order of sortingLayer, then sortingOrder, then distance (farthest first).
#include "platform/render/draw_list.h"
#include "platform/runtime/object.h"
#include "platform/runtime/transform.h"

namespace engine {

class Camera;

// One camera's projection for a frame: world points to draw-list pixels.
struct RenderView {
  const Camera* camera = nullptr;
  Matrix4 worldToCamera{1};
  int width = 0;
  int height = 0;
  // False when the point lies outside the camera's near and far planes or is not finite.
  bool Project(const Vector3& world, Vector2& pixel, float& depth) const;
  // Camera-space depth of a world point.
  float Depth(const Vector3& world) const;
};

class Drawable : public Component {
  ENGINE_COMPONENT(Drawable)
 public:
  int sortingLayer = 0;
  int sortingOrder = 0;

  // Adds this frame's triangles for one camera.
  virtual void Render(const RenderView& /*view*/, DrawList& /*list*/) {}
  // The point whose distance orders this drawable among others of equal layer and order.
  virtual Vector3 SortPoint() const { return transform().position(); }

  void OnEnable() override;
  void OnDisable() override;
  ~Drawable() override;
  uint64_t registration() const { return registration_; }

 private:
  friend class Renderer;
  uint64_t registration_ = 0;
  bool registered_ = false;
};

}  // namespace engine
