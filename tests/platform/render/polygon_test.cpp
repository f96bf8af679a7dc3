// Filled polygons for level ground: triangulation of any simple outline, and how they draw.
#include <gtest/gtest.h>

#include "platform/render/polygon_renderer.h"
#include "render_fixture.h"

using namespace engine;
using rendertest::ColorNear;

namespace {

float OutlineArea(const std::vector<Vector2>& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); i++) a += Cross2(p[i], p[(i + 1) % p.size()]);
  return std::fabs(a) * 0.5f;
}

TEST(Triangulation, CoversSimpleOutlinesExactly) {
  struct Case {
    const char* what;
    std::vector<Vector2> poly;
  } cases[] = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"clockwise L", {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}}},
      {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
      {"ground with a straight run and a repeated point",
       {{-5, -3}, {5, -3}, {5, 0}, {2, 0}, {2, 0}, {0, 0}, {-2, 0}, {-3, 1}, {-5, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<int> t = TriangulatePolygon(c.poly);
    ASSERT_EQ(t.size() % 3, 0u) << c.what;
    float area = 0;
    for (size_t i = 0; i < t.size(); i += 3) {
      float s = Cross2(c.poly[t[i + 1]] - c.poly[t[i]], c.poly[t[i + 2]] - c.poly[t[i]]) * 0.5f;
      EXPECT_GT(s, 0) << c.what << ": every triangle counter-clockwise, none folded";
      area += s;
    }
    EXPECT_NEAR(area, OutlineArea(c.poly), 1e-4f) << c.what;
  }
  EXPECT_TRUE(TriangulatePolygon({{0, 0}, {1, 1}, {2, 2}}).empty()) << "collinear";
  EXPECT_TRUE(TriangulatePolygon({{0, 0}, {1, 0}}).empty());
  EXPECT_TRUE(TriangulatePolygon({{0, 0}, {1, 0}, {NAN, 1}}).empty());
}

class PolygonDrawing : public rendertest::OffscreenTest {};

TEST_F(PolygonDrawing, ConcaveGroundLeavesItsNotchOpenAndTilesItsTexture) {
  MakeOrthoCamera(5, {0, 0, 1, 1});
  auto* go = GameObject::Create("ground");
  auto* pr = go->AddComponent<PolygonRenderer>();
  // A U shape: floor from y = -4 to -2, walls up to y = 2 at both sides, notch in between.
  pr->points = {{-2, -4}, {2, -4}, {2, 2}, {1, 2}, {1, -2}, {-1, -2}, {-1, 2}, {-2, 2}};
  // Dark on the left half of each tile, light on the right, one tile per world unit.
  std::vector<uint32_t> tile(64 * 4);
  for (int i = 0; i < 64 * 4; i++) tile[i] = i % 64 < 32 ? PackRGBA(40, 40, 40, 255) : PackRGBA(220, 220, 220, 255);
  pr->texture.ptr = Texture::FromPixels(64, 4, tile);
  Renderer::Get().RenderNow();
  if (getenv("SHOT")) Renderer::Get().SaveScreenshot(getenv("SHOT"));
  auto px = [](float wx, float wy) { return Renderer::Get().ReadPixel(135 + int(wx * 48), 240 - int(wy * 48)); };
  EXPECT_TRUE(ColorNear(px(0, 0), {0, 0, 1, 1})) << "notch";
  EXPECT_TRUE(ColorNear(px(0, 3), {0, 0, 1, 1})) << "above";
  // Texture columns repeat every unit along x, fixed to the world.
  for (float x : {-1.75f, -0.75f, 0.25f, 1.25f}) EXPECT_TRUE(ColorNear(px(x, -3), UnpackColor(PackRGBA(40, 40, 40, 255)), 0.1f)) << x;
  for (float x : {-1.3f, -0.3f, 0.7f, 1.7f}) EXPECT_TRUE(ColorNear(px(x, -3), UnpackColor(PackRGBA(220, 220, 220, 255)), 0.1f)) << x;
  EXPECT_TRUE(ColorNear(px(-1.75f, 1), UnpackColor(PackRGBA(40, 40, 40, 255)), 0.1f)) << "left wall";
}

}  // namespace
