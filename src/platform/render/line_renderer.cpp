/*
 * Builds a line as a strip of vertex pairs, one pair per point, offset to either side in the xy
 * plane. Render first brings the points to world space, then measures the length along them, which
 * drives width, colour and the u coordinate, and then finds segment directions to mitre the
 * joints. The triangles reach the draw list only at the end, so an early return draws nothing.
 */
#include "platform/render/line_renderer.h"

#include <cmath>

#include "platform/runtime/codecs.h"
#include "platform/runtime/transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(LineRenderer, engine::Drawable, positions, useWorldSpace, loop, startWidth, endWidth,
                        widthMultiplier, startColor, endColor, material)

void LineRenderer::SetPositionCount(int n) { positions.resize(static_cast<size_t>(std::max(0, n)), Vector3(0)); }

void LineRenderer::SetPosition(int i, const Vector3& p) {
  if (i >= 0 && i < positionCount()) positions[i] = p;
}

Vector3 LineRenderer::GetPosition(int i) const {
  return i >= 0 && i < positionCount() ? positions[i] : Vector3(0);
}

Vector3 LineRenderer::SortPoint() const {
  if (positions.empty()) return transform().position();
  Vector3 sum(0);
  for (const Vector3& p : positions) sum += p;
  // Averaging before the transform gives the same point as transforming each position, for one
  // multiplication.
  sum /= static_cast<float>(positions.size());
  return useWorldSpace ? sum : transform().TransformPoint(sum);
}

namespace {
Color LerpColor(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Vector2 Unit(Vector2 d) {
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  return len > 1e-6f ? d / len : Vector2(0);
}
}  // namespace

void LineRenderer::Render(const RenderView& view, DrawList& list) {
  std::vector<Vector3> pts;
  pts.reserve(positions.size() + 1);
  Matrix4 m = transform().localToWorldMatrix();
  for (const Vector3& p : positions) pts.push_back(useWorldSpace ? p : Vector3(m * Vector4(p, 1)));
  // The first point is repeated instead of shared because the closing end needs its own vertices,
  // with t = 1 where the start has t = 0.
  if (loop && pts.size() > 2) pts.push_back(pts.front());
  int n = static_cast<int>(pts.size());
  if (n < 2) return;

  std::vector<float> along(n, 0);
  for (int i = 1; i < n; i++) along[i] = along[i - 1] + glm::length(Vector2(pts[i] - pts[i - 1]));
  float total = along.back();
  if (!(total > 0)) return;

  // Direction of each segment, carried over repeated points so that a doubled point bends nothing.
  std::vector<Vector2> seg(n - 1);
  // Used when the line begins with repeated points, before there is a direction to carry over.
  Vector2 lastDir(1, 0);
  for (int i = 0; i + 1 < n; i++) {
    Vector2 d = Unit(Vector2(pts[i + 1] - pts[i]));
    if (d == Vector2(0)) d = lastDir;
    seg[i] = lastDir = d;
  }
  verts_.resize(static_cast<size_t>(n) * 2);
  const Texture* tex = material.mainTexture.get();
  for (int i = 0; i < n; i++) {
    float t = along[i] / total;
    float half = (startWidth + (endWidth - startWidth) * t) * widthMultiplier * 0.5f;
    Vector2 before = i > 0 ? seg[i - 1] : seg[0];
    Vector2 after = i < n - 1 ? seg[i] : seg[n - 2];
    // A closed line has at least 4 points here, counting the repeated one. Both copies get the
    // same joint directions, so their edges line up when the widths are equal.
    if (loop && n > 3 && (i == 0 || i == n - 1)) before = seg[n - 2], after = seg[0];
    Vector2 normal(-after.y, after.x);
    Vector2 miter = Unit(Vector2(-(before.y + after.y), before.x + after.x));
    float scale = 1;
    if (miter != Vector2(0)) {
      float cosine = miter.x * normal.x + miter.y * normal.y;
      // For a right-angle turn the cosine is about 0.71 and the scale 1.41, which keeps the band's
      // width through the corner. A full reversal has no mitre and keeps the plain normal.
      scale = 1 / std::max(cosine, 0.5f);  // sharp corners are capped at twice the width
      normal = miter;
    }
    Vector3 off(normal * (half * scale), 0);
    Color c = LerpColor(startColor, endColor, t);
    c = {c.r * material.color.r, c.g * material.color.g, c.b * material.color.b, c.a * material.color.a};
    float depth;
    DrawVertex& left = verts_[2 * i];
    DrawVertex& right = verts_[2 * i + 1];
    // One edge point that cannot be projected drops the whole line for this camera.
    if (!view.Project(pts[i] + off, left.position, depth) || !view.Project(pts[i] - off, right.position, depth))
      return;
    left.color = right.color = c;
    left.uv = {t, 0};
    right.uv = {t, 1};
  }
  idx_.clear();
  for (int i = 0; i + 1 < n; i++) {
    int a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    idx_.insert(idx_.end(), {a, b, c, b, d, c});
  }
  list.AddTriangles(tex, verts_.data(), static_cast<int>(verts_.size()), idx_.data(), static_cast<int>(idx_.size()));
}

}  // namespace engine
