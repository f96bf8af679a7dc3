// The stroke outline, its weights and the centre of mass.
#include <gtest/gtest.h>

#include <cmath>

#include "drawing/stroke_outline.h"

namespace {

using DrawMesh::BuildStrokeOutline;
using DrawMesh::WeightedCenter;
using DrawMesh::WeightedPoint;
using engine::Vector2;

constexpr float kEps = 1e-5f;

void ExpectNear(Vector2 got, Vector2 want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, kEps) << what;
  EXPECT_NEAR(got.y, want.y, kEps) << what;
}

TEST(StrokeOutline, TwoPointExample) {
  std::vector<Vector2> outline;
  std::vector<WeightedPoint> weights;
  BuildStrokeOutline({{0, 0}, {1, 0}}, 0.4f, 0.2f, outline, weights);
  const Vector2 want[] = {{1, 0.1f}, {0, 0.2f}, {0, -0.2f}, {1, -0.1f}};
  ASSERT_EQ(outline.size(), 4u);
  for (int i = 0; i < 4; i++) ExpectNear(outline[i], want[i], "outline point " + std::to_string(i));
  ASSERT_EQ(weights.size(), 2u);
  EXPECT_EQ(weights[0].first, Vector2(0, 0));
  EXPECT_FLOAT_EQ(weights[0].second, 0.2f);
  EXPECT_EQ(weights[1].first, Vector2(1, 0));
  EXPECT_FLOAT_EQ(weights[1].second, 0.1f);
  ExpectNear(WeightedCenter(weights), {1.0f / 3, 0}, "centre of mass");
}

// Widths go by point index over the whole line (t_i = i / n), the newest point at the full end width;
// edge points use the normal of the segment leaving their centre point, the newest that of the one
// arriving. The order is the left edge from the tip back, then the right edge out.
TEST(StrokeOutline, WidthsByIndexNormalsAndOrder) {
  const std::vector<Vector2> centre = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};  // right, up, left
  const float start = 1.0f, end = 0.2f;
  std::vector<Vector2> outline;
  std::vector<WeightedPoint> weights;
  BuildStrokeOutline(centre, start, end, outline, weights);
  const size_t n = centre.size();
  ASSERT_EQ(outline.size(), 2 * n);
  ASSERT_EQ(weights.size(), n);
  // Right-hand normals of the segments leaving points 0..2; the tip borrows segment 2's.
  const Vector2 normal[] = {{0, -1}, {1, 0}, {0, 1}, {0, 1}};
  for (size_t i = 0; i < n; i++) {
    float h = i + 1 < n ? (start + (end - start) * static_cast<float>(i) / n) * 0.5f : end * 0.5f;
    EXPECT_NEAR(weights[i].second, h, kEps) << "half width of point " << i;
    ExpectNear(outline[n + i], centre[i] + normal[i] * h, "R_" + std::to_string(i));
    ExpectNear(outline[n - 1 - i], centre[i] - normal[i] * h, "L_" + std::to_string(i));
  }

  // One more point changes every earlier width: the outline is rebuilt, not extended.
  std::vector<Vector2> longer = centre;
  longer.push_back({-1, 1});
  BuildStrokeOutline(longer, start, end, outline, weights);
  EXPECT_NEAR(weights[0].second, start * 0.5f, kEps) << "the first point keeps the start width";
  EXPECT_NEAR(weights[2].second, (start + (end - start) * 2 / 5.0f) * 0.5f, kEps);
  EXPECT_NEAR(weights[3].second, (start + (end - start) * 3 / 5.0f) * 0.5f, kEps)
      << "the former tip now has its index width";
}

TEST(StrokeOutline, CentreOfMassCases) {
  struct Case {
    const char* what;
    std::vector<Vector2> centre;
    float start, end;
    Vector2 want;
  } cases[] = {
      {"equal widths: the plain mean", {{0, 0}, {2, 0}, {4, 3}}, 0.3f, 0.3f, {2, 1}},
      // Weights 1/2, 1/3 and 0: the pointed tip does not pull.
      {"a pointed tip has no weight", {{0, 0}, {3, 0}, {9, 9}}, 1.0f, 0.0f, {1.2f, 0}},
      // (0,0) twice and (3,0) once, all of one width: the mean of three.
      {"a position passed twice counts twice", {{0, 0}, {3, 0}, {0, 0}}, 1.0f, 1.0f, {1, 0}},
  };
  for (const Case& c : cases) {
    std::vector<Vector2> outline;
    std::vector<WeightedPoint> weights;
    BuildStrokeOutline(c.centre, c.start, c.end, outline, weights);
    ExpectNear(WeightedCenter(weights), c.want, c.what);
  }
  // The pointed tip's two edge points are the tip itself.
  std::vector<Vector2> outline;
  std::vector<WeightedPoint> weights;
  BuildStrokeOutline({{0, 0}, {3, 0}, {9, 9}}, 1.0f, 0.0f, outline, weights);
  ExpectNear(outline.front(), {9, 9}, "tip left");
  ExpectNear(outline.back(), {9, 9}, "tip right");
}

TEST(StrokeOutline, ShortAndFoldedLines) {
  std::vector<Vector2> outline = {{5, 5}};
  std::vector<WeightedPoint> weights = {{{1, 1}, 1}};
  BuildStrokeOutline({{0, 0}}, 0.2f, 0.2f, outline, weights);
  EXPECT_TRUE(outline.empty()) << "one point has no outline";
  EXPECT_TRUE(weights.empty());
  // A hairpin: the outline still has 2n finite points in the same order.
  BuildStrokeOutline({{0, 0}, {1, 0}, {0.1f, 0.05f}, {1, 0.1f}}, 0.3f, 0.3f, outline, weights);
  ASSERT_EQ(outline.size(), 8u);
  for (Vector2 p : outline) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  EXPECT_FLOAT_EQ(DrawMesh::GetAngleFromVector({0, 2}), 1.5707964f);
}

}  // namespace
