#pragma once
// Splitting a collider path into convex pieces that the 2D solver accepts. The solver aborts the
// process on a polygon with fewer than three distinct points or no area, so every piece that leaves
// here has been checked: 3 to 8 vertices, counter-clockwise, strictly convex, vertices at least
// kMinVertexGap apart and an area of at least kMinPieceArea.
//
// Which region a path stands for:
// - An even path whose point k pairs with point 2n-1-k (a stroke outline: one edge, then the other
//   edge back) is read as a band when that reading is consistent: every quad between two consecutive
//   pairs, split on its diagonal from point k+1 to point 2n-1-k, gives triangles of the path's own
//   orientation. Those triangles then tile exactly the path's interior.
// - A simple path otherwise: its interior.
// - An even path that crosses or touches itself and is not a consistent band: the union of its
//   band triangles, which is what a stroke's mesh draws at sharp turns and folds.
// - An odd path that crosses itself: an approximation by ear clipping.
#include <vector>

#include "platform/runtime/math.h"

namespace engine::decompose {

constexpr int kMaxPieceVertices = 8;
constexpr float kMinVertexGap = 0.005f;   // above the solver's welding distance
constexpr float kMinPieceArea = 1e-5f;
// Farther out, single precision cannot keep vertices kMinVertexGap apart.
constexpr float kMaxCoordinate = 1e4f;

using Piece = std::vector<Vector2>;

// What the solver makes of a piece it takes: the hull in its own order, the edge normals and the
// centroid, worked out as it works them out, so that a solver shape can be given them as they are.
struct SolverPolygon {
  int count = 0;
  Vector2 vertices[kMaxPieceVertices];
  Vector2 normals[kMaxPieceVertices];
  Vector2 centroid{0, 0};
};

// Convex pieces covering the path's region (see above). Non-finite input gives no pieces. Each piece
// is what MakeValidPiece makes of it: that leaves it unchanged. With `polygons`, also what the
// solver makes of each piece, in the same order. Pieces are made in the vectors of `spare` (taken
// from its back) while it has any, rather than in new ones.
std::vector<Piece> DecomposePath(const std::vector<Vector2>& path, std::vector<SolverPolygon>* polygons = nullptr,
                                 std::vector<Piece>* spare = nullptr);

// Turns a candidate into a valid piece in place: welds close points, takes the convex hull,
// orders it counter-clockwise, and drops vertices the solver would read as flat. False when the
// result is degenerate, has more than 8 vertices, lies beyond kMaxCoordinate or is still refused by
// the solver's checks. A valid piece given again comes out unchanged.
bool MakeValidPiece(Piece& piece);

// Whether the solver's polygon set-up takes these vertices as they are, without stopping the
// process: the same welding, convex hull, vertex count, edge and area checks, worked out exactly as
// it works them out. With `polygon`, also what it then makes of them (zeros taken as positive, as
// placing a piece in its body leaves them).
bool SolverAccepts(const Piece& piece, SolverPolygon* polygon = nullptr);

// Signed area (positive when counter-clockwise).
float SignedArea(const std::vector<Vector2>& poly);

// True when no two non-adjacent edges cross or touch and no vertex repeats.
bool IsSimple(const std::vector<Vector2>& path);

}  // namespace engine::decompose
