#pragma once
#include <vector>

#include "platform/render/drawable.h"
#include "platform/render/material.h"

namespace engine {

// A band through a list of points, in the xy plane, its width and colour running from start to
// end. Points are world positions, or local to the object when useWorldSpace is off.
class LineRenderer : public Drawable {
  ENGINE_COMPONENT(LineRenderer)
 public:
  std::vector<Vector3> positions;
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  float widthMultiplier = 1;
  Color startColor = Color::White();
  Color endColor = Color::White();
  Material material;

  int positionCount() const { return static_cast<int>(positions.size()); }
  // New points are at the origin.
  void SetPositionCount(int n);
  // Out-of-range indices are ignored (set) or read as the origin (get).
  void SetPosition(int i, const Vector3& p);
  Vector3 GetPosition(int i) const;
  void SetPositions(const std::vector<Vector3>& p) { positions = p; }

  void Render(const RenderView& view, DrawList& list) override;
  Vector3 SortPoint() const override;

 private:
  std::vector<DrawVertex> verts_;
  std::vector<int> idx_;
};

}  // namespace engine
