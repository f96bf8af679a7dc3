#pragma once
// A tween set up on a template: what it animates, to what, how long, and an id by which code plays
// it (for example backwards each time a window opens). Made on the component's first enable.
#include <string>

#include "platform/runtime/math.h"
#include "platform/tween/tween.h"

namespace engine {

enum class TweenAnimationType { LocalMove, Move, Scale, LocalRotate, Fade, FillAmount };

class TweenAnimation : public Component {
  ENGINE_COMPONENT(TweenAnimation)
 public:
  TweenAnimationType animationType = TweenAnimationType::Scale;
  Vector3 endValue{1, 1, 1};  // Fade and FillAmount use x
  float duration = 0.3f;
  float delay = 0;
  Ease ease = Ease::Unset;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  std::string id;
  bool autoPlay = true;
  bool autoKill = false;
  bool ignoreTimeScale = false;

  Tween tween() const { return tween_; }
  // Makes the tween now (again: the earlier one is killed).
  void Create();
  void OnEnable() override;

 private:
  Tween tween_;
  bool created_ = false;
};

}  // namespace engine

ENGINE_ENUM(engine::TweenAnimationType, LocalMove, Move, Scale, LocalRotate, Fade, FillAmount)
