/*
 * Turns closed paths into the convex shapes a collider hands on as its geometry. Edits to the
 * paths drop the cached split and mark the collider changed; Pieces splits again when next asked,
 * and LocalShapes moves the result out, which uses up the cache. Piece i and polygon i must
 * describe the same piece, because LocalShapes pairs them by index.
 */
#include "platform/physics/polygon_collider2d.h"

#include <cmath>

#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/math.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(PolygonCollider2D, Collider2D, paths)

void PolygonCollider2D::SetPathCount(int count) {
  if (count < 0) {
    LogError("[Physics2D] PolygonCollider2D on '" + name() + "': path count " + std::to_string(count) + " is negative");
    return;
  }
  paths.resize(static_cast<size_t>(count));
  PathsChanged();
}

void PolygonCollider2D::PathsChanged() {
  piecesValid_ = false;
  MarkChanged(PhysicsChange::Settings);
}

const std::vector<Vector2>& PolygonCollider2D::GetPath(int index) const {
  // Static, so that the reference returned for an index out of range stays valid.
  static const std::vector<Vector2> empty;
  return index >= 0 && index < pathCount() ? paths[static_cast<size_t>(index)] : empty;
}

void PolygonCollider2D::SetPath(int index, const std::vector<Vector2>& pts) {
  if (index < 0) {
    LogError("[Physics2D] PolygonCollider2D on '" + name() + "': path index " + std::to_string(index) + " is negative");
    return;
  }
  // Grows to reach the index: with one path, index 3 gives four, and paths 1 and 2 stay empty,
  // which Pieces skips.
  if (index >= pathCount()) paths.resize(static_cast<size_t>(index) + 1);
  paths[static_cast<size_t>(index)] = pts;
  PathsChanged();
}

const std::vector<decompose::Piece>& PolygonCollider2D::Pieces() {
  if (piecesValid_) return pieces_;
  pieces_.clear();
  polygons_.clear();
  std::vector<decompose::SolverPolygon> polygons;
  for (size_t i = 0; i < paths.size(); i++) {
    const auto& path = paths[i];
    if (path.empty()) continue;
    bool finite = true;
    for (Vector2 v : path) finite = finite && std::isfinite(v.x) && std::isfinite(v.y);
    // One NaN or infinite point drops its whole path; the other paths still give pieces.
    if (!finite) {
      LogBadShape("path " + std::to_string(i) + " has points that are not finite");
      continue;
    }
    auto pieces = decompose::DecomposePath(path, &polygons, &SpareVectors());
    if (pieces.empty()) LogBadShape("path " + std::to_string(i) + " encloses no area");
    if (pieces_.empty()) {
      pieces_ = std::move(pieces);
      polygons_ = std::move(polygons);
      continue;
    }
    for (auto& p : pieces) pieces_.push_back(std::move(p));
    polygons_.insert(polygons_.end(), polygons.begin(), polygons.end());
  }
  piecesValid_ = true;
  return pieces_;
}

void PolygonCollider2D::LocalShapes(std::vector<Shape>& out) {
  Pieces();
  out.reserve(out.size() + pieces_.size());
  for (size_t i = 0; i < pieces_.size(); i++) {
    Shape s;
    s.points = std::move(pieces_[i]);
    // Points into polygons_, so the shape must be used before Pieces next clears that vector.
    s.polygon = &polygons_[i];
    out.push_back(std::move(s));
  }
  // The pieces live on in the shapes; they are made again when next asked for.
  piecesValid_ = false;
}

}  // namespace engine
