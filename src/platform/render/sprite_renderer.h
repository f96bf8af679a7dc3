#pragma once
#include "platform/render/drawable.h"
#include "platform/render/texture.h"

namespace engine {

// Draws a sprite at its object, scaled and turned with it, tinted by `color`.
class SpriteRenderer : public Drawable {
  ENGINE_COMPONENT(SpriteRenderer)
 public:
  Asset<Sprite> sprite;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  void SetSprite(std::shared_ptr<Sprite> s, std::string path = "");
  void Render(const RenderView& view, DrawList& list) override;
};

}  // namespace engine
