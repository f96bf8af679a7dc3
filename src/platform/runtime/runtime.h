#pragma once
// The frame loop. One frame, in order:
//   1. time; 2. fixed steps of 1/60 s (FixedUpdate, physics, contacts, fixed-step waits);
//   3. input poll; 4. pending Starts, Update, sequences, module ticks (tweens), LateUpdate;
//   5. drawing; 6. end-of-frame waits, deferred destruction, activation of a released scene load.
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/runtime/coroutine.h"

namespace engine {

class Component;
class GameObject;

// An engine layer that takes part in the frame (input, tweens, rendering, audio).
class Module {
 public:
  virtual ~Module() = default;
  virtual void InputPoll() {}
  virtual void AfterUpdate() {}   // after sequences, before LateUpdate
  virtual void Draw() {}
  virtual void EndOfFrame() {}
  virtual void OnReset() {}       // the runtime was reset (tests)
};

class Runtime {
 public:
  static Runtime& Get();

  // Registers a module for the life of the process; modules run in order of priority, then
  // registration.
  void AddModule(Module* m, int priority = 0);
  void RemoveModule(Module* m);

  // Runs one frame of the given real length (seconds).
  void Step(double frameSeconds);
  // Runs frames of 1/60 s.
  void StepFrames(int n, double frameSeconds = 1.0 / 60.0);

  // App notifications.
  void NotifyPause(bool paused);
  void NotifyQuit();
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // Destroys every scene and object, drops sequences and caches, resets time (tests).
  void Reset();

  CoroutineRunner& coroutines() { return coroutines_; }

  // Internal: component lifecycle.
  void ComponentBecameLive(Component* c);
  void ComponentLeftLive(Component* c);
  void QueueDestroy(GameObject* go);
  void QueueDestroy(Component* c);
  void DestroyNow(GameObject* go);
  void FlushDestroyed();
  size_t LiveCount() const;
  bool inFrame() const { return inFrame_; }

 private:
  Runtime() = default;
  void RunFixedSteps(double scaledDt);
  template <class F>
  void CallHook(int list, F&& call);
  void RunPendingStarts();
  void AddToHookLists(Component* c);
  void CompactLive();

  struct ModuleEntry {
    Module* module;
    int priority;
  };
  std::vector<ModuleEntry> Modules() const;
  std::vector<ModuleEntry> modules_;
  // Update, FixedUpdate, LateUpdate, and every live component (pause and quit notifications).
  std::vector<Component*> lists_[4];
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  std::unordered_set<const GameObject*> freedThisFlush_;  // addresses only, never dereferenced
  CoroutineRunner coroutines_;
  double fixedAccumulator_ = 0;
  bool liveDirty_ = false;
  bool quitRequested_ = false;
  bool inFrame_ = false;
};

}  // namespace engine
