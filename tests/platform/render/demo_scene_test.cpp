// The demo scene drawn offscreen: each of its pieces shows where the camera puts it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/runtime/scene.h"
#include "render_fixture.h"

using namespace engine;
using rendertest::ColorNear;

namespace {

class DemoScene : public rendertest::OffscreenTest {};

TEST_F(DemoScene, RendersCameraSpriteMeshAndLine) {
  ASSERT_TRUE(SceneManager::LoadScene("RenderDemo"));
  Frames(1);
  ASSERT_NE(Camera::main(), nullptr);
  // Draws the frame that the pixel reads below depend on.
  Renderer::Get().RenderNow();
  // 270x480 showing 10 world units vertically: 48 px per unit, world origin at pixel (135, 240).
  struct Probe {
    const char* what;
    // Pixel y grows downwards, so a world point (x, y) is at (135 + 48x, 240 - 48y): the sun at
    // (1, 2.5) gives (183, 120). Its radius of 0.64 units is about 31 pixels, so 26 pixels to the
    // side is still sun and 36 is sky.
    int x, y;
    Color want;
  } probes[] = {
      {"sky", 20, 20, {0.55f, 0.80f, 0.95f, 1}},
      {"sun centre (1, 2.5)", 183, 120, {1.0f, 0.85f, 0.2f, 1}},
      {"sun edge, inside its 1.28-unit disc", 183 + 26, 120, {1.0f, 0.85f, 0.2f, 1}},
      {"beside the sun", 183 + 36, 120, {0.55f, 0.80f, 0.95f, 1}},
      {"line (0, 0)", 135, 240, {0.85f, 0.15f, 0.15f, 1}},
      {"just above the line", 135, 240 - 8, {0.55f, 0.80f, 0.95f, 1}},
      {"line end beyond x = 2", 135 + 110, 240, {0.55f, 0.80f, 0.95f, 1}},
      {"ramp low left (-2, -3.5)", 39, 408, {0.25f, 0.65f, 0.30f, 1}},
      {"ramp high right (2, -1.5)", 231, 312, {0.25f, 0.65f, 0.30f, 1}},
      {"above the ramp's slope (-2, -2)", 39, 336, {0.55f, 0.80f, 0.95f, 1}},
  };
  // The picture is saved before the checks, so a failing run leaves one to look at too.
  if (const char* shot = std::getenv("RENDER_DEMO_SHOT")) Renderer::Get().SaveScreenshot(shot);
  // The checks do not stop at the first mismatch, so one run names every piece that is out of
  // place.
  for (const Probe& p : probes) EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(p.x, p.y), p.want)) << p.what;
}

}  // namespace
