/*
 * Turns the component's settings into one tween on its own object. OnEnable makes it once, and
 * Create can be called again to replace it. The settings are read only in Create, so later changes
 * to them take effect with the next call.
 */
#include "platform/ui/tween_animation.h"

#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/math.h"
#include "platform/ui/ui_tweens.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(TweenAnimation, Component, animationType, endValue, duration, delay, ease, loops, loopType,
                        id, autoPlay, autoKill, ignoreTimeScale)

void TweenAnimation::OnEnable() {
  if (!created_) Create();
}

void TweenAnimation::Create() {
  // Set even if nothing can be animated, so the warning below isn't repeated at each enable.
  created_ = true;
  // Stops the earlier tween, which would otherwise drive the same property alongside the new one.
  tween_.Kill();
  Transform& t = transform();
  switch (animationType) {
    case TweenAnimationType::LocalMove: tween_ = Tweens::LocalMove(t, endValue, duration); break;
    case TweenAnimationType::Move: tween_ = Tweens::Move(t, endValue, duration); break;
    case TweenAnimationType::Scale: tween_ = Tweens::Scale(t, endValue, duration); break;
    case TweenAnimationType::LocalRotate: tween_ = Tweens::LocalRotate(t, endValue, duration); break;
    case TweenAnimationType::Fade:
      // A CanvasGroup is preferred over a Graphic. With neither, tween_ stays inactive and the
      // check below reports it.
      if (auto* g = GetComponent<CanvasGroup>()) tween_ = UiTweens::Fade(*g, endValue.x, duration);
      else if (auto* gr = GetComponent<Graphic>()) tween_ = UiTweens::Fade(*gr, endValue.x, duration);
      break;
    case TweenAnimationType::FillAmount:
      if (auto* img = GetComponent<Image>()) tween_ = UiTweens::FillAmount(*img, endValue.x, duration);
      break;
  }
  if (!tween_.IsActive()) {
    LogWarning("TweenAnimation on \"" + gameObject().name + "\": nothing to animate");
    return;
  }
  tween_.SetDelay(delay).SetEase(ease).SetLoops(loops, loopType).SetId(id).SetAutoKill(autoKill).SetUpdate(
      ignoreTimeScale);
  if (!autoPlay) tween_.Pause();
}

}  // namespace engine
