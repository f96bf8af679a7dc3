#pragma once
#include <vector>

#include "platform/render/drawable.h"
#include "platform/render/texture.h"

namespace engine {

// A filled simple polygon (convex or not) in the object's xy plane, for level ground. The texture
// repeats every textureWorldSize world units, fixed to the world so neighbouring pieces line up.
class PolygonRenderer : public Drawable {
  ENGINE_COMPONENT(PolygonRenderer)
 public:
  std::vector<Vector2> points;  // local, either winding
  Color color = Color::White();
  Asset<Texture> texture;
  float textureWorldSize = 1;

  void Render(const RenderView& view, DrawList& list) override;
  // Triangles of `points` (indices, three each); empty when the outline is degenerate.
  const std::vector<int>& Triangulation();

 private:
  std::vector<Vector2> triangulated_;  // the points the cached triangulation belongs to
  std::vector<int> triangles_;
  std::vector<DrawVertex> verts_;
};

// Ear-clipping triangulation of a simple polygon; indices into `poly`, three per triangle.
std::vector<int> TriangulatePolygon(const std::vector<Vector2>& poly);

}  // namespace engine
