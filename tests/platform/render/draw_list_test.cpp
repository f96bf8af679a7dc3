// The draw list: batching, clipping, dropped indices, and repeating textures cut into tiles.
#include <gtest/gtest.h>

#include "platform/render/draw_list.h"
#include "platform/render/texture.h"

using namespace engine;

namespace {

// Adds up the areas of all triangles in the list. The absolute value ignores winding, so
// overlapping pieces add to the sum instead of cancelling, and both gaps and overlaps change the
// result.
float Area(const DrawList& l) {
  float a = 0;
  const auto& v = l.vertices();
  for (const DrawCommand& c : l.commands())
    for (int i = 0; i < c.indexCount; i += 3) {
      // Indices count from the command's own firstVertex, not from the start of the vertex array.
      const int* t = &l.indices()[c.firstIndex + i];
      Vector2 p0 = v[c.firstVertex + t[0]].position, p1 = v[c.firstVertex + t[1]].position,
              p2 = v[c.firstVertex + t[2]].position;
      a += std::fabs(Cross2(p1 - p0, p2 - p0)) * 0.5f;
    }
  return a;
}

TEST(DrawListTest, BatchesByTextureAndClipAndDropsBadIndices) {
  auto tex = Texture::FromPixels(1, 1, {0xffffffffu});
  DrawList l;
  l.AddRect(0, 0, 10, 10, Color::White());
  l.AddRect(10, 0, 10, 10, Color::White());
  l.AddRect(0, 10, 10, 10, Color::White(), tex.get());
  l.PushClip({0, 0, 100, 100});
  l.PushClip({50, 50, 100, 100});
  // Same texture as the command before, but another clip, so it needs a new command. The rectangle
  // lies wholly outside the clip and still gets one: only a clip without area drops geometry here.
  l.AddRect(0, 0, 10, 10, Color::White(), tex.get());
  l.PopClip();
  l.PopClip();
  ASSERT_EQ(l.commands().size(), 3u);
  // Each rectangle is two triangles, six indices, so two make 12.
  EXPECT_EQ(l.commands()[0].indexCount, 12) << "two solid rects share one command";
  EXPECT_EQ(l.commands()[1].texture, tex.get());
  EXPECT_FALSE(l.commands()[1].clipped);
  EXPECT_TRUE(l.commands()[2].clipped);
  // The overlap runs from 50 to 100 on both axes, stored as a position and a size of 50.
  EXPECT_EQ(l.commands()[2].clip, (ClipRect{50, 50, 50, 50})) << "nested clips intersect";

  DrawVertex v[3] = {{{0, 0}, Color::White(), {}}, {{1, 0}, Color::White(), {}}, {{0, 1}, Color::White(), {}}};
  // With three vertices, index 3 is out of range, so the first triangle is dropped whole. The
  // second survives with its order unchanged.
  const int idx[6] = {0, 1, 3, 2, 1, 0};
  DrawList one;
  one.AddTriangles(nullptr, v, 3, idx, 6);
  EXPECT_EQ(one.indices(), (std::vector<int>{2, 1, 0}));
  const int onlyBad[3] = {0, 1, 7};
  DrawList none;
  none.AddTriangles(nullptr, v, 3, onlyBad, 3);
  EXPECT_TRUE(none.empty());
  // A clip with no area draws nothing.
  none.PushClip({0, 0, 10, 10});
  // The two clips do not touch, so their intersection is empty.
  none.PushClip({20, 20, 5, 5});
  none.AddRect(0, 0, 30, 30, Color::White());
  EXPECT_TRUE(none.empty());
}

TEST(DrawListTest, RepeatingCoordinatesAreCutIntoSingleTiles) {
  auto tex = Texture::FromPixels(2, 2, {});
  struct Case {
    const char* what;
    Vector2 uv[3];
    // A lower bound only: cutting may yield more pieces, and 1 leaves the count open where only
    // coverage and range matter. In the far case, float values near 1e8 are 8 apart, so 1e8 + 2
    // rounds back to 1e8 and the triangle has no extent along u.
    int minPieces;
  } cases[] = {
      {"inside one tile", {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.1f, 0.9f}}, 1},
      {"three tiles along u", {{0, 0}, {3, 0}, {0, 1}}, 3},
      {"negative and across both axes", {{-1.5f, -0.5f}, {1.5f, -0.5f}, {0, 2.5f}}, 6},
      {"far along a long stroke", {{1e8f, 0}, {1e8f + 2, 0}, {1e8f, 1}}, 1},
      {"a thousand tiles", {{0, 0}, {1000, 0}, {0, 1}}, 1},
  };
  for (const Case& c : cases) {
    DrawVertex v[3];
    const Vector2 pos[3] = {{0, 0}, {300, 0}, {0, 200}};
    for (int i = 0; i < 3; i++) v[i] = {pos[i], Color::White(), c.uv[i]};
    const int idx[3] = {0, 1, 2};
    DrawList l;
    l.AddTrianglesTiled(tex.get(), v, 3, idx, 3);
    // The area must stay 30000 however many pieces there are.
    EXPECT_NEAR(Area(l), 300 * 200 / 2.0f, 0.5f) << c.what << ": pieces cover the triangle exactly";
    EXPECT_GE(l.indices().size() / 3, static_cast<size_t>(c.minPieces)) << c.what;
    for (const DrawVertex& o : l.vertices()) {
      // Both ends are allowed, because a cut along a tile's border gives u = 1 to the piece on one
      // side and u = 0 to the piece on the other.
      EXPECT_GE(o.uv.x, 0) << c.what;
      EXPECT_LE(o.uv.x, 1) << c.what;
      EXPECT_GE(o.uv.y, 0) << c.what;
      EXPECT_LE(o.uv.y, 1) << c.what;
    }
  }
  // Each piece keeps its position's place in the tile: u = 2.25 sits a quarter into a tile.
  DrawVertex v[3] = {{{0, 0}, Color::White(), {2.25f, 0.25f}},
                     {{10, 0}, Color::White(), {2.75f, 0.25f}},
                     {{0, 10}, Color::White(), {2.25f, 0.75f}}};
  const int idx[3] = {0, 1, 2};
  DrawList l;
  l.AddTrianglesTiled(tex.get(), v, 3, idx, 3);
  // All three corners lie in the tile from u = 2 to 3, so nothing is cut; only the whole part is
  // taken off, 2.25 becoming 0.25.
  ASSERT_EQ(l.vertices().size(), 3u);
  EXPECT_FLOAT_EQ(l.vertices()[0].uv.x, 0.25f);
  EXPECT_FLOAT_EQ(l.vertices()[1].uv.x, 0.75f);
}

}  // namespace
