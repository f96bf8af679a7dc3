#pragma once
// The frame loop. One frame, in order:
//   1. time; 2. fixed steps of 1/60 s (pending Starts, FixedUpdate, physics, contacts, fixed-step
//      waits), counted in whole ticks so no step is lost to rounding;
//   3. input poll; 4. pending Starts, Update, sequences, module ticks (tweens), LateUpdate;
//   5. drawing; 6. end-of-frame waits, deferred destruction, activation of a released scene load.
//
// Lifecycle of a component:
//   - Awake when its object is first active in the hierarchy (at once if it already is), then its own
//     OnEnable (if enabled) before the next component's Awake; parents before children, components in
//     order. An inactive object, or a template node with "active": false, wakes at its first activation.
//   - Start before its first FixedUpdate or Update: pending Starts run before each fixed step and
//     before Update.
//   - Destroy marks the object and its whole subtree (each reads as destroyed at once, and gets no more
//     Awake or OnEnable); the end of the frame runs OnDisable, then OnDestroy (only for awoken
//     components), and frees the memory.
//   - Inside a fixed step (FixedUpdate, contacts, sequences resumed by a fixed-step wait)
//     Time::deltaTime() is the fixed step and Time::time() the fixed-step time.
//
// Destruction frees memory in one place only. A destruction (the frame's end, DestroyImmediate, a scene
// change, Reset) gathers its trees, runs their hooks, takes in whatever those hooks destroy, and frees
// everything after its last hook has returned. Lists that the runtime walks are emptied slot by slot
// (an entry gone meanwhile reads as empty), and while a frame or a walk over hooks is under way, freed
// memory is held until it ends: a hook never runs on freed memory, whatever it destroys.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/coroutine.h"

namespace engine {

class Component;
class GameObject;
class Scene;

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
  // Destroys these roots (of any scene) as one destruction, now.
  void DestroyAll(std::vector<GameObject*> roots);
  // Frees a scene with the objects of its last destruction (its extensions outlive them).
  void ReleaseScene(std::unique_ptr<Scene> scene);
  void FlushDestroyed();
  size_t LiveCount() const;
  bool inFrame() const { return inFrame_; }
  // Keeps freed memory allocated while it lives: for walks over hooks that hold raw pointers.
  class HoldFrees {
   public:
    HoldFrees();
    ~HoldFrees();
    HoldFrees(const HoldFrees&) = delete;
    HoldFrees& operator=(const HoldFrees&) = delete;
  };

 private:
  Runtime() = default;
  ~Runtime();
  void RunFixedSteps(float scaledDt);
  template <class F>
  void CallHook(int list, F&& call);
  void RunPendingStarts();
  void AddToHookLists(Component* c);
  void CompactLive();
  void Destruct(std::vector<GameObject*> roots, bool takeFrameQueue);
  void ReleaseHeld();

  // The runtime's hook lists; list i holds the classes with frame hook bit i (kHookUpdate, ...).
  enum List { kUpdateList, kFixedUpdateList, kLateUpdateList, kLiveList, kListCount };

  struct ModuleEntry {
    Module* module;
    int priority;
  };
  std::vector<ModuleEntry> Modules() const;
  std::vector<ModuleEntry> modules_;
  // Update, FixedUpdate, LateUpdate, and every live component (pause and quit notifications).
  std::vector<Component*> lists_[kListCount];
  std::vector<Component*> pendingStart_;
  // Asked for with Destroy: every marked object, parents before children; removed at the frame's end.
  std::vector<GameObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  // DestroyImmediate asked for while a destruction runs: that destruction takes them in.
  std::vector<GameObject*> joining_;
  bool destructing_ = false;
  // Freed memory kept while a frame or a walk over hooks is under way (scenes last: their extensions
  // serve the destructors of their objects).
  int holds_ = 0;
  std::vector<std::unique_ptr<Component>> heldComponents_;
  std::vector<std::unique_ptr<GameObject>> heldObjects_;
  std::vector<std::unique_ptr<Scene>> heldScenes_;
  CoroutineRunner coroutines_;
  int64_t fixedTicks_ = 0;  // scaled time not yet stepped, in ticks of Time's fixed-step clock
  bool liveDirty_ = false;
  bool quitRequested_ = false;
  bool inFrame_ = false;
};

}  // namespace engine
