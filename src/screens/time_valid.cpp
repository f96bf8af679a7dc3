/*
 * Counts down in Update from the duration given to OnShow, and runs the action in the first Update
 * that finds no time left.
 */
#include "screens/time_valid.h"

#include "platform/runtime/codecs.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"

ENGINE_DEFINE_COMPONENT(TimeValid, engine::Component, time, currentTime, maxTime, isEnd)

void TimeValid::Reset() {
  time = nullptr;
  if (transform().childCount() > 0) time = transform().GetChild(0)->gameObject().GetComponent<engine::Image>();
}

void TimeValid::OnShow(float duration, std::function<void()> action) {
  isEnd = false;
  currentTime = maxTime = duration;
  callback = std::move(action);
}

void TimeValid::Update() {
  if (isEnd) return;
  // A duration of 0 skips the division below and ends at once; with 3 of 4 seconds left the fill
  // is 0.75.
  if (currentTime > 0) {
    currentTime -= engine::Time::deltaTime();
    if (time) time->SetFillAmount(currentTime / maxTime);
    return;
  }
  // Set before the action, since an OnShow inside it clears the flag again; setting it afterwards
  // would stop that new countdown.
  isEnd = true;
  if (callback) {
    // Called through a copy: the action may start a new countdown, which replaces `callback`.
    auto action = callback;
    action();
  }
}
