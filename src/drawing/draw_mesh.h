#pragma once
// One drawn stroke: its cumulative lengths, its render mesh (a flat strip or a closed prism, with
// texture coordinates), its collider on the outline, and at the end the finished body.
//
// The stroke object sits at the world origin with no rotation while it is drawn, so outline points
// are also its local vertex positions. Rows of the mesh run over the outline's pairs: for
// k = 0 .. n-1, the left edge point of row k is points[k] and the right one points[2n-1-k]; both
// belong to centre point n-1-k, so k counts from the pen tip back to the start.
#include <memory>
#include <string>
#include <vector>

#include "drawing/draw_settings.h"
#include "platform/physics/polygon_collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/mesh.h"

namespace DrawMesh {

class DrawMesh : public engine::Component {
  ENGINE_COMPONENT(DrawMesh)
 public:
  // Running number in the strokes' names ("Drawed" + number), shared by all strokes.
  static inline int32_t cloneNumber = 0;

  // Prepares a fresh stroke: layer, name, drawing material, kinematic body with the stroke's
  // physics material.
  void Init(const DrawSettingsRef& drawSettings);
  // Takes the rebuilt outline and this point's step length, and rebuilds mesh and (when so set)
  // collider.
  void SetPoints(const std::vector<engine::Vector2>& points, float addLength);
  // Turns the stroke into its finished body, with the centre of mass given in local coordinates.
  void EndDraw(engine::Vector2 centOfMass);
  // Gives the name number back and removes the stroke's object at the end of the frame.
  void Destroy();

  float Length() const { return Length_; }
  // Length times the mean width; 0 without settings.
  float Area() const;

  // Read access for tools and tests.
  const std::vector<float>& Lengths() const { return lengths; }
  const std::vector<engine::Vector3>& Vertices() const { return vertices; }
  const std::vector<engine::Vector2>& Uvs() const { return uvs; }
  const std::vector<int>& Triangles() const { return triangles; }
  const std::shared_ptr<engine::Mesh>& GetMesh() const { return mesh; }
  engine::Rigidbody2D* Body() const { return rigidbody2d.Get(); }
  engine::PolygonCollider2D* Collider() const { return polygonCollider2d.Get(); }

 private:
  void GenerateMesh(const DrawSettings& s);
  void CalculateVerticesAndUV2D(const DrawSettings& s);
  void CalculateTriangles2D();
  void CalculateVerticesAndUV3D(const DrawSettings& s);
  void CalculateTriangles3D();
  engine::Vector2 GetUVWithLerp(const DrawSettings& s, int index, bool isLow) const;
  engine::Vector2 GetUVForWidth(const DrawSettings& s, int index, float width, bool isLow) const;
  float UAt(const DrawSettings& s, int index) const;
  float LengthAt(int centreIndex) const;
  void SetQuad(int a, int b, int c, int d);
  float SetMass(const DrawSettings& s) const;

  float Length_ = 0;
  DrawSettingsRef drawSettings;
  engine::Ref<engine::PolygonCollider2D> polygonCollider2d;
  engine::Ref<engine::Rigidbody2D> rigidbody2d;
  std::shared_ptr<engine::Mesh> mesh;
  int32_t grid = 0;
  int32_t line = 0;
  int32_t ring = 0;
  std::vector<float> lengths;
  std::vector<engine::Vector2> points;
  std::vector<engine::Vector3> vertices;
  std::vector<int> triangles;
  std::vector<engine::Vector2> uvs;
  size_t quadsSet_ = 0;  // quads written into `triangles` by this rebuild
};

}  // namespace DrawMesh
