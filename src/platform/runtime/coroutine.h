#pragma once
// Resumable sequences on C++20 coroutines. A sequence is a member function returning Routine that
// co_awaits waits; it is started on a component with StartCoroutine, which runs its first step at
// once, inside the call. A wait of 0 s or less does not wait; a sequence awaiting another resumes in
// the frame (and the pass) in which the other ends. It is dropped, unfinished, when that component's
// object is deactivated or destroyed, also from inside its own step or condition.
//
// A sequence must not be a capturing lambda: its captures would die with the lambda. Take what it
// needs as parameters (by value). With GCC 12, build a wait whose condition captures values that have
// destructors (a shared_ptr) as a named local before co_await: a temporary there is destroyed wrongly.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Component;

// Waits, to be co_awaited inside a Routine.
struct NextFrame {};                                   // resume in the next frame
struct WaitForSeconds { float seconds; };              // scaled time; held while the time scale is 0
struct WaitForSecondsRealtime { float seconds; };      // real time
struct WaitUntil { std::function<bool()> condition; }; // polled once per frame from the next one
struct WaitWhile { std::function<bool()> condition; };
struct WaitForEndOfFrame {};                           // after this frame's drawing
struct WaitForFixedUpdate {};                          // after the next physics step, in fixed-step time

class Coroutine;  // handle of a started sequence

struct WaitState {
  enum class Type { None, NextFrame, Seconds, Realtime, Until, While, EndOfFrame, FixedUpdate, Child } type =
      Type::None;
  double until = 0;  // Seconds: scaled time; Realtime: real time
  int64_t frame = 0; // frame in which the wait began
  std::function<bool()> condition;
  std::shared_ptr<struct CoroutineState> child;
};

// What co_await gets from a wait: no suspension when the wait is over before it begins.
struct Suspend {
  bool ready = false;
  bool await_ready() const noexcept { return ready; }
  void await_suspend(std::coroutine_handle<>) const noexcept {}
  void await_resume() const noexcept {}
};

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    Suspend await_transform(NextFrame);
    Suspend await_transform(WaitForSeconds w);
    Suspend await_transform(WaitForSecondsRealtime w);
    Suspend await_transform(WaitUntil w);
    Suspend await_transform(WaitWhile w);
    Suspend await_transform(WaitForEndOfFrame);
    Suspend await_transform(WaitForFixedUpdate);
    Suspend await_transform(const Coroutine& child);  // until that sequence ends

   private:
    Suspend Begin(WaitState::Type type, bool over = false);
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  std::coroutine_handle<promise_type> Release() {
    auto h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  std::coroutine_handle<promise_type> handle_;
};

struct CoroutineState {
  std::coroutine_handle<Routine::promise_type> handle;
  Component* owner = nullptr;
  std::weak_ptr<char> ownerLife;
  std::vector<std::weak_ptr<CoroutineState>> waiters;  // sequences awaiting this one
  bool running = false;   // inside resume or its wait's condition: its frame must outlive the call
  bool stopped = false;   // dropped: destroy when no longer running
  bool done = false;
  ~CoroutineState();
};

// Handle of a started sequence; empty when the start failed or the sequence already ended.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<CoroutineState> s) : state_(std::move(s)) {}
  bool IsRunning() const { return state_ && !state_->done && !state_->stopped; }
  const std::shared_ptr<CoroutineState>& State() const { return state_; }

 private:
  std::shared_ptr<CoroutineState> state_;
};

// The runner used by the runtime's frame; exposed for the runtime only.
class CoroutineRunner {
 public:
  Coroutine Start(Component* owner, Routine routine);
  void Stop(const Coroutine& c);
  void StopAllOf(Component* owner);
  void StopOwnedBy(const std::function<bool(Component*)>& owned);
  // Resumes the sequences whose wait is over at this point of the frame.
  enum class Pass { Frame, EndOfFrame, FixedStep };
  void RunPass(Pass pass);
  void Clear();
  size_t Count() const { return running_.size(); }

 private:
  void Resume(const std::shared_ptr<CoroutineState>& s);
  static void Finish(CoroutineState& s);
  bool Ready(CoroutineState& s, Pass pass);
  void Compact();
  std::vector<std::shared_ptr<CoroutineState>> running_;
};

}  // namespace engine
