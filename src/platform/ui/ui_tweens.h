#pragma once
// Tweens of UI values: an image's fill amount and the alpha of an image, a text or a group.
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"

namespace engine {

class UiTweens {
 public:
  static Tween FillAmount(Image& image, float end, float duration);
  static Tween Fade(Graphic& graphic, float endAlpha, float duration);
  static Tween Fade(CanvasGroup& group, float endAlpha, float duration);
  static Tween Color(Graphic& graphic, engine::Color end, float duration);
};

}  // namespace engine
