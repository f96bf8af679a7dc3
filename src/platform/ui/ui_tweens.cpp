/*
 * Builds tweens that drive one field of a UI object through a getter and setter pair, and makes
 * that object the tween's target. The lambdas capture a bare pointer, so the object must stay
 * alive for as long as they can run.
 */
#include "platform/ui/ui_tweens.h"

#include "platform/runtime/math.h"

namespace engine {

Tween UiTweens::FillAmount(Image& image, float end, float duration) {
  Image* p = &image;
  return Tweens::To([p] { return p->fillAmount; }, [p](float v) { p->fillAmount = v; }, end, duration).SetTarget(p);
}

// Writes only the alpha, so red, green and blue set elsewhere during the fade are kept.
Tween UiTweens::Fade(Graphic& graphic, float endAlpha, float duration) {
  Graphic* p = &graphic;
  return Tweens::To([p] { return p->color.a; }, [p](float v) { p->color.a = v; }, endAlpha, duration).SetTarget(p);
}

Tween UiTweens::Fade(CanvasGroup& group, float endAlpha, float duration) {
  CanvasGroup* p = &group;
  return Tweens::To([p] { return p->alpha; }, [p](float v) { p->alpha = v; }, endAlpha, duration).SetTarget(p);
}

Tween UiTweens::Color(Graphic& graphic, engine::Color end, float duration) {
  Graphic* p = &graphic;
  return Tweens::To([p] { return p->color; }, [p](engine::Color v) { p->color = v; }, end, duration).SetTarget(p);
}

}  // namespace engine
