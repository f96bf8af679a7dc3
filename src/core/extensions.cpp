/*
 * Turns a delay and a callback into a coroutine on a given component. The Start methods only
 * choose a routine, move their arguments into it and hand it to the component, so the routine owns
 * the callback after the caller has returned. The routines then differ in what they count: scaled
 * seconds, real seconds with an optional condition, or frame ends.
 */
#include "core/extensions.h"

#include "platform/runtime/time.h"
#include "platform/ui/widgets.h"

using engine::Routine;

namespace {

// Always a later frame: a wait of 0 s or less would not wait at all.
Routine Delay(float time, std::function<void()> callback) {
  if (time > 0) co_await engine::WaitForSeconds{time};
  else co_await engine::NextFrame{};
  // Calling an empty std::function throws, so a delay without a callback simply ends here.
  if (callback) callback();
}

// Real time as the game reads it: single-precision seconds since start.
Routine DelayReal(float time, std::function<bool()> condition, std::function<void()> callback) {
  // The end time is fixed once and then polled each frame. Started at 12.0 with 0.5, frames at
  // 12.49 and 12.51 give a callback at 12.51.
  const float end = engine::Time::realtimeSinceStartup() + time;
  while (engine::Time::realtimeSinceStartup() < end) co_await engine::NextFrame{};
  // The condition is first asked after the time has run out, so its side effects cannot come
  // earlier. An empty one counts as met.
  if (condition)
    while (!condition()) co_await engine::NextFrame{};
  if (callback) callback();
}

Routine DelayFrame(uint32_t frameCount, std::function<void()> callback) {
  for (uint32_t i = 0; i < frameCount; ++i) co_await engine::WaitForEndOfFrame{};
  if (callback) callback();
}

}  // namespace

engine::Coroutine Extensions::StartDelayMethod(engine::Component* mono, float time, std::function<void()> callback) {
  return mono->StartCoroutine(Delay(time, std::move(callback)));
}

engine::Coroutine Extensions::StartDelayMethodRealTime(engine::Component* mono, float time,
                                                       std::function<void()> callback) {
  // The nullptr becomes an empty condition, which leaves DelayReal with the time alone.
  return mono->StartCoroutine(DelayReal(time, nullptr, std::move(callback)));
}

engine::Coroutine Extensions::StartDelayMethodRealTimeExtraCondition(engine::Component* mono, float time,
                                                                     std::function<bool()> condition,
                                                                     std::function<void()> callback) {
  return mono->StartCoroutine(DelayReal(time, std::move(condition), std::move(callback)));
}

engine::Coroutine Extensions::StartDelayMethodFrameCount(engine::Component* target, uint32_t frameCount,
                                                         std::function<void()> callback) {
  return target->StartCoroutine(DelayFrame(frameCount, std::move(callback)));
}

void Extension::AddListener(engine::Button* button, std::function<void()> callback, const std::string& /*buttonName*/) {
  // The handler keeps its own copy of the callback, since the parameter is gone by the time of a
  // click.
  button->onClick.AddListener([callback] {
    if (callback) callback();
  });
}
