#pragma once
// Things a UI element shows: a solid or sprite image (with a fill amount) and a line of text.
#include <memory>
#include <string>

#include "platform/render/draw_list.h"
#include "platform/render/texture.h"
#include "platform/runtime/content.h"
#include "platform/ui/element.h"

namespace engine {

// What a graphic needs to draw itself: its element's rect, the mapping to draw-list pixels
// (top-left origin, y down) and the alpha of its groups.
struct UiDrawContext {
  const RectTransform* rect = nullptr;
  Matrix3 toPixels{1};
  float alpha = 1;
  float scale = 1;  // screen pixels per canvas unit
};

class Graphic : public Component {
  ENGINE_COMPONENT(Graphic)
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  virtual void Draw(const UiDrawContext& /*ctx*/, DrawList& /*list*/) {}
  void Awake() override;

 protected:
  // Quad of local rect [mn, mx] with texture coordinates (top-left uv0, bottom-right uv1).
  static void AddQuad(const UiDrawContext& ctx, DrawList& list, Vector2 mn, Vector2 mx, Color c,
                      const Texture* tex, Vector2 uv0, Vector2 uv1);
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
  ENGINE_COMPONENT(Image)
 public:
  Asset<Sprite> sprite;  // none: a solid rectangle of the colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 fills from the left, 1 from the right; Vertical: 0 from the bottom, 1 from the
  // top; Radial360: clockwise from the top.
  int fillOrigin = 0;
  float fillAmount = 1;

  Sprite* GetSprite() const { return sprite.get(); }
  void SetSprite(std::shared_ptr<Sprite> s);
  void SetFillAmount(float f);
  void Draw(const UiDrawContext& ctx, DrawList& list) override;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };

// One or more lines of text in the bundled font; the size is in canvas units. A shadow with some
// alpha is drawn under the text, moved by shadowOffset (canvas units), and fades with it.
class Text : public Graphic {
  ENGINE_COMPONENT(Text)
 public:
  std::string text;
  int fontSize = 40;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  Color shadowColor{0, 0, 0, 0};
  Vector2 shadowOffset{0, -4};

  void SetText(std::string t) { text = std::move(t); }
  void SetAlpha(float a) { color.a = a; }
  void Draw(const UiDrawContext& ctx, DrawList& list) override;

 private:
  std::shared_ptr<Texture> cached_;
  std::string cachedText_;
  int cachedPixels_ = 0;
  bool cachedBold_ = false;
};

}  // namespace engine

ENGINE_ENUM(engine::ImageType, Simple, Filled)
ENGINE_ENUM(engine::FillMethod, Horizontal, Vertical, Radial360)
ENGINE_ENUM(engine::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
            LowerCenter, LowerRight)
