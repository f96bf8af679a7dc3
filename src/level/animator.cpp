/*
 * Plays one named pose at a time: Play picks the state and restarts its clock, Update advances the
 * clock, and Apply writes the pose to the transform in local space.
 */
#include "level/animator.h"

#include <cmath>

#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"

ENGINE_DEFINE_RECORD(AnimatorState, name, localPosition, angle, bobHeight, bobPeriod)
ENGINE_DEFINE_COMPONENT(Animator, engine::Component, states, defaultState)

void Animator::Start() {
  // A state played before Start is kept; the default fills in only when none was chosen.
  if (index_ < 0 && !defaultState.empty()) Play(defaultState);
}

void Animator::Play(const std::string& stateName) {
  for (size_t i = 0; i < states.size(); i++)
    if (states[i].name == stateName) {
      index_ = static_cast<int>(i);
      current_ = stateName;
      elapsed_ = 0;
      Apply();
      return;
    }
  engine::LogWarning("[Animator] '" + name() + "' has no state \"" + stateName + "\"");
}

void Animator::Update() {
  if (index_ < 0) return;
  elapsed_ += engine::Time::deltaTime();
  Apply();
}

void Animator::Apply() {
  const AnimatorState& s = states[index_];
  engine::Vector3 p = s.localPosition;
  // The offset runs from 0 up to bobHeight and back: with height 0.2 and period 2 it is 0.1 at 0.5
  // s, 0.2 at 1 s and 0 at 2 s. The period test also avoids dividing by zero.
  if (s.bobHeight != 0 && s.bobPeriod > 0)
    p.y += s.bobHeight * 0.5f * (1 - std::cos(elapsed_ / s.bobPeriod * 6.2831853f));
  transform().SetLocalPosition(p);
  transform().SetLocalEulerAngles(engine::Vector3(0, 0, s.angle));
}
