/*
 * Draws small scenes and checks them by reading pixels back. Most cases draw into the fixture's
 * 270x480 offscreen target: they build objects with Solid and Square, render, and compare
 * ReadPixel with the expected colour. Pixels count from the top-left, so world y runs against
 * image y, and the camera's centre is pixel (135, 240). RenderNow draws the present state at once,
 * while Frames steps the runtime and so moves the frame count, debug lines and requested
 * screenshots along. The text case needs no renderer, and the window case opens a window instead
 * of the offscreen target.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "platform/render/debug_draw.h"
#include "platform/render/line_renderer.h"
#include "platform/render/screen.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/text.h"
#include "platform/runtime/app_options.h"
#include "platform/runtime/log.h"
#include "platform/render/texture.h"
#include "platform/runtime/transform.h"
#include "render_fixture.h"

using namespace engine;
using rendertest::ColorNear;

namespace {

class RendererTest : public rendertest::OffscreenTest {};

std::shared_ptr<Texture> Solid(int w, int h, Color c) {
  return Texture::FromPixels(w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, PackColor(c)));
}

TEST_F(RendererTest, SpriteCoversItsWorldRectOverTheCameraBackground) {
  MakeOrthoCamera(5, {0, 0, 1, 1});
  // 100 px at 100 px per unit: a 1x1 unit square centred at (1, 2).
  auto* go = GameObject::Create("sprite");
  go->transform().SetPosition({1, 2, 0});
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->SetSprite(Sprite::Create(Solid(100, 100, Color::White())));
  sr->color = {1, 0, 0, 1};
  Renderer::Get().RenderNow();
  // 480 px show 10 units: 48 px per unit; world (1, 2) is pixel (135 + 48, 240 - 96).
  EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(183, 144), {1, 0, 0, 1}));
  // The square reaches 24 px from its centre, so an offset of 20 px is inside and the next probe,
  // at 30 px, already shows the background.
  EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(183 + 20, 144 - 20), {1, 0, 0, 1}));
  EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(183 + 30, 144), {0, 0, 1, 1}));
  EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(135, 240), {0, 0, 1, 1}));
}

}  // namespace

namespace {

// Sizes the square through its pixels per unit: units 2 gives 100 / 2 = 50, so the 100 px image
// spans 2 units, or 96 px at 48 px per unit. The empty rect takes the whole image, which is white
// so that the renderer's colour alone decides what is seen. The caller destroys the object if
// later frames must not show it.
SpriteRenderer* Square(const char* name, Vector3 pos, Color c, float units = 2) {
  auto* go = GameObject::Create(name);
  go->transform().SetPosition(pos);
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->SetSprite(Sprite::Create(Solid(100, 100, Color::White()), {}, {0.5f, 0.5f}, 100 / units));
  sr->color = c;
  return sr;
}

const Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

// The camera looks along +z from z = -10, so the smaller z is nearer. a is created before b each
// time, and the second case swaps their distances, so neither creation order nor its reverse can
// pass the first two cases.
TEST_F(RendererTest, OverlapOrderIsLayerThenOrderThenDistance) {
  MakeOrthoCamera();
  struct Case {
    const char* what;
    int layerA, orderA;
    float zA;
    int layerB, orderB;
    float zB;
    Color top;
  } cases[] = {
      {"nearer wins at equal layer and order", 0, 0, -1, 0, 0, 3, kRed},
      {"nearer wins, whichever came first", 0, 0, 3, 0, 0, -1, kGreen},
      {"higher order wins over distance", 0, 1, 3, 0, 0, -1, kRed},
      {"higher layer wins over order", 1, 0, 3, 0, 5, -1, kRed},
  };
  for (const Case& c : cases) {
    SpriteRenderer* a = Square("a", {0, 0, c.zA}, kRed);
    SpriteRenderer* b = Square("b", {0.5f, 0, c.zB}, kGreen);
    a->sortingLayer = c.layerA;
    a->sortingOrder = c.orderA;
    b->sortingLayer = c.layerB;
    b->sortingOrder = c.orderB;
    Renderer::Get().RenderNow();
    // 12 px right of the centre is x = 0.25, where a (x -1 to 1) and b (x -0.5 to 1.5) overlap, so
    // the colour read is that of the square on top.
    EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(135 + 12, 240), c.top)) << c.what;
    DestroyImmediate(&a->gameObject());
    DestroyImmediate(&b->gameObject());
  }
}

TEST_F(RendererTest, SpritePivotFlipsAndRectPickTheImagePart) {
  MakeOrthoCamera(5, Color::Black());
  // 4x2 cells of 8 px (the software backend samples tiny textures coarsely): top row red, green,
  // blue, white; bottom row all blue.
  const uint32_t R = PackRGBA(255, 0, 0, 255), G = PackRGBA(0, 255, 0, 255), B = PackRGBA(0, 0, 255, 255),
                 W = PackRGBA(255, 255, 255, 255);
  const uint32_t cells[2][4] = {{R, G, B, W}, {B, B, B, B}};
  std::vector<uint32_t> px(32 * 16);
  // Integer division by 8 picks the cell: pixel (17, 9) falls in cells[1][2], blue.
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 32; x++) px[y * 32 + x] = cells[y / 8][x / 8];
  auto tex = Texture::FromPixels(32, 16, px);
  struct Case {
    const char* what;
    // In image pixels from the top-left corner: {0, 0, 16, 8} takes the red and green cells.
    Rect rect;
    Vector2 pivot;
    bool flipX, flipY;
    // Probes in world units from the object's position, and the colour expected there.
    Vector2 at[2];
    Color want[2];
  } cases[] = {
      // The top-left two cells (red, green), a cell per unit, pivot at the bottom-left corner.
      {"pivot corner", {0, 0, 16, 8}, {0, 0}, false, false, {{0.5f, 0.5f}, {1.5f, 0.5f}}, {kRed, kGreen}},
      {"flipped in x", {0, 0, 16, 8}, {0, 0}, true, false, {{0.5f, 0.5f}, {1.5f, 0.5f}}, {kGreen, kRed}},
      {"centred pivot", {0, 0, 16, 8}, {0.5f, 0.5f}, false, false, {{-0.5f, 0}, {0.5f, 0}}, {kRed, kGreen}},
      // Columns 2..3, both rows: top blue, white; bottom blue, blue.
      {"right half, flipped in y", {16, 0, 16, 16}, {0, 0}, false, true, {{1.5f, 0.5f}, {1.5f, 1.5f}}, {Color::White(), kBlue}},
  };
  for (const Case& c : cases) {
    auto* go = GameObject::Create("s");
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->SetSprite(Sprite::Create(tex, c.rect, c.pivot, 8));
    // A flip mirrors the image inside the area it covers and leaves that area in place: flipped in
    // x, the sprite still spans x 0 to 2, with green now on the left.
    sr->flipX = c.flipX;
    sr->flipY = c.flipY;
    Renderer::Get().RenderNow();
    for (int i = 0; i < 2; i++) {
      // World to pixel with y turned round: a probe at (0.5, 0.5) is 24 px right and 24 px up, at
      // (159, 216).
      Color got = Renderer::Get().ReadPixel(135 + int(c.at[i].x * 48), 240 - int(c.at[i].y * 48));
      EXPECT_TRUE(ColorNear(got, c.want[i])) << c.what << " probe " << i;
    }
    EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(135 - 60, 240 + 60), Color::Black())) << c.what;
    DestroyImmediate(go);
  }
}

TEST_F(RendererTest, OnlyWhatLiesBetweenTheNearAndFarPlanesIsDrawn) {
  // The camera sits at z = -10; near 0.3 and far 20 put the visible range at z -9.7 to 10.
  for (bool ortho : {true, false}) {
    Camera* cam = MakeOrthoCamera(5, kBlue);
    cam->orthographic = ortho;
    cam->farClipPlane = 20;
    // The distances from the camera are 10, 19.9, 20.5, 0.2 and -2: well inside, just before the
    // far plane, past it, short of the near plane, and behind the camera.
    for (auto [z, drawn] : {std::pair{0.0f, true}, std::pair{9.9f, true}, std::pair{10.5f, false},
                            std::pair{-9.8f, false}, std::pair{-12.0f, false}}) {
      SpriteRenderer* s = Square("s", {0, 0, z}, kRed, 0.5f);
      Renderer::Get().RenderNow();
      EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(135, 240), drawn ? kRed : kBlue)) << "ortho " << ortho << " z " << z;
      DestroyImmediate(&s->gameObject());
    }
    // The next pass makes its own camera; left alive, this one would still be in the scene beside
    // it.
    DestroyImmediate(&cam->gameObject());
  }
}

TEST_F(RendererTest, CamerasDrawTheirLayersInDepthOrder) {
  Camera* main = MakeOrthoCamera(5, kBlue);
  // The mask has one bit per layer: this one clears bit 5 and leaves the others set.
  main->cullingMask = ~(1 << 5);
  SpriteRenderer* hidden = Square("ui-layer", {0, 0, 0}, kRed);
  hidden->gameObject().layer = 5;
  // A second camera, drawn after the main one, sees only layer 5, at twice the zoom.
  auto* go = GameObject::Create("ui camera");
  go->transform().SetPosition({0, 0, -10});
  auto* ui = go->AddComponent<Camera>();
  ui->orthographic = true;
  ui->orthographicSize = 2.5f;
  ui->depth = 1;
  ui->cullingMask = 1 << 5;
  ui->backgroundColor = kGreen;  // only the lowest camera clears
  Renderer::Get().RenderNow();
  // 2 units at 96 px per unit: 192 px wide, so 80 px off centre is inside.
  EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(135 + 80, 240), kRed));
  // Past the square's half width of 96 px the main camera's blue is still there, so the second
  // camera did not clear to its green.
  EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(135 + 110, 240), kBlue));
  ui->SetEnabled(false);
  Renderer::Get().RenderNow();
  EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(135, 240), kBlue)) << "the main camera skips layer 5";
}

TEST_F(RendererTest, OverlaysDrawAfterTheWorldInOrderAndClip) {
  MakeOrthoCamera();
  Square("world", {0, 0, 0}, kRed, 10);
  auto& r = Renderer::Get();
  // Order 20 is added before order 10, so drawing in the order of adding would leave green on top.
  // The rect spans x 100 to 170 and y 200 to 280 in screen pixels, which holds the probe (130,
  // 240). RemoveOverlay later takes the value returned here.
  int late = r.AddOverlay(20, [](DrawList& l) { l.AddRect(100, 200, 70, 80, kBlue); });
  int early = r.AddOverlay(10, [](DrawList& l) {
    l.AddRect(100, 200, 70, 80, kGreen);
    // The clip cuts the 100 px rect down to its first 50 px each way, so (20, 20) turns green and
    // (70, 70) does not.
    l.PushClip({0, 0, 50, 50});
    l.AddRect(0, 0, 100, 100, kGreen);
    l.PopClip();
  });
  r.RenderNow();
  EXPECT_TRUE(ColorNear(r.ReadPixel(130, 240), kBlue)) << "order 20 above order 10";
  EXPECT_TRUE(ColorNear(r.ReadPixel(20, 20), kGreen));
  EXPECT_TRUE(ColorNear(r.ReadPixel(70, 70), kRed)) << "outside the clip the world shows";
  r.RemoveOverlay(late);
  r.RenderNow();
  EXPECT_TRUE(ColorNear(r.ReadPixel(130, 240), kGreen));
  r.RemoveOverlay(early);
  r.RenderNow();
  EXPECT_TRUE(ColorNear(r.ReadPixel(130, 240), kRed));
}

TEST_F(RendererTest, FramesDrawWhileOpenAndScreenshotsMatchThePixels) {
  MakeOrthoCamera(5, kBlue);
  Square("s", {-1, 1, 0}, kRed);
  auto& r = Renderer::Get();
  std::string dir = ::testing::TempDir() + std::to_string(::getpid()) + "_";
  std::string shot = dir + "render_frame2.png", last = dir + "render_last.png";
  // The 2 is a frame count, so the file must be absent after frame 1 and present after frame 2.
  r.RequestScreenshot(shot, 2);
  DebugDraw::Line({-5, -3, 0}, {5, -3, 0}, kGreen);
  Frames(1);
  EXPECT_EQ(r.framesDrawn(), 1);
  EXPECT_TRUE(ColorNear(r.ReadPixel(135, 240 + 3 * 48), kGreen)) << "debug line of frame 1";
  EXPECT_EQ(DebugDraw::pendingCount(), 0) << "debug lines last one frame";
  EXPECT_FALSE(std::filesystem::exists(shot));
  Frames(1);
  ASSERT_TRUE(std::filesystem::exists(shot)) << "written after frame 2";
  EXPECT_TRUE(ColorNear(r.ReadPixel(135, 240 + 3 * 48), kBlue));

  // No frame is drawn between frame 2 and this call, so both files must match the same ReadPixel
  // values.
  ASSERT_TRUE(r.SaveScreenshot(last));
  for (const std::string& file : {shot, last}) {
    auto bytes = Resources::ReadFile(file);
    ASSERT_TRUE(bytes);
    auto tex = Texture::FromPng(*bytes, file);
    ASSERT_TRUE(tex);
    ASSERT_EQ(tex->width(), kWidth);
    ASSERT_EQ(tex->height(), kHeight);
    // The first point is the centre of the red square at world (-1, 1); the other two lie on the
    // background.
    for (auto [x, y] : {std::pair{135 - 48, 240 - 48}, std::pair{5, 5}, std::pair{200, 400}})
      EXPECT_TRUE(ColorNear(UnpackColor(tex->GetPixel(x, y)), r.ReadPixel(x, y))) << file << " " << x << "," << y;
    std::filesystem::remove(file);
  }
}

TEST_F(RendererTest, WithNothingOpenDrawingCostsNothingAndSaysSo) {
  auto& r = Renderer::Get();
  EXPECT_EQ(Screen::width(), kWidth);
  // The fixture's TearDown calls Close once more, so closing a closed renderer has to work too.
  r.Close();
  EXPECT_FALSE(r.IsOpen());
  EXPECT_EQ(Screen::width(), Options().windowWidth);
  EXPECT_EQ(Screen::height(), Options().windowHeight);
  MakeOrthoCamera();
  Square("s", {0, 0, 0}, kRed);
  DebugDraw::Line({0, 0, 0}, {1, 1, 0});
  EXPECT_EQ(DebugDraw::pendingCount(), 0);
  int64_t before = r.framesDrawn();
  Frames(3);
  EXPECT_EQ(r.framesDrawn(), before);
  EXPECT_TRUE(r.lastFrame().empty());
  LogCapture log;
  EXPECT_FALSE(r.SaveScreenshot(::testing::TempDir() + "never.png"));
  EXPECT_EQ(log.Count(LogLevel::Error, "never.png"), 1);
  EXPECT_EQ(r.ReadPixel(0, 0), Color::Clear());
}

TEST_F(RendererTest, LineRunsThroughItsPointsWithItsWidthAndColours) {
  MakeOrthoCamera();
  auto* go = GameObject::Create("line");
  go->transform().SetPosition({0, 1, 0});
  auto* lr = go->AddComponent<LineRenderer>();
  // Points are now relative to the object at (0, 1): the line runs from (-2, 1) over (2, 1) to (2,
  // 4) in the world.
  lr->useWorldSpace = false;
  // An L: right along y = 1, then up; 0.5 wide.
  lr->SetPositionCount(3);
  lr->SetPosition(0, {-2, 0, 0});
  lr->SetPosition(1, {2, 0, 0});
  lr->SetPosition(2, {2, 3, 0});
  // Index 7 lies outside the three positions and must change nothing; the probes below expect the
  // line of three points.
  lr->SetPosition(7, {9, 9, 9});
  lr->startWidth = lr->endWidth = 0.5f;
  lr->startColor = kRed;
  lr->endColor = kBlue;
  Renderer::Get().RenderNow();
  auto px = [](float wx, float wy) { return Renderer::Get().ReadPixel(135 + int(wx * 48), 240 - int(wy * 48)); };
  Color start = px(-1.9f, 1);
  EXPECT_GT(start.r, 0.9f);
  EXPECT_LT(start.b, 0.1f);
  Color end = px(2, 3.9f);
  EXPECT_GT(end.b, 0.9f);
  EXPECT_GT(px(0, 1.2f).r, 0.5f) << "inside the upper edge";
  EXPECT_GT(px(0, 0.8f).r, 0.5f) << "inside the lower edge";
  EXPECT_TRUE(ColorNear(px(0, 1.4f), Color::Black())) << "beyond half the width";
  EXPECT_GT(px(2.2f, 2).a, 0.5f);
  // The upright's left edge is at x 1.75 and the level part's upper edge at y 1.25, so this point
  // lies in the open inside of the L.
  EXPECT_TRUE(ColorNear(px(1.5f, 2), Color::Black())) << "corner joins, no fill inside the bend";
}

TEST(TextRendering, RastersTintedCachedText) {
  auto a = TextRasterizer::Render("Level 12", 32, {1, 0, 0, 1});
  ASSERT_TRUE(a);
  // Compares pointers: the same text, size and colour give back the same texture, while another
  // colour gives a different one.
  EXPECT_EQ(TextRasterizer::Render("Level 12", 32, {1, 0, 0, 1}), a);
  EXPECT_NE(TextRasterizer::Render("Level 12", 32, {0, 0, 1, 1}), a);
  Vector2 size = TextRasterizer::Measure("Level 12", 32);
  EXPECT_EQ(size.x, a->width());
  EXPECT_EQ(size.y, a->height());
  EXPECT_GT(TextRasterizer::Measure("Level 12", 64).x, size.x * 1.8f);
  EXPECT_GT(TextRasterizer::Measure("a\nb", 32).y, size.y * 1.8f);
  int inked = 0;
  // A pixel holds alpha in its top byte and red in its lowest. Covered pixels are found by p >>
  // 24, and their other three bytes must be 0x0000ff: full red, with partial coverage kept in
  // alpha alone.
  for (uint32_t p : a->pixels())
    if (p >> 24) {
      inked++;
      EXPECT_EQ(p & 0xffffff, 0x0000ffu) << "every covered pixel is the text's colour";
    }
  // Without this the loop above could pass on an image with no ink at all.
  EXPECT_GT(inked, 50);
  EXPECT_EQ(TextRasterizer::Render("", 32, Color::White()), nullptr);
}

}  // namespace

namespace {

// The window path as the desktop runs it; the dummy video driver gives it a software renderer.
class WindowTest : public testsupport::RuntimeTest {
 protected:
  // The window is opened in the test body, and TearDown also runs after a failed ASSERT, so the
  // window is closed in that case too.
  void TearDown() override {
    Renderer::Get().Close();
    RuntimeTest::TearDown();
  }
};

TEST_F(WindowTest, WindowDrawsAndReadsBackItsLastFrame) {
  auto& r = Renderer::Get();
  ASSERT_TRUE(r.OpenWindow(200, 300, "render test"));
  EXPECT_TRUE(r.isWindow());
  EXPECT_EQ(Screen::width(), 200);
  EXPECT_EQ(Screen::height(), 300);
  auto* go = GameObject::Create("Main Camera");
  go->tag = "MainCamera";
  go->transform().SetPosition({0, 0, -10});
  auto* cam = go->AddComponent<Camera>();
  cam->orthographic = true;
  cam->backgroundColor = kBlue;
  Square("s", {0, 0, 0}, kRed);
  Frames(1);
  EXPECT_EQ(r.framesDrawn(), 1);
  // Read after the frame was presented: the last frame, not whatever the buffer holds now.
  EXPECT_TRUE(ColorNear(r.ReadPixel(100, 150), kRed));
  EXPECT_TRUE(ColorNear(r.ReadPixel(5, 5), kBlue));
  std::string file = ::testing::TempDir() + std::to_string(::getpid()) + "_render_window.png";
  ASSERT_TRUE(r.SaveScreenshot(file));
  auto tex = Texture::FromPng(*Resources::ReadFile(file), file);
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 200);
  EXPECT_TRUE(ColorNear(UnpackColor(tex->GetPixel(100, 150)), kRed));
  std::filesystem::remove(file);
}

}  // namespace
