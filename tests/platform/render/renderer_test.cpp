#include <gtest/gtest.h>

#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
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
  EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(183 + 20, 144 - 20), {1, 0, 0, 1}));
  EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(183 + 30, 144), {0, 0, 1, 1}));
  EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(135, 240), {0, 0, 1, 1}));
}

}  // namespace
