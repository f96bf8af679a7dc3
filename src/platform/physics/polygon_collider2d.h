#pragma once
// A collider made of closed paths (local points). Concave, crossing and self-touching paths are
// split into convex pieces (see decompose.h); pieces too small for the solver are dropped.
#include "platform/physics/collider2d.h"
#include "platform/physics/decompose.h"

namespace engine {

class PolygonCollider2D : public Collider2D {
  ENGINE_COMPONENT(PolygonCollider2D)
 public:
  int pathCount() const { return static_cast<int>(paths.size()); }
  void SetPathCount(int count);
  const std::vector<Vector2>& GetPath(int index) const;
  void SetPath(int index, const std::vector<Vector2>& points);
  // Path 0.
  const std::vector<Vector2>& points() const { return GetPath(0); }
  void SetPoints(const std::vector<Vector2>& points) { SetPath(0, points); }

  // The convex pieces of the current paths, in local space (before scale).
  const std::vector<decompose::Piece>& Pieces();

 protected:
  void LocalShapes(std::vector<Shape>& out) override;

 private:
  void PathsChanged();
  // Set through SetPath and SetPathCount, which mark the collider changed.
  std::vector<std::vector<Vector2>> paths;
  // Made from the paths when first needed after a change or a rebuild (which takes the pieces), with
  // what the solver makes of each.
  std::vector<decompose::Piece> pieces_;
  std::vector<decompose::SolverPolygon> polygons_;
  bool piecesValid_ = false;
};

}  // namespace engine
