#pragma once
// Pieces shared by the ad stand-ins (the mediation network and the mobile ads network): how one ad
// format is scripted, a main-thread timer on the frame clock, and the delivery of answers.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/reflection.h"
#include "platform/runtime/runtime.h"

namespace engine::sdk {

// The state of one stand-in: guarded by its own lock, and back to its defaults at every runtime
// reset. Get() registers it with the runtime on first use; call it during static initialisation
// (adding a module while a frame runs is not safe).
template <class State>
class StandInState : public Module {
 public:
  static StandInState& Get() {
    static StandInState* m = [] {
      auto* r = new StandInState();
      Runtime::Get().AddModule(r);
      return r;
    }();
    return *m;
  }
  // Runs `f(state)` under the lock and returns what it returns.
  template <class F>
  auto With(F&& f) {
    std::lock_guard lock(mutex);
    return f(state);
  }
  void OnReset() override {
    std::lock_guard lock(mutex);
    state = State();
  }

  std::mutex mutex;
  State state;
};

// One ad format as its script object gives it (every key optional):
//   "fill" (true): whether a load fills; a list of flags is used one entry per load, the last one
//                  repeating;
//   "latency" (0): seconds of real time from a load to its answer;
//   "network": the network name that a fill reports;
//   "showError" (""): when set, every show of the format fails with this message;
//   "revenue": impression revenue in US dollars; absent or null: the impression carries none;
//   "closeAfter": seconds a shown ad stays up before the scripted player closes it (not used when
//                 the player closes it himself, see Interactive);
//   "reward" ("beforeClose"): a rewarded video watched to the end pays before its close event;
//                 "afterClose" pays after it.
struct FormatScript {
  std::vector<bool> fill{true};
  double latency = 0;
  std::string network;
  std::string showError;
  bool hasRevenue = false;
  double revenue = 0;
  double closeAfter = 2;
  bool rewardAfterClose = false;

  // The fill of the load with this index (0 for the first).
  bool Fills(int loadIndex) const;
};

// Reads a format's object over `defaults`. A key of the wrong type or out of range keeps the
// default and adds one line to `problems` (when given); nothing throws.
FormatScript ParseFormatScript(const Json& j, const FormatScript& defaults, std::vector<std::string>* problems = nullptr);

// Whether the player closes ads and answers the consent dialog himself: the script's
// "presentation": {"interactive": ...}, else true when a window is open. Otherwise the script decides every outcome.
// Main thread.
bool Interactive();

// Runs `fn` on the main thread, in the frame's module step, once `seconds` of real time (the frame
// clock) have passed. From the main thread the time counts from the call; from another thread from
// the next frame step. A runtime reset drops what is waiting. Returns an id for CancelRun.
int RunAfter(double seconds, std::function<void()> fn);
void CancelRun(int id);
// Runs `fn` now when called on the main thread, else in the next frame step on the main thread.
void RunOnMain(std::function<void()> fn);
bool OnMainThread();

// Hands an answer of an ad stand-in to SdkCallbacks, which delivers it as the script's callback
// mode for `service` says.
void PostAnswer(std::string_view service, std::function<void()> fn);

}  // namespace engine::sdk
