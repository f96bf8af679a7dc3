/*
 * Cuts an outline into triangles by ear clipping and draws them as a filled shape, tiled when it
 * has a texture. Render asks Triangulation for indices, which are recomputed only when the points
 * differ from the copy last cut. It then projects one vertex per point, so the indices fit both
 * arrays, and hands them to the draw list.
 */
#include "platform/render/polygon_renderer.h"

#include <cmath>

#include "platform/runtime/codecs.h"
#include "platform/runtime/transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(PolygonRenderer, engine::Drawable, points, color, texture, textureWorldSize)

namespace {

// Shoelace sum, positive for a counter-clockwise outline: the unit square (0,0), (1,0), (1,1),
// (0,1) sums to 2 and gives 1.
float SignedArea(const std::vector<Vector2>& p, const std::vector<int>& idx) {
  float a = 0;
  for (size_t i = 0; i < idx.size(); i++) a += Cross2(p[idx[i]], p[idx[(i + 1) % idx.size()]]);
  return a * 0.5f;
}

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  // Counter-clockwise triangle; points on an edge count as inside, so no ear hides a vertex.
  return Cross2(b - a, p - a) >= 0 && Cross2(c - b, p - b) >= 0 && Cross2(a - c, p - c) >= 0;
}

}  // namespace

std::vector<int> TriangulatePolygon(const std::vector<Vector2>& poly) {
  std::vector<int> out;
  std::vector<int> idx;
  // Repeated neighbours would make zero-length edges.
  for (int i = 0; i < static_cast<int>(poly.size()); i++) {
    if (!std::isfinite(poly[i].x) || !std::isfinite(poly[i].y)) return {};
    if (!idx.empty() && poly[idx.back()] == poly[i]) continue;
    idx.push_back(i);
  }
  while (idx.size() > 1 && poly[idx.front()] == poly[idx.back()]) idx.pop_back();
  if (idx.size() < 3) return out;
  float area = SignedArea(poly, idx);
  // Without area there is no winding to go by.
  if (std::fabs(area) < 1e-12f) return out;
  // The ear test takes a positive turn as convex, which holds only counter-clockwise.
  if (area < 0) std::reverse(idx.begin(), idx.end());

  // Bounds the loop, as a self-crossing outline may offer no ear: 5 vertices allow 33 passes.
  size_t guard = idx.size() * idx.size() + 8;
  size_t i = 0;
  while (idx.size() > 3 && guard-- > 0) {
    size_t n = idx.size();
    int ia = idx[(i + n - 1) % n], ib = idx[i % n], ic = idx[(i + 1) % n];
    Vector2 a = poly[ia], b = poly[ib], c = poly[ic];
    float turn = Cross2(b - a, c - b);
    bool ear = turn > 0;
    if (ear)
      for (size_t k = 0; k < n && ear; k++) {
        int ik = idx[k];
        if (ik == ia || ik == ib || ik == ic) continue;
        // An outline touching itself repeats a corner's position; counted as inside, it would
        // block the ear.
        if (poly[ik] == a || poly[ik] == b || poly[ik] == c) continue;
        if (InTriangle(poly[ik], a, b, c)) ear = false;
      }
    if (ear) {
      out.insert(out.end(), {ia, ib, ic});
      idx.erase(idx.begin() + static_cast<long>(i % n));
      i = i % idx.size();
      continue;
    }
    if (turn == 0 && n > 3) {
      // A straight-through vertex adds nothing.
      idx.erase(idx.begin() + static_cast<long>(i % n));
      i = i % idx.size();
      continue;
    }
    i = (i + 1) % n;
  }
  if (idx.size() == 3 && Cross2(poly[idx[1]] - poly[idx[0]], poly[idx[2]] - poly[idx[1]]) > 0)
    out.insert(out.end(), {idx[0], idx[1], idx[2]});
  return out;
}

const std::vector<int>& PolygonRenderer::Triangulation() {
  // Compared by value, so edits to the public points need no dirty flag.
  if (points != triangulated_) {
    triangulated_ = points;
    triangles_ = TriangulatePolygon(points);
  }
  return triangles_;
}

void PolygonRenderer::Render(const RenderView& view, DrawList& list) {
  const std::vector<int>& tris = Triangulation();
  if (tris.empty()) return;
  Matrix4 m = transform().localToWorldMatrix();
  const Texture* tex = texture.get();
  float tile = textureWorldSize > 0 ? textureWorldSize : 1;
  verts_.resize(points.size());
  for (size_t i = 0; i < points.size(); i++) {
    Vector3 w = Vector3(m * Vector4(points[i], 0, 1));
    float depth;
    // One point that cannot be projected drops the whole polygon, before anything reaches the
    // list.
    if (!view.Project(w, verts_[i].position, depth)) return;
    verts_[i].color = color;
    // World position, not local, sets the texture: with a tile of 2, x = 3 gives u = 1.5. The sign
    // of y is turned because v grows downwards.
    verts_[i].uv = {w.x / tile, -w.y / tile};
  }
  if (tex)
    list.AddTrianglesTiled(tex, verts_.data(), static_cast<int>(verts_.size()), tris.data(), static_cast<int>(tris.size()));
  else
    list.AddTriangles(nullptr, verts_.data(), static_cast<int>(verts_.size()), tris.data(), static_cast<int>(tris.size()));
}

}  // namespace engine
