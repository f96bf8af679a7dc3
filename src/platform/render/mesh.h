#pragma once
// Dynamic meshes: vertices, texture coordinates and triangles set from code (or inline in content),
// normals recomputed from the triangles, drawn with their triangles sorted back to front.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/drawable.h"
#include "platform/render/material.h"

namespace engine {

class Mesh {
 public:
  std::string name;

  // A hint that the mesh is rebuilt often; storage is reused either way.
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }
  void Clear();  // vertices, coordinates, triangles and normals

  // Drops the triangles when some of them index past the new vertices.
  void SetVertices(const std::vector<Vector3>& v);
  void SetUVs(int channel, const std::vector<Vector2>& uv);  // channel 0 only
  // Three indices per triangle; a list with a bad index or a length not divisible by 3 is refused
  // (logged) and the mesh keeps no triangles.
  void SetTriangles(const std::vector<int>& triangles, int submesh);
  // Per-vertex normals: the normalised sum of the normals of the triangles that use the vertex.
  // Worked out when they are next read (of the mesh as it is then): the 2D renderer never reads
  // them, and a stroke asks for them at every point it grows.
  void RecalculateNormals() { normalsPending_ = true; }

  const std::vector<Vector3>& vertices() const { return vertices_; }
  const std::vector<Vector2>& uv() const { return uv_; }
  const std::vector<int>& triangles() const { return triangles_; }
  const std::vector<Vector3>& normals() const;
  int vertexCount() const { return static_cast<int>(vertices_.size()); }

 private:
  std::vector<Vector3> vertices_;
  std::vector<Vector2> uv_;
  std::vector<int> triangles_;
  mutable std::vector<Vector3> normals_;
  mutable bool normalsPending_ = false;
  bool dynamic_ = false;
};

// Content form of a mesh: {"name": ..., "vertices": [...], "uv": [...], "triangles": [...]}.
template <>
struct Codec<std::shared_ptr<Mesh>> {
  static const TypeDesc& Desc();
};

// Holds the mesh an object draws.
class MeshFilter : public Component {
  ENGINE_COMPONENT(MeshFilter)
 public:
  std::shared_ptr<Mesh> mesh;
};

class MeshRenderer : public Drawable {
  ENGINE_COMPONENT(MeshRenderer)
 public:
  Material material;
  void Render(const RenderView& view, DrawList& list) override;

 private:
  // Reused between frames.
  std::vector<DrawVertex> projected_;
  std::vector<float> depth_;
  std::vector<bool> visible_;
  std::vector<int> order_;
  std::vector<float> triDepth_;
  std::vector<int> sorted_;
};

}  // namespace engine
