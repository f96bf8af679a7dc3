/*
 * Turns a centre line into a tapered outline by stepping half a width to both sides of each point
 * along the segment's normal. The half widths are kept as weights, which WeightedCenter uses to
 * average the same points.
 */
#include "drawing/stroke_outline.h"

#include <algorithm>
#include <cmath>

namespace DrawMesh {

using engine::Vector2;

namespace {
constexpr float kHalfPi = 1.5707964f;
}

float GetAngleFromVector(Vector2 direction) { return std::atan2(direction.y, direction.x); }

void BuildStrokeOutline(const std::vector<Vector2>& centre, float startWidth, float endWidth,
                        std::vector<Vector2>& outline, std::vector<WeightedPoint>& weights) {
  outline.clear();
  weights.clear();
  const size_t n = centre.size();
  if (n < 2) return;
  // Filled in place: L_i sits at n-1-i, R_i at n+i.
  outline.resize(2 * n);
  weights.reserve(n);
  const float count = static_cast<float>(n);
  // Declared outside the loop because the tip has no outgoing segment and reuses the last normal.
  float a = 0, b = 0;
  for (size_t i = 0; i + 1 < n; i++) {
    // A quarter turn clockwise gives the right-hand side: direction (1, 0) yields the normal (0,
    // -1).
    float theta = GetAngleFromVector(centre[i + 1] - centre[i]) - kHalfPi;
    a = std::cos(theta);
    b = std::sin(theta);
    float t = std::clamp(static_cast<float>(i) / count, 0.0f, 1.0f);
    // With n = 4, startWidth 0.2 and endWidth 0.6, point 2 has t = 0.5, width 0.4 and h = 0.2.
    float h = (startWidth + (endWidth - startWidth) * t) * 0.5f;
    const Vector2 c = centre[i];
    weights.emplace_back(c, h);
    outline[n + i] = Vector2(c.x + a * h, c.y + b * h);
    outline[n - 1 - i] = Vector2(c.x - a * h, c.y - b * h);
  }
  const Vector2 tip = centre[n - 1];
  const float h = endWidth * 0.5f;
  weights.emplace_back(tip, h);
  outline[2 * n - 1] = Vector2(tip.x + a * h, tip.y + b * h);
  outline[0] = Vector2(tip.x - a * h, tip.y - b * h);
}

Vector2 WeightedCenter(const std::vector<WeightedPoint>& weights) {
  float sum = 0;
  Vector2 moment(0, 0);
  for (const auto& [point, weight] : weights) {
    sum += weight;
    moment += point * weight;
  }
  return Vector2(moment.x / sum, moment.y / sum);
}

}  // namespace DrawMesh
