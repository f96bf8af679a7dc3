#pragma once
// What one frame draws, in the backend's terms: pixels with the origin at the top-left, y down,
// texture coordinates (0, 0) at the texture's top-left. Commands keep the order they were added in.
#include <vector>

#include "platform/runtime/math.h"

namespace engine {

class Texture;

struct DrawVertex {
  Vector2 position;
  Color color;
  Vector2 uv;
};

struct ClipRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ClipRect&) const = default;
};

// Indices of a command count from its first vertex.
struct DrawCommand {
  const Texture* texture = nullptr;  // nullptr: solid colour
  int firstVertex = 0;
  int vertexCount = 0;
  int firstIndex = 0;
  int indexCount = 0;
  bool clipped = false;
  ClipRect clip;
};

class DrawList {
 public:
  // Triangles given by indices into `vertices` (count of them); indices outside are dropped with
  // their triangle. A texture's coordinates are used as given (0..1 across the texture).
  void AddTriangles(const Texture* tex, const DrawVertex* vertices, int count, const int* indices,
                    int indexCount);
  // Like AddTriangles, but texture coordinates beyond 0..1 repeat the texture: triangles are cut at
  // whole-number coordinates so that each piece samples one tile.
  void AddTrianglesTiled(const Texture* tex, const DrawVertex* vertices, int count, const int* indices,
                         int indexCount);
  // Axis-aligned rectangle; with a texture, uv0 and uv1 are its top-left and bottom-right coordinates.
  void AddRect(float x, float y, float width, float height, Color color, const Texture* tex = nullptr,
               Vector2 uv0 = {0, 0}, Vector2 uv1 = {1, 1});
  // A solid line as a quad of the given thickness in pixels.
  void AddLine(Vector2 a, Vector2 b, float thickness, Color color);

  // Clipping rectangles nest: a pushed one is intersected with the current one.
  void PushClip(const ClipRect& r);
  void PopClip();

  void Clear();
  bool empty() const { return commands_.empty(); }
  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  const std::vector<DrawCommand>& commands() const { return commands_; }

 private:
  DrawCommand& CommandFor(const Texture* tex);
  std::vector<DrawVertex> vertices_;
  std::vector<int> indices_;
  std::vector<DrawCommand> commands_;
  std::vector<ClipRect> clips_;
};

}  // namespace engine
