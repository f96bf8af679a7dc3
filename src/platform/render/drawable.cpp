/*
 * Enters drawables in the renderer while they are enabled, and turns world points into draw-list
 * pixels for one camera.
 */
#include "platform/render/drawable.h"

#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/runtime/codecs.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Drawable, engine::Component, sortingLayer, sortingOrder)

bool RenderView::Project(const Vector3& world, Vector2& pixel, float& depth) const {
  Vector3 v = Vector3(worldToCamera * Vector4(world, 1));
  // Set before the range test, so the caller gets a depth even when the point is rejected.
  depth = v.z;
  if (v.z < camera->nearClipPlane || v.z > camera->farClipPlane) return false;
  Vector3 ndc = camera->CameraToNdc(v);
  // Flips y: the top middle of the view, (0, 1), lands on pixel (width / 2, 0).
  pixel = {(ndc.x + 1) * 0.5f * width, (1 - ndc.y) * 0.5f * height};
  return std::isfinite(pixel.x) && std::isfinite(pixel.y);
}

float RenderView::Depth(const Vector3& world) const {
  return (worldToCamera * Vector4(world, 1)).z;
}

void Drawable::OnEnable() { Renderer::Get().Register(this); }
void Drawable::OnDisable() { Renderer::Get().Unregister(this); }
Drawable::~Drawable() {
  if (registered_) Renderer::Get().Unregister(this);
}

}  // namespace engine
