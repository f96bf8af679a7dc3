#include "platform/runtime/runtime.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/runtime/content.h"
#include "platform/runtime/log.h"
#include "platform/runtime/object.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"

namespace engine {

Runtime& Runtime::Get() {
  static Runtime r;
  return r;
}

void Runtime::AddModule(Module* m, int priority) {
  if (std::any_of(modules_.begin(), modules_.end(), [m](auto& e) { return e.module == m; })) return;
  modules_.push_back({m, priority});
  std::stable_sort(modules_.begin(), modules_.end(), [](auto& a, auto& b) { return a.priority < b.priority; });
}

// A copy: a module may register another one while the frame walks the list.
std::vector<Runtime::ModuleEntry> Runtime::Modules() const { return modules_; }

void Runtime::RemoveModule(Module* m) {
  std::erase_if(modules_, [m](auto& e) { return e.module == m; });
}

namespace {
// Fixed steps are counted in whole ticks of 1/60 µs: the step of 1/60 s is exactly 1,000,000 of them,
// so a remainder never drifts, and a frame's scaled time is rounded to a tick once.
constexpr double kTicksPerSecond = 60'000'000.0;
int64_t Ticks(double seconds) { return std::llround(seconds * kTicksPerSecond); }
}  // namespace

Runtime::~Runtime() = default;

Runtime::HoldFrees::HoldFrees() { Get().holds_++; }
Runtime::HoldFrees::~HoldFrees() {
  Runtime& rt = Get();
  if (--rt.holds_ == 0) rt.ReleaseHeld();
}

void Runtime::ReleaseHeld() {
  if (heldComponents_.empty() && heldObjects_.empty() && heldScenes_.empty()) return;
  auto components = std::move(heldComponents_);
  auto objects = std::move(heldObjects_);
  auto scenes = std::move(heldScenes_);
  heldComponents_.clear();
  heldObjects_.clear();
  heldScenes_.clear();
  components.clear();
  while (!objects.empty()) objects.pop_back();  // children first
  scenes.clear();
}

// The hook lists hold only started components, so the frame's loops test nothing but presence.
void Runtime::AddToHookLists(Component* c) {
  static_assert(kHookUpdate == 1u << kUpdateList && kHookFixedUpdate == 1u << kFixedUpdateList &&
                kHookLateUpdate == 1u << kLateUpdateList);
  for (int l = kUpdateList; l <= kLateUpdateList; l++)
    if ((c->hooks_ & (1u << l)) && c->listIndex_[l] < 0) {
      c->listIndex_[l] = static_cast<int>(lists_[l].size());
      lists_[l].push_back(c);
    }
}

void Runtime::ComponentBecameLive(Component* c) {
  c->live_ = true;
  c->listIndex_[kLiveList] = static_cast<int>(lists_[kLiveList].size());
  lists_[kLiveList].push_back(c);
  if (c->started_) AddToHookLists(c);
  else pendingStart_.push_back(c);
}

void Runtime::ComponentLeftLive(Component* c) {
  c->live_ = false;
  for (int l = 0; l < kListCount; l++) {
    int i = c->listIndex_[l];
    if (i >= 0 && i < static_cast<int>(lists_[l].size()) && lists_[l][i] == c) lists_[l][i] = nullptr;
    c->listIndex_[l] = -1;
  }
  liveDirty_ = true;
}

size_t Runtime::LiveCount() const {
  const auto& live = lists_[kLiveList];
  return static_cast<size_t>(std::count_if(live.begin(), live.end(), [](Component* c) { return c; }));
}

void Runtime::CompactLive() {
  if (!liveDirty_) return;
  for (int l = 0; l < kListCount; l++) {
    auto& list = lists_[l];
    size_t w = 0;
    for (size_t r = 0; r < list.size(); r++) {
      if (!list[r]) continue;
      list[w] = list[r];
      list[w]->listIndex_[l] = static_cast<int>(w);
      w++;
    }
    list.resize(w);
  }
  liveDirty_ = false;
}

template <class F>
void Runtime::CallHook(int list, F&& call) {
  // Components that start during this pass are appended and wait for the next one. Read
  // through the vector each time: a hook may add components and so move its storage.
  auto& l = lists_[list];
  size_t n = l.size();
  for (size_t i = 0; i < n; i++) {
    if (Component* c = l[i]) call(c);
  }
}

void Runtime::RunPendingStarts() {
  // Components that become live during this pass wait for the next one. A Start may destroy others
  // still listed here: the frame holds their memory, and they read as not live.
  std::vector<Component*> pending;
  pending.swap(pendingStart_);
  for (Component* c : pending) {
    if (!c->live_ || c->started_) continue;
    c->started_ = true;
    c->Start();
    if (c->live_) AddToHookLists(c);
  }
}

void Runtime::RunFixedSteps(float scaledDt) {
  fixedTicks_ += Ticks(scaledDt);
  const int64_t step = Ticks(Time::fixedDeltaTime_);
  while (fixedTicks_ >= step) {
    fixedTicks_ -= step;
    RunPendingStarts();  // Start comes before the first FixedUpdate
    Time::fixedTime_ += static_cast<double>(step) / kTicksPerSecond;
    Time::inFixedStep_ = true;
    CallHook(kFixedUpdateList, [](Component* c) { c->FixedUpdate(); });
    for (Scene* s : SceneManager::LoadedScenes()) {
      auto exts = s->extensions();
      for (SceneExtension* e : exts) e->FixedStep(Time::fixedDeltaTime_);
    }
    for (Scene* s : SceneManager::LoadedScenes()) {
      auto exts = s->extensions();
      for (SceneExtension* e : exts) e->AfterFixedStep();
    }
    coroutines_.RunPass(CoroutineRunner::Pass::FixedStep);
    Time::inFixedStep_ = false;
  }
}

void Runtime::Step(double frameSeconds) {
  HoldFrees hold;  // what this frame frees is released when it ends
  inFrame_ = true;
  // 1. Time.
  if (frameSeconds < 0) frameSeconds = 0;
  double capped = std::min(frameSeconds, static_cast<double>(Time::maximumDeltaTime_));
  Time::frameCount_++;
  Time::unscaledDeltaTime_ = static_cast<float>(frameSeconds);
  Time::deltaTime_ = static_cast<float>(capped * Time::timeScale_);
  Time::time_ += static_cast<double>(Time::deltaTime_);
  Time::unscaledTime_ += frameSeconds;
  Time::realtime_ += frameSeconds;

  // 2. Fixed steps.
  RunFixedSteps(Time::deltaTime_);

  // 3. Input and loads finished on worker threads.
  Resources::PollAsync();
  SceneManager::PollLoads();
  for (auto& m : Modules()) m.module->InputPoll();

  // 4. Start, Update, sequences, module ticks, LateUpdate.
  RunPendingStarts();
  CallHook(kUpdateList, [](Component* c) { c->Update(); });
  coroutines_.RunPass(CoroutineRunner::Pass::Frame);
  for (auto& m : Modules()) m.module->AfterUpdate();
  CallHook(kLateUpdateList, [](Component* c) { c->LateUpdate(); });

  // 5. Drawing.
  for (auto& m : Modules()) m.module->Draw();

  // 6. End of frame.
  coroutines_.RunPass(CoroutineRunner::Pass::EndOfFrame);
  for (auto& m : Modules()) m.module->EndOfFrame();
  FlushDestroyed();
  SceneManager::ActivatePending();
  CompactLive();
  inFrame_ = false;
}

void Runtime::StepFrames(int n, double frameSeconds) {
  for (int i = 0; i < n; i++) Step(frameSeconds);
}

void Runtime::NotifyPause(bool paused) {
  HoldFrees hold;
  // By index: a notification may enable or destroy others.
  for (size_t i = 0, n = lists_[kLiveList].size(); i < n; i++)
    if (Component* c = lists_[kLiveList][i]) c->OnApplicationPause(paused);
}

void Runtime::NotifyQuit() {
  HoldFrees hold;
  for (size_t i = 0, n = lists_[kLiveList].size(); i < n; i++)
    if (Component* c = lists_[kLiveList][i]) c->OnApplicationQuit();
}

void Runtime::QueueDestroy(GameObject* go) {
  if (go->destroyed_) return;
  // The whole subtree reads as destroyed at once. Each part is queued, so one moved out of the tree
  // before the end of the frame still goes.
  std::vector<GameObject*> tree;
  CollectTree(*go, tree);
  for (GameObject* g : tree)
    if (!g->destroyed_) {
      g->destroyed_ = true;
      destroyQueue_.push_back({g, nullptr});
    }
}

void Runtime::QueueDestroy(Component* c) {
  if (c->destroyed_) return;
  c->destroyed_ = true;
  destroyQueue_.push_back({nullptr, c});
}

void Runtime::DestroyNow(GameObject* go) {
  if (!go || !go->scene_ || go->dying_) return;
  DestroyAll({go});
}

void Runtime::DestroyAll(std::vector<GameObject*> roots) {
  if (destructing_) {
    // Taken in by the destruction under way: freed with everything else it frees.
    for (GameObject* g : roots) g->destroyed_ = true;
    joining_.insert(joining_.end(), roots.begin(), roots.end());
    return;
  }
  Destruct(std::move(roots), false);
}

void Runtime::FlushDestroyed() {
  // Asked for from a destruction's hook: the frame's end takes the queue.
  if (destructing_) return;
  Destruct({}, true);
}

void Runtime::ReleaseScene(std::unique_ptr<Scene> scene) {
  heldScenes_.push_back(std::move(scene));
  if (holds_ == 0) ReleaseHeld();
}

// The one place that frees objects and components. Takes what was destroyed one at a time, in the
// order it was destroyed: an object runs the OnDisable hooks of its subtree, then its OnDestroy hooks,
// before the next one starts. Whatever those hooks destroy (and live objects they put below doomed
// ones) joins the end of the line. All of it is freed only after the last hook has returned, once
// nothing the runtime keeps points at it any more.
void Runtime::Destruct(std::vector<GameObject*> roots, bool takeFrameQueue) {
  HoldFrees hold;
  destructing_ = true;
  std::vector<GameObject*> doomed;  // each tree parents before children
  std::vector<Component*> alone;    // destroyed without their objects
  std::deque<Destroyed> line;
  for (GameObject* g : roots) line.push_back({g, nullptr});
  std::vector<GameObject*> tree;
  std::vector<Component*> hooked;
  auto isDoomed = [](Component* c) { return c->dying_ || c->gameObject_->dying_; };
  for (;;) {
    if (takeFrameQueue) {
      line.insert(line.end(), destroyQueue_.begin(), destroyQueue_.end());
      destroyQueue_.clear();
    }
    for (GameObject* g : joining_) line.push_back({g, nullptr});
    joining_.clear();
    if (line.empty()) {
      for (GameObject* g : doomed)
        for (Transform* t : g->transform().children())
          if (!t->gameObject().dying_) line.push_back({&t->gameObject(), nullptr});
      if (line.empty()) break;
      continue;
    }
    const Destroyed next = line.front();
    line.pop_front();
    // Its components: the subtree's (parents first), or the one destroyed on its own. Components that
    // hooks add to doomed objects never wake.
    hooked.clear();
    if (GameObject* root = next.object) {
      if (root->dying_ || !root->scene_) continue;
      tree.clear();
      CollectTree(*root, tree);
      for (GameObject* g : tree) {
        if (g->dying_) continue;
        g->destroyed_ = g->dying_ = true;
        doomed.push_back(g);
        for (auto& c : g->components_)
          if (!c->dying_) hooked.push_back(c.get());
      }
    } else {
      if (isDoomed(next.component)) continue;  // goes with its object, or went already
      alone.push_back(next.component);
      hooked.push_back(next.component);
    }
    for (Component* c : hooked) c->dying_ = true;
    for (Component* c : hooked)
      if (c->live_) {
        ComponentLeftLive(c);
        c->OnDisable();
      }
    for (Component* c : hooked)
      if (c->awoken_) c->OnDestroy();
    coroutines_.StopOwnedBy(isDoomed);
  }

  // Unlink: after this, nothing the runtime keeps points at what is freed.
  std::erase_if(pendingStart_, isDoomed);
  std::erase_if(destroyQueue_, [&](const Destroyed& d) { return d.object ? d.object->dying_ : isDoomed(d.component); });
  std::vector<Transform*> parents;
  std::vector<Scene*> scenes;
  for (GameObject* g : doomed) {
    if (Transform* p = g->transform().parent_; p && !p->gameObject().dying_) parents.push_back(p);
    if (scenes.empty() || scenes.back() != g->scene_) scenes.push_back(g->scene_);
  }
  auto unique = [](auto& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  };
  unique(parents);
  unique(scenes);
  for (Transform* p : parents) std::erase_if(p->children_, [](Transform* t) { return t->gameObject().dying_; });
  for (Scene* s : scenes) s->ForgetDying();
  for (Component* c : alone) {
    if (c->gameObject_->dying_) continue;  // goes with its object
    c->life_.reset();
    auto& list = c->gameObject_->components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    heldComponents_.push_back(std::move(*it));
    list.erase(it);
  }
  for (GameObject* g : doomed) {
    g->life_.reset();
    for (auto& c : g->components_) c->life_.reset();
    heldObjects_.emplace_back(g);  // the scene has let go of it
  }
  destructing_ = false;
}

void Runtime::Reset() {
  SceneManager::Reset();
  coroutines_.Clear();
  for (auto& l : lists_) l.clear();
  pendingStart_.clear();
  destroyQueue_.clear();
  joining_.clear();
  Resources::WaitAllAsync();
  Resources::UnloadAll();
  fixedTicks_ = 0;
  quitRequested_ = false;
  Time::deltaTime_ = 0;
  Time::unscaledDeltaTime_ = 0;
  Time::time_ = 0;
  Time::unscaledTime_ = 0;
  Time::realtime_ = 0;
  Time::fixedTime_ = 0;
  Time::timeScale_ = 1;
  Time::frameCount_ = 0;
  for (auto& m : Modules()) m.module->OnReset();
  std::vector<std::function<void()>> hooks;
  {
    std::lock_guard lock(resetHooksMutex_);
    hooks = resetHooks_;  // a copy: a hook may add another one
  }
  for (auto& h : hooks) h();
}

void Runtime::AddResetHook(std::function<void()> hook) {
  std::lock_guard lock(resetHooksMutex_);
  resetHooks_.push_back(std::move(hook));
}

}  // namespace engine
