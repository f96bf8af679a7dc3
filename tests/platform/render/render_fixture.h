#pragma once
// Tests that draw: an empty runtime and a small offscreen target, closed afterwards.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/runtime/transform.h"
#include "support/runtime_fixture.h"

namespace rendertest {

class OffscreenTest : public testsupport::RuntimeTest {
 protected:
  static constexpr int kWidth = 270;
  static constexpr int kHeight = 480;
  void SetUp() override {
    RuntimeTest::SetUp();
    ASSERT_TRUE(engine::Renderer::Get().OpenOffscreen(kWidth, kHeight));
  }
  void TearDown() override {
    engine::Renderer::Get().Close();
    RuntimeTest::TearDown();
  }
  // An orthographic main camera at z = -10 showing 2 * size world units vertically.
  static engine::Camera* MakeOrthoCamera(float size = 5, engine::Color background = engine::Color::Black()) {
    auto* go = engine::GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform().SetPosition({0, 0, -10});
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = size;
    cam->backgroundColor = background;
    return cam;
  }
};

// Channels compared in bytes, with a little slack for the software rasteriser's rounding.
inline ::testing::AssertionResult ColorNear(const engine::Color& got, const engine::Color& want, float tol = 3.5f / 255) {
  auto off = [&](float a, float b) { return std::fabs(a - b) > tol; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
    return ::testing::AssertionFailure() << "got (" << got.r << ", " << got.g << ", " << got.b << ", " << got.a
                                         << "), want (" << want.r << ", " << want.g << ", " << want.b << ", "
                                         << want.a << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace rendertest
