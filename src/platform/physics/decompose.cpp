#include "platform/physics/decompose.h"

#include <box2d/b2_common.h>
#include <box2d/b2_math.h>
#include <box2d/b2_settings.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::decompose {

namespace {

struct P2 {
  double x, y;
};

// Twice the signed area of triangle o, a, b, positive for a counter-clockwise turn: (0, 0), (1,
// 0), (0, 1) gives 1.
inline double Cross(P2 o, P2 a, P2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
inline double Dist2(P2 a, P2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
inline P2 ToP(Vector2 v) { return {v.x, v.y}; }

// Squared, so that it compares with Dist2 without a square root.
constexpr double kGap2 = static_cast<double>(kMinVertexGap) * kMinVertexGap;
// A hull vertex whose turn spans less than this (twice the triangle area) counts as collinear.
constexpr double kCollinear = 2e-7;

// Convex hull of up to 16 points into out (counter-clockwise, welded, no collinear points).
// Returns the vertex count, or 0 when degenerate.
int Hull(const P2* in, int n, P2* out) {
  std::array<P2, 16> pts;
  int m = 0;
  // Of several points closer together than the gap, the first one is kept.
  for (int i = 0; i < n && m < 16; i++) {
    bool unique = true;
    for (int j = 0; j < m; j++)
      if (Dist2(in[i], pts[j]) < kGap2) {
        unique = false;
        break;
      }
    if (unique) pts[m++] = in[i];
  }
  if (m < 3) return 0;
  // Sorting by x, then y, prepares a monotone chain: the first loop builds the lower side from
  // left to right, the second the upper side back again.
  std::sort(pts.begin(), pts.begin() + m, [](P2 a, P2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::array<P2, 34> h;
  int k = 0;
  // Earlier points are popped while the last turn is clockwise or nearly straight. With (0, 0),
  // (1, 0), (2, 0) the cross product is 0, so (1, 0) goes.
  for (int i = 0; i < m; i++) {
    while (k >= 2 && Cross(h[k - 2], h[k - 1], pts[i]) <= kCollinear) k--;
    h[k++] = pts[i];
  }
  // lo stops the popping at the lower chain's last point, which both chains share.
  for (int i = m - 2, lo = k + 1; i >= 0; i--) {
    while (k >= lo && Cross(h[k - 2], h[k - 1], pts[i]) <= kCollinear) k--;
    h[k++] = pts[i];
  }
  k--;  // last point repeats the first
  if (k < 3) return 0;
  for (int i = 0; i < k; i++) out[i] = h[i];
  return k;
}

// Positive for counter-clockwise order and negative for clockwise: the unit square from (0, 0)
// through (1, 0) gives 1.
double Area(const P2* p, int n) {
  double a = 0;
  for (int i = 0, j = n - 1; i < n; j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
  return a * 0.5;
}

bool InReach(const Piece& piece);
bool MakeSolverReady(Piece& piece, SolverPolygon* polygon = nullptr);

// A convex piece being built.
struct Work {
  // Larger than a finished piece needs, because Hull writes its full result here before the vertex
  // count is checked.
  std::array<P2, 16> v;
  int n = 0;
  double area = 0;
};

bool MakeWork(const P2* in, int n, Work& w) {
  w.n = Hull(in, n, w.v.data());
  if (w.n == 0 || w.n > kMaxPieceVertices) return false;
  w.area = Area(w.v.data(), w.n);
  return w.area >= kMinPieceArea;
}

// Counts the vertices of a that have a partner in b within the weld gap; two are taken as a common
// edge.
int SharedVertices(const Work& a, const Work& b) {
  int shared = 0;
  for (int i = 0; i < a.n; i++)
    for (int j = 0; j < b.n; j++)
      if (Dist2(a.v[i], b.v[j]) < kGap2) {
        shared++;
        break;
      }
  return shared;
}

// Whether the merge below would certainly be refused, found without taking the hull (most
// neighbours along a curved stroke are): a and b share one edge, walked in opposite directions, so
// they lie on either side of it; no other points of theirs are close enough to be welded; and at
// an end of that edge the outline of their union turns back, so that the hull holds a triangle
// outside both. The hull's tolerance takes off at most kCollinear / 2 per vertex it drops; a
// triangle well beyond that and the merge's own tolerance makes the hull's area too large.
bool SurelyBent(const Work& a, const Work& b, double sum) {
  int ai = -1, bj = -1;
  for (int i = 0; i < a.n && ai < 0; i++) {
    P2 u = a.v[i], v = a.v[(i + 1) % a.n];
    for (int j = 0; j < b.n; j++) {
      P2 bv = b.v[j], bu = b.v[(j + 1) % b.n];
      if (bv.x == v.x && bv.y == v.y && bu.x == u.x && bu.y == u.y) {
        ai = i;
        bj = j;
        break;
      }
    }
  }
  if (ai < 0) return false;
  for (int j = 0; j < b.n; j++) {
    if (j == bj || j == (bj + 1) % b.n) continue;
    for (int i = 0; i < a.n; i++)
      if (Dist2(a.v[i], b.v[j]) < kGap2) return false;
  }
  const P2 u = a.v[ai], v = a.v[(ai + 1) % a.n];
  const P2 beforeU = a.v[(ai + a.n - 1) % a.n], afterU = b.v[(bj + 2) % b.n];
  const P2 beforeV = b.v[(bj + b.n - 1) % b.n], afterV = a.v[(ai + 2) % a.n];
  const double back = std::max(-Cross(beforeU, u, afterU), -Cross(beforeV, v, afterV)) * 0.5;
  const double dropped = 2 * (a.n + b.n) * kCollinear * 0.5;
  return back > 1e-5 * sum + 1e-10 + 3 * dropped;
}

// Merges b into a when they share an edge and their union is convex with at most 8 vertices.
bool TryMerge(Work& a, const Work& b) {
  if (a.n + b.n > 16 || SurelyBent(a, b, a.area + b.area) || SharedVertices(a, b) < 2) return false;
  std::array<P2, 16> all;
  for (int i = 0; i < a.n; i++) all[i] = a.v[i];
  for (int i = 0; i < b.n; i++) all[a.n + i] = b.v[i];
  Work m;
  m.n = Hull(all.data(), a.n + b.n, m.v.data());
  if (m.n == 0 || m.n > kMaxPieceVertices) return false;
  m.area = Area(m.v.data(), m.n);
  double sum = a.area + b.area;
  if (std::abs(m.area - sum) > 1e-5 * sum + 1e-10) return false;
  a = m;
  return true;
}

// Merges a sliver (too thin to stand alone after welding) into a piece when the union stays a
// convex piece whose area is the sum of both.
bool TryAbsorb(Work& a, const P2* pts, int n, double area) {
  // Unlike TryMerge, this asks for no shared edge; the vertex limit and the area test decide.
  if (a.n + n > 16) return false;
  std::array<P2, 16> all;
  for (int i = 0; i < a.n; i++) all[i] = a.v[i];
  for (int i = 0; i < n; i++) all[a.n + i] = pts[i];
  Work m;
  m.n = Hull(all.data(), a.n + n, m.v.data());
  if (m.n == 0 || m.n > kMaxPieceVertices) return false;
  m.area = Area(m.v.data(), m.n);
  double sum = a.area + area;
  if (std::abs(m.area - sum) > 1e-5 * sum + 1e-10) return false;
  a = m;
  return true;
}

class Builder {
 public:
  Builder(std::vector<SolverPolygon>* polygons, std::vector<Piece>* spare) : polygons_(polygons), spare_(spare) {}
  void Reserve(size_t pieces) {
    out_.reserve(pieces);
    if (polygons_) polygons_->reserve(pieces);
  }
  void Add(const P2* pts, int n) {
    Work w;
    if (!MakeWork(pts, n, w)) {
      // A sliver: joins the piece before it, or the one after.
      double area = std::abs(Area(pts, n));
      if (area <= 1e-12 || n > 4) return;
      if (has_ && TryAbsorb(cur_, pts, n, area)) return;
      orphanN_ = n;
      orphanArea_ = area;
      for (int i = 0; i < n; i++) orphan_[i] = pts[i];
      return;
    }
    if (orphanN_) {
      TryAbsorb(w, orphan_.data(), orphanN_, orphanArea_);
      orphanN_ = 0;
    }
    if (has_ && TryMerge(cur_, w)) return;
    Flush();
    cur_ = w;
    has_ = true;
  }
  std::vector<Piece> Finish() {
    Flush();
    return std::move(out_);
  }

 private:
  void Flush() {
    if (!has_) return;
    // The piece is a hull of input points, so the same floats, and its own hull: what the solver
    // gets needs only the checks after the hull.
    Piece p;
    if (spare_ && !spare_->empty()) {
      p = std::move(spare_->back());
      spare_->pop_back();
    }
    p.resize(static_cast<size_t>(cur_.n));
    for (int i = 0; i < cur_.n; i++) p[i] = Vector2(static_cast<float>(cur_.v[i].x), static_cast<float>(cur_.v[i].y));
    SolverPolygon polygon;
    if (InReach(p) && MakeSolverReady(p, polygons_ ? &polygon : nullptr)) {
      out_.push_back(std::move(p));
      if (polygons_) polygons_->push_back(polygon);
    }
    has_ = false;
  }
  Work cur_;
  bool has_ = false;
  std::array<P2, 4> orphan_;
  int orphanN_ = 0;
  double orphanArea_ = 0;
  std::vector<Piece> out_;
  std::vector<SolverPolygon>* polygons_;
  std::vector<Piece>* spare_;
};

bool Convex4(const P2* q) {
  // Strictly convex in either orientation, no twist.
  double s = 0;
  for (int i = 0; i < 4; i++) {
    double c = Cross(q[i], q[(i + 1) % 4], q[(i + 2) % 4]);
    // A nearly straight corner has no reliable sign, so it does not count against the quad.
    if (std::abs(c) <= kCollinear) continue;
    if (s == 0) s = c;
    else if ((c > 0) != (s > 0)) return false;
  }
  return s != 0 && std::abs(Area(q, 4)) > 0;
}

// Quad k of a band and its two triangles on the diagonal from point k+1 to point 2n-1-k.
void BandQuad(const std::vector<Vector2>& path, int k, P2* q) {
  // The path runs out along one side and back along the other, so point k faces point n2-1-k. With
  // six points, k = 0 takes 0, 1, 4, 5 and k = 1 takes 1, 2, 3, 4.
  int n2 = static_cast<int>(path.size());
  q[0] = ToP(path[k]);
  q[1] = ToP(path[k + 1]);
  q[2] = ToP(path[n2 - 2 - k]);
  q[3] = ToP(path[n2 - 1 - k]);
}

// Checks that the triangles all turn the same way as their total, nearly flat ones aside. This is
// a local test: it does not look for distant parts of the band lying over each other.
bool BandIsConsistent(const std::vector<Vector2>& path) {
  int half = static_cast<int>(path.size()) / 2;
  double total = 0;
  std::vector<std::array<double, 2>> tris(half - 1);
  for (int k = 0; k + 1 < half; k++) {
    P2 q[4];
    BandQuad(path, k, q);
    tris[k] = {Cross(q[0], q[1], q[3]), Cross(q[1], q[2], q[3])};
    total += tris[k][0] + tris[k][1];
  }
  if (total == 0) return false;
  for (auto& t : tris)
    for (double c : t)
      if (c * total < 0 && std::abs(c) > kCollinear) return false;
  return true;
}

void AddBand(const std::vector<Vector2>& path, Builder& b) {
  int half = static_cast<int>(path.size()) / 2;
  b.Reserve(static_cast<size_t>(half));
  for (int k = 0; k + 1 < half; k++) {
    P2 q[4];
    BandQuad(path, k, q);
    if (Convex4(q)) {
      b.Add(q, 4);
    } else {
      P2 t1[3] = {q[0], q[1], q[3]};
      P2 t2[3] = {q[1], q[2], q[3]};
      b.Add(t1, 3);
      b.Add(t2, 3);
    }
  }
}

bool SegmentsTouch(P2 a, P2 b, P2 c, P2 d) {
  double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  // A proper crossing: the ends of each segment lie strictly on opposite sides of the other.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
  // Covers touching ends and collinear overlap, where a cross product is exactly zero and the
  // point lies within the segment's bounding box.
  auto onSeg = [](P2 p, P2 q, P2 r, double cr) {
    return cr == 0 && std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  return onSeg(c, d, a, d1) || onSeg(c, d, b, d2) || onSeg(a, b, c, d3) || onSeg(a, b, d, d4);
}

// Ear clipping of a cleaned path, made counter-clockwise first.
void AddEars(std::vector<P2> poly, Builder& b) {
  if (poly.size() < 3) return;
  // With this order a positive cross product means a convex corner in the loop below.
  if (Area(poly.data(), static_cast<int>(poly.size())) < 0) std::reverse(poly.begin(), poly.end());
  std::vector<int> idx(poly.size());
  for (size_t i = 0; i < idx.size(); i++) idx[i] = static_cast<int>(i);
  auto inside = [](P2 p, P2 a, P2 c, P2 d) {
    // The border counts as inside, so a vertex lying on an edge of the triangle also blocks the
    // ear.
    return Cross(a, c, p) >= 0 && Cross(c, d, p) >= 0 && Cross(d, a, p) >= 0;
  };
  size_t guard = 0;
  // Each pass erases one index, so five points take two passes; the guard is only an upper bound.
  while (idx.size() > 3 && guard++ < poly.size() * poly.size() + 16) {
    size_t m = idx.size();
    int best = -1;
    double bestArea = -1;
    bool found = false;
    for (size_t i = 0; i < m && !found; i++) {
      P2 a = poly[idx[(i + m - 1) % m]], c = poly[idx[i]], d = poly[idx[(i + 1) % m]];
      double cr = Cross(a, c, d);
      if (cr <= 0) continue;
      // Remembers the largest convex corner, which is cut when no corner passes the ear test, as
      // can happen on a crossing path.
      if (cr > bestArea) {
        bestArea = cr;
        best = static_cast<int>(i);
      }
      bool ear = true;
      for (size_t j = 0; j < m && ear; j++) {
        if (j == i || j == (i + m - 1) % m || j == (i + 1) % m) continue;
        P2 p = poly[idx[j]];
        // Vertices at almost the same place as a corner are skipped, or a path touching itself
        // there would block the ear.
        if (Dist2(p, a) < kGap2 || Dist2(p, c) < kGap2 || Dist2(p, d) < kGap2) continue;
        if (inside(p, a, c, d)) ear = false;
      }
      if (ear) {
        best = static_cast<int>(i);
        found = true;
      }
    }
    if (best < 0) {
      // Only reflex or flat vertices left (a crossing path): drop a flat one and go on.
      idx.erase(idx.begin());
      continue;
    }
    size_t i = static_cast<size_t>(best);
    P2 tri[3] = {poly[idx[(i + m - 1) % m]], poly[idx[i]], poly[idx[(i + 1) % m]]};
    b.Add(tri, 3);
    // Only the tip goes; its two neighbours stay and become adjacent.
    idx.erase(idx.begin() + static_cast<long>(i));
  }
  if (idx.size() == 3) {
    P2 tri[3] = {poly[idx[0]], poly[idx[1]], poly[idx[2]]};
    b.Add(tri, 3);
  }
}

std::vector<P2> Clean(const std::vector<Vector2>& path) {
  std::vector<P2> out;
  out.reserve(path.size());
  for (Vector2 v : path) {
    P2 p = ToP(v);
    if (!out.empty() && Dist2(out.back(), p) < kGap2) continue;
    out.push_back(p);
  }
  while (out.size() > 1 && Dist2(out.front(), out.back()) < kGap2) out.pop_back();
  // Drop vertices on a straight line through their neighbours.
  bool changed = true;
  while (changed && out.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < out.size() && out.size() >= 3; i++) {
      size_t m = out.size();
      // A much tighter limit than Hull uses, so slight bends survive. After an erase the loop
      // steps past the vertex that moved into slot i, and the next outer pass looks at it.
      if (std::abs(Cross(out[(i + m - 1) % m], out[i], out[(i + 1) % m])) <= kCollinear * 1e-3) {
        out.erase(out.begin() + static_cast<long>(i));
        changed = true;
      }
    }
  }
  return out;
}

}  // namespace

float SignedArea(const std::vector<Vector2>& poly) {
  double a = 0;
  // For an empty list j wraps round, but the loop does not run and the result is 0.
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    a += static_cast<double>(poly[j].x) * poly[i].y - static_cast<double>(poly[i].x) * poly[j].y;
  return static_cast<float>(a * 0.5);
}

bool SolverAccepts(const Piece& piece, SolverPolygon* polygon) {
  // The solver's own steps, in its own single-precision operations and order: any difference in
  // rounding could let through a polygon it then refuses.
  const int32 count = static_cast<int32>(piece.size());
  if (count < 3 || count > b2_maxPolygonVertices) return false;
  // Welding.
  b2Vec2 ps[b2_maxPolygonVertices];
  int32 n = 0;
  for (int32 i = 0; i < count; ++i) {
    // A negative zero is a zero in every step below; taken as positive, the polygon is the one
    // the solver makes of the piece once it is placed in its body, which turns -0 into 0.
    b2Vec2 v(piece[static_cast<size_t>(i)].x + 0.0f, piece[static_cast<size_t>(i)].y + 0.0f);
    bool unique = true;
    for (int32 j = 0; j < n; ++j)
      if (b2DistanceSquared(v, ps[j]) < ((0.5f * b2_linearSlop) * (0.5f * b2_linearSlop))) {
        unique = false;
        break;
      }
    if (unique) ps[n++] = v;
  }
  if (n < 3) return false;
  // Gift wrapping from the right-most (then lowest) point; it gives up after as many steps as a
  // polygon may have vertices.
  int32 i0 = 0;
  float x0 = ps[0].x;
  for (int32 i = 1; i < n; ++i) {
    float x = ps[i].x;
    if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
      i0 = i;
      x0 = x;
    }
  }
  int32 hull[b2_maxPolygonVertices];
  int32 m = 0;
  int32 ih = i0;
  for (;;) {
    if (m >= b2_maxPolygonVertices) return false;
    hull[m] = ih;
    int32 ie = 0;
    for (int32 j = 1; j < n; ++j) {
      if (ie == ih) {
        ie = j;
        continue;
      }
      b2Vec2 r = ps[ie] - ps[hull[m]];
      b2Vec2 v = ps[j] - ps[hull[m]];
      float c = b2Cross(r, v);
      if (c < 0.0f) ie = j;
      if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
    }
    ++m;
    ih = ie;
    if (ie == i0) break;
  }
  if (m < 3) return false;
  b2Vec2 vs[b2_maxPolygonVertices];
  for (int32 i = 0; i < m; ++i) vs[i] = ps[hull[i]];
  // Every edge has a length.
  for (int32 i = 0; i < m; ++i) {
    b2Vec2 edge = vs[i + 1 < m ? i + 1 : 0] - vs[i];
    if (!(edge.LengthSquared() > b2_epsilon * b2_epsilon)) return false;
  }
  // The area and centroid, fanned from the hull's first vertex as the solver does.
  b2Vec2 s = vs[0];
  b2Vec2 c(0.0f, 0.0f);
  float area = 0.0f;
  const float inv3 = 1.0f / 3.0f;
  for (int32 i = 0; i < m; ++i) {
    b2Vec2 p1 = vs[0] - s;
    b2Vec2 p2 = vs[i] - s;
    b2Vec2 p3 = i + 1 < m ? vs[i + 1] - s : vs[0] - s;
    b2Vec2 e1 = p2 - p1;
    b2Vec2 e2 = p3 - p1;
    float D = b2Cross(e1, e2);
    float triangleArea = 0.5f * D;
    area += triangleArea;
    if (polygon) c += triangleArea * inv3 * (p1 + p2 + p3);
  }
  if (!(area > b2_epsilon)) return false;
  if (polygon) {
    polygon->count = m;
    for (int32 i = 0; i < m; ++i) {
      b2Vec2 normal = b2Cross(vs[i + 1 < m ? i + 1 : 0] - vs[i], 1.0f);
      normal.Normalize();
      polygon->vertices[i] = Vector2(vs[i].x, vs[i].y);
      polygon->normals[i] = Vector2(normal.x, normal.y);
    }
    c = (1.0f / area) * c + s;
    polygon->centroid = Vector2(c.x, c.y);
  }
  return true;
}

namespace {

bool InReach(const Piece& piece) {
  for (Vector2 v : piece)
    if (!(std::abs(v.x) <= kMaxCoordinate) || !(std::abs(v.y) <= kMaxCoordinate)) return false;
  return true;
}

// The piece becomes its convex hull (counter-clockwise, welded, no flat vertices). False when that
// is degenerate, has more than 8 vertices or too little area. A hull is its own hull, unchanged.
bool HullPiece(Piece& piece) {
  std::array<P2, 16> in, out;
  for (size_t i = 0; i < piece.size(); i++) in[i] = ToP(piece[i]);
  int n = Hull(in.data(), static_cast<int>(piece.size()), out.data());
  if (n == 0 || n > kMaxPieceVertices || Area(out.data(), n) < kMinPieceArea) return false;
  piece.resize(n);
  // The hull keeps input points, so these are the floats they came from.
  for (int i = 0; i < n; i++) piece[i] = Vector2(static_cast<float>(out[i].x), static_cast<float>(out[i].y));
  return true;
}

// Takes a piece that is its own hull to one the solver takes as it is. The hull works in double
// precision with a tolerance; the solver wraps the float vertices exactly, and a vertex that is a
// hair off the line through its neighbours can read as on it there and send its wrap in circles.
// Such vertices go, flattest first, while what they cut off stays below the smallest piece kept;
// the hull is taken again after each, so that what comes out is its own hull.
bool MakeSolverReady(Piece& piece, SolverPolygon* polygon) {
  double cut = 0;
  for (;;) {
    const int n = static_cast<int>(piece.size());
    for (int i = 0; i < n; i++) {
      Vector2 e = piece[(i + 1) % n] - piece[i];
      if (e.x * e.x + e.y * e.y < kMinVertexGap * kMinVertexGap * 0.5f) return false;
    }
    if (SolverAccepts(piece, polygon)) return true;
    if (n <= 3) return false;
    int flattest = 0;
    double least = 0;
    for (int i = 0; i < n; i++) {
      double turn = std::abs(Cross(ToP(piece[(i + n - 1) % n]), ToP(piece[i]), ToP(piece[(i + 1) % n])));
      if (i == 0 || turn < least) flattest = i, least = turn;
    }
    cut += least * 0.5;
    if (cut >= kMinPieceArea) return false;
    piece.erase(piece.begin() + flattest);
    if (!HullPiece(piece)) return false;
  }
}

}  // namespace

bool MakeValidPiece(Piece& piece) {
  if (piece.size() < 3 || piece.size() > 16 || !InReach(piece)) return false;
  return HullPiece(piece) && MakeSolverReady(piece);
}

bool IsSimple(const std::vector<Vector2>& path) {
  size_t n = path.size();
  if (n < 3) return false;
  // Sweep along the wider axis; edges are compared only while their extents overlap.
  float minX = path[0].x, maxX = path[0].x, minY = path[0].y, maxY = path[0].y;
  for (Vector2 v : path) {
    minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
  }
  bool alongX = maxX - minX >= maxY - minY;
  auto key = [&](size_t i) { return static_cast<double>(alongX ? path[i].x : path[i].y); };
  struct E {
    size_t i;
    double lo, hi;
  };
  std::vector<E> edges(n);
  for (size_t i = 0; i < n; i++) {
    double a = key(i), b = key((i + 1) % n);
    edges[i] = {i, std::min(a, b), std::max(a, b)};
  }
  std::sort(edges.begin(), edges.end(), [](const E& a, const E& b) { return a.lo < b.lo || (a.lo == b.lo && a.i < b.i); });
  std::vector<E> active;
  for (const E& e : edges) {
    // Edges come in order of their low end, so one that ends before this edge starts cannot meet
    // this or a later edge.
    std::erase_if(active, [&](const E& o) { return o.hi < e.lo; });
    P2 a = ToP(path[e.i]), b = ToP(path[(e.i + 1) % n]);
    for (const E& o : active) {
      size_t d = e.i > o.i ? e.i - o.i : o.i - e.i;
      P2 c = ToP(path[o.i]), dd = ToP(path[(o.i + 1) % n]);
      // A difference of n - 1 pairs the closing edge with the first one.
      if (d == 1 || d == n - 1) {
        // Neighbours share one vertex; they must not fold back onto each other.
        P2 shared = (e.i + 1) % n == o.i ? b : a;
        P2 far1 = (e.i + 1) % n == o.i ? a : b;
        P2 far2 = (e.i + 1) % n == o.i ? dd : c;
        // A zero cross product with a positive dot product means both edges leave the shared
        // vertex in the same direction: far ends (2, 0) and (1, 0) from the origin give 0 and 2.
        if (Cross(shared, far1, far2) == 0 &&
            (far1.x - shared.x) * (far2.x - shared.x) + (far1.y - shared.y) * (far2.y - shared.y) > 0)
          return false;
        continue;
      }
      if (SegmentsTouch(a, b, c, dd)) return false;
    }
    active.push_back(e);
  }
  return true;
}

std::vector<Piece> DecomposePath(const std::vector<Vector2>& path, std::vector<SolverPolygon>* polygons,
                                 std::vector<Piece>* spare) {
  if (polygons) polygons->clear();
  for (Vector2 v : path)
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {};
  if (path.size() < 3) return {};
  Builder b(polygons, spare);
  bool even = path.size() % 2 == 0 && path.size() >= 4;
  if (even && BandIsConsistent(path)) {
    AddBand(path, b);
  } else if (IsSimple(path)) {
    AddEars(Clean(path), b);
  } else if (even) {
    AddBand(path, b);
  } else {
    AddEars(Clean(path), b);
  }
  return b.Finish();
}

}  // namespace engine::decompose
