/*
 * Gathers shapes into one vertex array, one index array and a list of commands that each cover a
 * contiguous run of both. Rectangles, lines and the pieces of tiled triangles all end in
 * AddTriangles, which asks CommandFor for a command to extend and then appends to the arrays. Only
 * the last command ever grows, which keeps the runs contiguous. The clip stack is read as shapes
 * are added, so a push or pop changes nothing already stored.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine {

DrawCommand& DrawList::CommandFor(const Texture* tex) {
  bool clipped = !clips_.empty();
  ClipRect clip = clipped ? clips_.back() : ClipRect{};
  if (!commands_.empty()) {
    DrawCommand& last = commands_.back();
    // An earlier command with the same state is not reused: shapes added since would then be drawn
    // after this one, and its vertices would no longer be contiguous.
    if (last.texture == tex && last.clipped == clipped && (!clipped || last.clip == clip)) return last;
  }
  DrawCommand c;
  c.texture = tex;
  c.firstVertex = static_cast<int>(vertices_.size());
  c.firstIndex = static_cast<int>(indices_.size());
  c.clipped = clipped;
  c.clip = clip;
  commands_.push_back(c);
  return commands_.back();
}

void DrawList::AddTriangles(const Texture* tex, const DrawVertex* vertices, int count, const int* indices,
                            int indexCount) {
  if (!vertices || !indices || count <= 0 || indexCount < 3) return;
  if (!clips_.empty() && (clips_.back().width <= 0 || clips_.back().height <= 0)) return;
  DrawCommand* cmd = nullptr;
  int base = 0;
  int added = 0;
  for (int i = 0; i + 2 < indexCount; i += 3) {
    int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    // The command is fetched at the first usable triangle, so a call whose triangles are all
    // dropped leaves no empty command behind.
    if (!cmd) {
      cmd = &CommandFor(tex);
      // Must be taken before the new vertices go in. If the command starts at vertex 10 and 14 are
      // stored, base is 4 and the caller's index 2 is stored as 6.
      base = static_cast<int>(vertices_.size()) - cmd->firstVertex;
    }
    indices_.push_back(base + a);
    indices_.push_back(base + b);
    indices_.push_back(base + c);
    added += 3;
  }
  if (!cmd) return;
  // Vertices of dropped triangles are copied too, because the stored indices assume the caller's
  // numbering.
  vertices_.insert(vertices_.end(), vertices, vertices + count);
  cmd->vertexCount += count;
  cmd->indexCount += added;
}

namespace {

DrawVertex Lerp(const DrawVertex& a, const DrawVertex& b, float t) {
  DrawVertex v;
  v.position = a.position + (b.position - a.position) * t;
  v.color = {a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
             a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t};
  v.uv = a.uv + (b.uv - a.uv) * t;
  return v;
}

// Keeps the part of a convex polygon where uv[axis] * sign >= limit * sign.
void ClipAxis(const std::vector<DrawVertex>& in, std::vector<DrawVertex>& out, int axis, float limit, bool keepAbove) {
  out.clear();
  size_t n = in.size();
  for (size_t i = 0; i < n; i++) {
    const DrawVertex& p = in[i];
    const DrawVertex& q = in[(i + 1) % n];
    float dp = keepAbove ? p.uv[axis] - limit : limit - p.uv[axis];
    float dq = keepAbove ? q.uv[axis] - limit : limit - q.uv[axis];
    if (dp >= 0) out.push_back(p);
    // The signs differ here, so the divisor is not zero. From u 0.5 to 1.5 with limit 1, keeping
    // above, dp is -0.5 and dq 0.5, so the cut is at t = 0.5.
    if ((dp >= 0) != (dq >= 0)) out.push_back(Lerp(p, q, dp / (dp - dq)));
  }
}

}  // namespace

void DrawList::AddTrianglesTiled(const Texture* tex, const DrawVertex* vertices, int count, const int* indices,
                                 int indexCount) {
  if (!tex) {
    AddTriangles(tex, vertices, count, indices, indexCount);
    return;
  }
  std::vector<DrawVertex> poly, cellU, cell, tmp;
  std::vector<int> fan;
  for (int i = 0; i + 2 < indexCount; i += 3) {
    int id[3] = {indices[i], indices[i + 1], indices[i + 2]};
    if (std::any_of(id, id + 3, [count](int x) { return x < 0 || x >= count; })) continue;
    const DrawVertex* t[3] = {&vertices[id[0]], &vertices[id[1]], &vertices[id[2]]};
    float lo[2], hi[2];
    bool finite = true;
    for (int ax = 0; ax < 2; ax++) {
      lo[ax] = std::min({t[0]->uv[ax], t[1]->uv[ax], t[2]->uv[ax]});
      hi[ax] = std::max({t[0]->uv[ax], t[1]->uv[ax], t[2]->uv[ax]});
      if (!std::isfinite(lo[ax]) || !std::isfinite(hi[ax])) finite = false;
    }
    if (!finite) continue;
    float u0 = std::floor(lo[0]), v0 = std::floor(lo[1]);
    // Coordinates from 0.25 to 2.5 start at tile 0 and need 3 tiles. The minimum of 1 keeps a
    // triangle whose coordinates all equal one whole number, which would otherwise get none.
    int tilesU = std::max(1, static_cast<int>(std::ceil(hi[0] - u0)));
    int tilesV = std::max(1, static_cast<int>(std::ceil(hi[1] - v0)));
    // A triangle spanning an absurd number of tiles, or coordinates too large to step through one
    // by one, is drawn clamped rather than cut a million times.
    if (tilesU > 64 || tilesV > 64 || std::fabs(u0) > 1e6f || std::fabs(v0) > 1e6f) {
      DrawVertex c[3] = {*t[0], *t[1], *t[2]};
      for (auto& v : c) v.uv = glm::clamp(v.uv, Vector2(0), Vector2(1));
      static const int tri[3] = {0, 1, 2};
      AddTriangles(tex, c, 3, tri, 3);
      continue;
    }
    for (int iu = 0; iu < tilesU; iu++) {
      float cu = u0 + iu;
      poly = {*t[0], *t[1], *t[2]};
      ClipAxis(poly, tmp, 0, cu, true);
      ClipAxis(tmp, cellU, 0, cu + 1, false);
      if (cellU.size() < 3) continue;
      for (int iv = 0; iv < tilesV; iv++) {
        float cv = v0 + iv;
        ClipAxis(cellU, tmp, 1, cv, true);
        ClipAxis(tmp, cell, 1, cv + 1, false);
        if (cell.size() < 3) continue;
        for (auto& v : cell) {
          // Moves the piece into its tile's own range, so 2.25 in tile 2 becomes 0.25; the clamp
          // removes rounding past the edges.
          v.uv.x = std::clamp(v.uv.x - cu, 0.0f, 1.0f);
          v.uv.y = std::clamp(v.uv.y - cv, 0.0f, 1.0f);
        }
        fan.clear();
        for (int k = 1; k + 1 < static_cast<int>(cell.size()); k++) fan.insert(fan.end(), {0, k, k + 1});
        AddTriangles(tex, cell.data(), static_cast<int>(cell.size()), fan.data(), static_cast<int>(fan.size()));
      }
    }
  }
}

void DrawList::AddRect(float x, float y, float w, float h, Color color, const Texture* tex, Vector2 uv0, Vector2 uv1) {
  if (w <= 0 || h <= 0) return;
  DrawVertex v[4] = {{{x, y}, color, {uv0.x, uv0.y}},
                     {{x + w, y}, color, {uv1.x, uv0.y}},
                     {{x + w, y + h}, color, {uv1.x, uv1.y}},
                     {{x, y + h}, color, {uv0.x, uv1.y}}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  AddTriangles(tex, v, 4, idx, 6);
}

void DrawList::AddLine(Vector2 a, Vector2 b, float thickness, Color color) {
  Vector2 d = b - a;
  float len = std::sqrt(d.x * d.x + d.y * d.y);
  if (!(len > 1e-6f) || !(thickness > 0)) return;
  // Half the thickness, at right angles to the line: from (0, 0) to (10, 0) with thickness 4 this
  // is (0, 2), giving edges at y 2 and -2.
  Vector2 n = Vector2(-d.y, d.x) / len * (thickness * 0.5f);
  DrawVertex v[4] = {{a + n, color, {0, 0}}, {b + n, color, {0, 0}}, {b - n, color, {0, 0}}, {a - n, color, {0, 0}}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  AddTriangles(nullptr, v, 4, idx, 6);
}

void DrawList::PushClip(const ClipRect& r) {
  ClipRect c = r;
  if (!clips_.empty()) {
    const ClipRect& p = clips_.back();
    int x0 = std::max(c.x, p.x), y0 = std::max(c.y, p.y);
    int x1 = std::min(c.x + c.width, p.x + p.width), y1 = std::min(c.y + c.height, p.y + p.height);
    // Spans 0..100 and 80..130 leave 80..100, a width of 20. Rectangles that do not meet get size
    // 0, and AddTriangles then adds nothing until the pop.
    c = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  clips_.push_back(c);
}

void DrawList::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  clips_.clear();
}

}  // namespace engine
