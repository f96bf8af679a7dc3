#include "platform/runtime/coroutine.h"

#include <algorithm>

#include "platform/runtime/log.h"
#include "platform/runtime/object.h"
#include "platform/runtime/time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    LogError(std::string("Sequence failed: ") + e.what());
  } catch (...) {
    LogError("Sequence failed with an unknown exception");
  }
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = {};
  wait.type = WaitState::Type::NextFrame;
  wait.frame = Time::frameCount();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = {};
  wait.type = WaitState::Type::Seconds;
  wait.until = Time::timeDouble() + static_cast<double>(w.seconds);
  wait.frame = Time::frameCount();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  wait = {};
  wait.type = WaitState::Type::Realtime;
  wait.until = Time::realtimeDouble() + static_cast<double>(w.seconds);
  wait.frame = Time::frameCount();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = {};
  wait.type = WaitState::Type::Until;
  wait.condition = std::move(w.condition);
  wait.frame = Time::frameCount();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
  wait = {};
  wait.type = WaitState::Type::While;
  wait.condition = std::move(w.condition);
  wait.frame = Time::frameCount();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
  wait = {};
  wait.type = WaitState::Type::EndOfFrame;
  wait.frame = Time::frameCount();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForFixedUpdate) {
  wait = {};
  wait.type = WaitState::Type::FixedUpdate;
  wait.frame = Time::frameCount();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(const Coroutine& child) {
  wait = {};
  wait.type = WaitState::Type::Child;
  wait.child = child.State();
  wait.frame = Time::frameCount();
  return {};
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
  if (handle) handle.destroy();
}

Coroutine CoroutineRunner::Start(Component* owner, Routine routine) {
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

void CoroutineRunner::Resume(const std::shared_ptr<CoroutineState>& s) {
  if (s->done || s->stopped || !s->handle) return;
  s->running = true;
  s->handle.resume();
  s->running = false;
  if (s->handle.done()) s->done = true;
  if (s->done || s->stopped) {
    // Safe now: the frame is suspended at its end or at a wait.
    s->handle.destroy();
    s->handle = nullptr;
    s->done = true;
  }
}

void CoroutineRunner::Stop(const Coroutine& c) {
  auto& s = c.State();
  if (!s || s->done) return;
  s->stopped = true;
  if (!s->running && s->handle) {
    s->handle.destroy();
    s->handle = nullptr;
    s->done = true;
  }
}

void CoroutineRunner::StopAllOf(Component* owner) {
  for (auto& s : running_)
    if (s->owner == owner) Stop(Coroutine(s));
}

bool CoroutineRunner::Ready(CoroutineState& s, WaitState::Type pass) {
  WaitState& w = s.handle.promise().wait;
  int64_t frame = Time::frameCount();
  switch (w.type) {
    case WaitState::Type::EndOfFrame:
      return pass == WaitState::Type::EndOfFrame;
    case WaitState::Type::FixedUpdate:
      return pass == WaitState::Type::FixedUpdate;
    default:
      break;
  }
  if (pass != WaitState::Type::NextFrame || frame <= w.frame) return false;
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
      return !w.child || w.child->done || w.child->stopped;
    default:
      return false;
  }
}

void CoroutineRunner::RunFramePass() {
  size_t n = running_.size();  // sequences started during this pass wait for the next
  for (size_t i = 0; i < n; i++) {
    auto s = running_[i];
    if (s->done || s->stopped) continue;
    if (s->ownerLife.expired()) {
      Stop(Coroutine(s));
      continue;
    }
    if (Ready(*s, WaitState::Type::NextFrame)) Resume(s);
  }
  Compact();
}

void CoroutineRunner::RunEndOfFramePass() {
  size_t n = running_.size();
  for (size_t i = 0; i < n; i++) {
    auto s = running_[i];
    if (s->done || s->stopped || s->ownerLife.expired()) continue;
    if (Ready(*s, WaitState::Type::EndOfFrame)) Resume(s);
  }
  Compact();
}

void CoroutineRunner::RunFixedPass() {
  size_t n = running_.size();
  for (size_t i = 0; i < n; i++) {
    auto s = running_[i];
    if (s->done || s->stopped || s->ownerLife.expired()) continue;
    if (Ready(*s, WaitState::Type::FixedUpdate)) Resume(s);
  }
  Compact();
}

void CoroutineRunner::Compact() {
  std::erase_if(running_, [](const std::shared_ptr<CoroutineState>& s) { return s->done || s->stopped; });
}

void CoroutineRunner::Clear() {
  for (auto& s : running_) Stop(Coroutine(s));
  running_.clear();
}

}  // namespace engine
