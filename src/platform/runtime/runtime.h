#pragma once
// The frame loop. One frame, in order:
//   1. time; 2. fixed steps of 1/60 s, counted in whole ticks (pending Starts, FixedUpdate, physics,
//      contacts, fixed-step waits); 3. input poll; 4. pending Starts, Update, sequences, module ticks
//      (tweens), LateUpdate; 5. drawing; 6. end-of-frame waits, deferred destruction, activation of a
//      released scene load.
//
// Lifecycle rules (object.h has them per hook): Awake when the object is first active in the hierarchy,
// followed by that component's OnEnable before the next one's Awake, parents before children; Start
// before the first FixedUpdate or Update; Destroy marks the whole subtree at once, and the end of the
// frame runs OnDisable, then OnDestroy (after Awake only). Objects destroyed together finish one at a
// time in the order destroyed: each one's OnDisable hooks, then its OnDestroy hooks, its subtree
// included. Inside a fixed step Time::deltaTime() is the fixed step and Time::time() the fixed-step
// time.
//
// Memory is freed in one place: a destruction takes its objects one at a time, runs their hooks, takes
// in whatever those destroy, and frees all of it after its last hook. While a frame or a walk over
// hooks is under way, freed memory is held until it ends, so no hook ever runs on freed memory.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/coroutine.h"

namespace engine {

class Component;
class GameObject;
class Scene;
namespace detail {
struct RuntimeLifecycle;
}

// An engine layer that takes part in the frame (input, tweens, rendering, audio).
class Module {
 public:
  virtual ~Module() = default;
  virtual void InputPoll() {}
  virtual void AfterUpdate() {}   // after sequences, before LateUpdate
  virtual void Draw() {}
  virtual void EndOfFrame() {}
  virtual void OnReset() {}       // the runtime was reset (tests); see Runtime::AddResetHook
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

  // Destroys every scene and object, drops sequences and caches, resets time, then resets each
  // module (Module::OnReset) and runs the reset hooks (tests).
  void Reset();
  // State outside the modules (static singletons, flags) that must not outlive a reset puts itself
  // back here; hooks run in the order they were added, for the life of the process. Any thread.
  void AddResetHook(std::function<void()> hook);

  CoroutineRunner& coroutines() { return coroutines_; }

 private:
  // The component lifecycle, driven by the object and scene code (runtime_lifecycle.h).
  friend struct detail::RuntimeLifecycle;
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
  std::mutex resetHooksMutex_;
  std::vector<std::function<void()>> resetHooks_;
  // Update, FixedUpdate, LateUpdate, and every live component (pause and quit notifications).
  std::vector<Component*> lists_[kListCount];
  std::vector<Component*> pendingStart_;
  // Asked for with Destroy, in the order asked: every marked object (parents before children) or a
  // component on its own; removed at the frame's end.
  struct Destroyed {
    GameObject* object;
    Component* component;
  };
  std::vector<Destroyed> destroyQueue_;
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
