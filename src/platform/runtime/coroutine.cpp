/*
 * Drives sequences by having each co_await record its wait in the promise, which the runner's
 * passes test before resuming the coroutine. Start runs the first step, RunPass the later ones,
 * and Resume also wakes the parents of a sequence that ended. Stopping marks the shared state; the
 * coroutine frame is destroyed at once only when it is not executing, otherwise by the runner call
 * that was executing it.
 */
#include "platform/runtime/coroutine.h"

#include <algorithm>

#include "platform/runtime/log.h"
#include "platform/runtime/object.h"
#include "platform/runtime/time.h"

namespace engine {

// Rethrows to learn the exception's type. Returning normally leads to the final suspend, so a
// failed sequence counts as ended and its waiters go on.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    LogError(std::string("Sequence failed: ") + e.what());
  } catch (...) {
    LogError("Sequence failed with an unknown exception");
  }
}

Suspend Routine::promise_type::Begin(WaitState::Type type, bool over) {
  // Drops the condition or child left by the previous wait.
  wait = {};
  if (over) return {true};
  wait.type = type;
  wait.frame = Time::frameCount();
  return {};
}

Suspend Routine::promise_type::await_transform(NextFrame) { return Begin(WaitState::Type::NextFrame); }
Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
  Suspend s = Begin(WaitState::Type::Seconds, w.seconds <= 0);
  // A wait of 1.5 s begun at scaled time 10.0 ends in the first frame pass at 11.5 or later.
  wait.until = Time::timeDouble() + static_cast<double>(w.seconds);
  return s;
}
Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  Suspend s = Begin(WaitState::Type::Realtime, w.seconds <= 0);
  wait.until = Time::realtimeDouble() + static_cast<double>(w.seconds);
  return s;
}
Suspend Routine::promise_type::await_transform(WaitUntil w) {
  Suspend s = Begin(WaitState::Type::Until);
  wait.condition = std::move(w.condition);
  return s;
}
Suspend Routine::promise_type::await_transform(WaitWhile w) {
  Suspend s = Begin(WaitState::Type::While);
  wait.condition = std::move(w.condition);
  return s;
}
Suspend Routine::promise_type::await_transform(WaitForEndOfFrame) { return Begin(WaitState::Type::EndOfFrame); }
Suspend Routine::promise_type::await_transform(WaitForFixedUpdate) { return Begin(WaitState::Type::FixedUpdate); }
Suspend Routine::promise_type::await_transform(const Coroutine& child) {
  // A child that already ended (or was dropped) inside its starting call is not waited for.
  Suspend s = Begin(WaitState::Type::Child, !child.IsRunning());
  wait.child = child.State();
  return s;
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

CoroutineState::~CoroutineState() {
  // Finish nulls the handle, so a frame is destroyed here only if the sequence was never finished.
  if (handle) handle.destroy();
}

Coroutine CoroutineRunner::Start(Component* owner, Routine routine) {
  // Release empties the Routine, whose destructor would otherwise destroy the frame that the state
  // now owns.
  auto h = routine.Release();
  if (!h) return {};
  auto s = std::make_shared<CoroutineState>();
  s->handle = h;
  s->owner = owner;
  s->ownerLife = owner->Life();
  running_.push_back(s);
  Resume(s);  // the first step runs inside the starting call
  return Coroutine(s);
}

void CoroutineRunner::Finish(CoroutineState& s) {
  // Safe only while the frame is suspended (at a wait or at its end), never while it runs.
  if (s.handle) s.handle.destroy();
  s.handle = nullptr;
  s.done = true;
}

void CoroutineRunner::Resume(const std::shared_ptr<CoroutineState>& s) {
  if (s->done || s->stopped || !s->handle) return;
  s->running = true;
  s->handle.resume();
  s->running = false;
  bool ended = s->handle.done();
  // A sequence stopped during its own step was only marked; it is suspended again here, so its
  // frame can go.
  if (ended || s->stopped) Finish(*s);
  if (!ended) {
    if (s->handle) {
      const WaitState& w = s->handle.promise().wait;
      if (w.type == WaitState::Type::Child && w.child) w.child->waiters.push_back(s);
    }
    return;
  }
  // Whoever awaits this sequence goes on at once, so each level of nesting costs no frame.
  auto waiters = std::move(s->waiters);
  for (auto& weak : waiters) {
    auto parent = weak.lock();
    if (!parent || parent->done || parent->stopped || parent->running || !parent->handle) continue;
    const WaitState& pw = parent->handle.promise().wait;
    // Resumes the parent only if its current wait is still for this very sequence.
    if (pw.type != WaitState::Type::Child || pw.child != s) continue;
    if (parent->ownerLife.expired()) Stop(Coroutine(parent));
    else Resume(parent);
  }
}

void CoroutineRunner::Stop(const Coroutine& c) {
  auto& s = c.State();
  if (!s || s->done) return;
  s->stopped = true;
  // While running, only the mark is set; Resume or RunPass finishes the sequence once control is
  // back.
  if (!s->running) Finish(*s);
}

void CoroutineRunner::StopAllOf(Component* owner) {
  for (auto& s : running_)
    if (s->owner == owner) Stop(Coroutine(s));
}

void CoroutineRunner::StopOwnedBy(const std::function<bool(Component*)>& owned) {
  // The life check comes before the predicate, so that it is not handed a pointer to a destroyed
  // component.
  for (auto& s : running_)
    if (!s->done && !s->stopped && !s->ownerLife.expired() && owned(s->owner)) Stop(Coroutine(s));
}

bool CoroutineRunner::Ready(CoroutineState& s, Pass pass) {
  WaitState& w = s.handle.promise().wait;
  switch (w.type) {
    case WaitState::Type::EndOfFrame:
      return pass == Pass::EndOfFrame;
    case WaitState::Type::FixedUpdate:
      return pass == Pass::FixedStep;
    default:
      break;
  }
  // A wait begun in frame 7 is first tested in frame 8, however short it is. End-of-frame and
  // fixed-step waits returned above, so they can end in the frame they began.
  if (pass != Pass::Frame || Time::frameCount() <= w.frame) return false;
  switch (w.type) {
    case WaitState::Type::None:
    case WaitState::Type::NextFrame:
      return true;
    case WaitState::Type::Seconds:
      return Time::timeDouble() >= w.until;
    case WaitState::Type::Realtime:
      return Time::realtimeDouble() >= w.until;
    case WaitState::Type::Until:
      return !w.condition || w.condition();
    case WaitState::Type::While:
      return !w.condition || !w.condition();
    case WaitState::Type::Child:
      // A stopped child does not wake its parents through Resume; they go on from here in a later
      // frame pass.
      return !w.child || w.child->done || w.child->stopped;
    default:
      return false;
  }
}

void CoroutineRunner::RunPass(Pass pass) {
  size_t n = running_.size();  // sequences started during this pass wait for the next
  for (size_t i = 0; i < n; i++) {
    // Holds its own reference, since a step may start a sequence and the push_back may reallocate
    // the list.
    auto s = running_[i];
    if (s->done || s->stopped) continue;
    if (s->ownerLife.expired()) {
      Stop(Coroutine(s));
      continue;
    }
    // A condition may drop its own sequence: the frame holding the condition outlives the call.
    s->running = true;
    bool ready = Ready(*s, pass);
    s->running = false;
    if (s->stopped) Finish(*s);
    else if (ready) Resume(s);
  }
  Compact();
}

void CoroutineRunner::Compact() {
  // Entries are erased only after the pass, so indexes stay valid while sequences stop each other.
  std::erase_if(running_, [](const std::shared_ptr<CoroutineState>& s) { return s->done || s->stopped; });
}

void CoroutineRunner::Clear() {
  // A sequence that is executing is only marked; the reference held by its caller keeps its state
  // alive after the list is emptied.
  for (auto& s : running_) Stop(Coroutine(s));
  running_.clear();
}

}  // namespace engine
