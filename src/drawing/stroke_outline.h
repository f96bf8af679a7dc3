#pragma once
// The geometry of a stroke: the tapered outline around its centre line, the per-point weights, and
// the centre of mass they give.
//
// For centre points c_0 .. c_(n-1) (oldest first) the outline holds 2n points in the order
// L_(n-1), ..., L_0, R_0, ..., R_(n-1): the left edge from the pen tip back to the start, then the
// right edge out to the tip. Point k of the first half and point 2n-1-k belong to the same centre
// point, which is what the stroke mesh builds its rows from.
#include <utility>
#include <vector>

#include "platform/runtime/math.h"

namespace DrawMesh {

using WeightedPoint = std::pair<engine::Vector2, float>;

// Rebuilds both lists in full from the centre line. Widths go by point index, t_i = i / n, so every
// point's width changes as the stroke grows; the newest point takes the full end width and borrows
// the normal of the segment arriving at it. Fewer than two points give empty lists.
void BuildStrokeOutline(const std::vector<engine::Vector2>& centre, float startWidth, float endWidth,
                        std::vector<engine::Vector2>& outline, std::vector<WeightedPoint>& weights);

// The centre points averaged by their half widths.
engine::Vector2 WeightedCenter(const std::vector<WeightedPoint>& weights);

// atan2(y, x) in radians.
float GetAngleFromVector(engine::Vector2 direction);

}  // namespace DrawMesh
