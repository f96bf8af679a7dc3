#include "platform/runtime/runtime.h"

#include <algorithm>
#include <unordered_set>

#include "platform/runtime/content.h"
#include "platform/runtime/log.h"
#include "platform/runtime/object.h"
#include "platform/runtime/time.h"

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

// The hook lists hold only started components, so the frame's loops test nothing but presence.
void Runtime::AddToHookLists(Component* c) {
  for (int l = 0; l < 3; l++)
    if ((c->hooks_ & (1u << l)) && c->listIndex_[l] < 0) {
      c->listIndex_[l] = static_cast<int>(lists_[l].size());
      lists_[l].push_back(c);
    }
}

void Runtime::ComponentBecameLive(Component* c) {
  c->live_ = true;
  c->listIndex_[3] = static_cast<int>(lists_[3].size());
  lists_[3].push_back(c);
  if (c->started_) AddToHookLists(c);
  else pendingStart_.push_back(c);
}

void Runtime::ComponentLeftLive(Component* c) {
  c->live_ = false;
  for (int l = 0; l < 4; l++) {
    int i = c->listIndex_[l];
    if (i >= 0 && i < static_cast<int>(lists_[l].size()) && lists_[l][i] == c) lists_[l][i] = nullptr;
    c->listIndex_[l] = -1;
  }
  liveDirty_ = true;
}

size_t Runtime::LiveCount() const {
  return static_cast<size_t>(std::count_if(lists_[3].begin(), lists_[3].end(), [](Component* c) { return c; }));
}

void Runtime::CompactLive() {
  if (!liveDirty_) return;
  for (int l = 0; l < 4; l++) {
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
  std::vector<Component*> pending;
  pending.swap(pendingStart_);
  for (Component* c : pending) {
    // Still live and not started? (It may have been disabled or destroyed meanwhile.)
    if (!c->live_ || c->started_) continue;
    c->started_ = true;
    c->Start();
    if (c->live_) AddToHookLists(c);
  }
}

void Runtime::RunFixedSteps(double scaledDt) {
  fixedAccumulator_ += scaledDt;
  const double step = Time::fixedDeltaTime_;
  while (fixedAccumulator_ + 1e-9 >= step) {
    fixedAccumulator_ -= step;
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    Time::inFixedStep_ = true;
    Time::fixedTime_ += step;
    CallHook(1, [](Component* c) { c->FixedUpdate(); });
    for (Scene* s : SceneManager::LoadedScenes()) {
      auto exts = s->extensions();
      for (SceneExtension* e : exts) e->FixedStep(Time::fixedDeltaTime_);
    }
    for (Scene* s : SceneManager::LoadedScenes()) {
      auto exts = s->extensions();
      for (SceneExtension* e : exts) e->AfterFixedStep();
    }
    Time::inFixedStep_ = false;
    coroutines_.RunFixedPass();
  }
}

void Runtime::Step(double frameSeconds) {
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
  RunFixedSteps(static_cast<double>(Time::deltaTime_));

  // 3. Input and loads finished on worker threads.
  Resources::PollAsync();
  SceneManager::PollLoads();
  for (auto& m : Modules()) m.module->InputPoll();

  // 4. Start, Update, sequences, module ticks, LateUpdate.
  RunPendingStarts();
  CallHook(0, [](Component* c) { c->Update(); });
  coroutines_.RunFramePass();
  for (auto& m : Modules()) m.module->AfterUpdate();
  CallHook(2, [](Component* c) { c->LateUpdate(); });

  // 5. Drawing.
  for (auto& m : Modules()) m.module->Draw();

  // 6. End of frame.
  coroutines_.RunEndOfFramePass();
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
  // By index: a notification may enable or destroy others.
  for (size_t i = 0, n = lists_[3].size(); i < n; i++)
    if (Component* c = lists_[3][i]) c->OnApplicationPause(paused);
}

void Runtime::NotifyQuit() {
  for (size_t i = 0, n = lists_[3].size(); i < n; i++)
    if (Component* c = lists_[3][i]) c->OnApplicationQuit();
}

void Runtime::QueueDestroy(GameObject* go) {
  if (go->destroyed_) return;
  go->destroyed_ = true;
  destroyObjects_.push_back(go);
}

void Runtime::QueueDestroy(Component* c) {
  if (c->destroyed_) return;
  c->destroyed_ = true;
  destroyComponents_.push_back(c);
}

void Runtime::DestroyNow(GameObject* go) {
  if (!go || !go->scene_) return;
  go->destroyed_ = true;
  // Gather the tree, children after parents.
  std::vector<GameObject*> tree;
  std::function<void(GameObject*)> collect = [&](GameObject* g) {
    tree.push_back(g);
    g->destroyed_ = true;
    for (Transform* t : g->transform().children()) collect(&t->gameObject());
  };
  collect(go);
  // Destruction asked for earlier inside this tree is done now: the queues must not reach it later
  // (a reset or a scene change frees the tree before the end of the frame).
  if (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::unordered_set<const GameObject*> members(tree.begin(), tree.end());
    std::erase_if(destroyObjects_, [&](GameObject* g) { return members.count(g) > 0; });
    std::erase_if(destroyComponents_, [&](Component* c) { return members.count(c->gameObject_) > 0; });
  }
  for (GameObject* g : tree) {
    for (auto& c : g->components_) {
      coroutines_.StopAllOf(c.get());
      if (c->live_) {
        ComponentLeftLive(c.get());
        c->OnDisable();
      }
    }
  }
  for (GameObject* g : tree)
    for (auto& c : g->components_) c->OnDestroy();
  for (GameObject* g : tree)
    for (auto& c : g->components_) coroutines_.StopAllOf(c.get());
  if (Transform* p = go->transform().parent()) std::erase(p->children_, &go->transform());
  go->transform().parent_ = nullptr;
  std::erase_if(pendingStart_, [&](Component* c) {
    return std::find(tree.begin(), tree.end(), &c->gameObject()) != tree.end();
  });
  // A tree lives in one scene (its root's).
  freedThisFlush_.insert(tree.begin(), tree.end());
  go->scene_->FreeAll(tree);
}

void Runtime::FlushDestroyed() {
  freedThisFlush_.clear();
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (Component* c : comps) {
      // Skip components whose object is going too; the object's pass handles them.
      if (c->gameObject_->destroyed_) continue;
      coroutines_.StopAllOf(c);
      if (c->live_) {
        ComponentLeftLive(c);
        c->OnDisable();
      }
      c->OnDestroy();
      coroutines_.StopAllOf(c);
      std::erase(pendingStart_, c);
      auto& list = c->gameObject_->components_;
      std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (GameObject* go : objs) {
      // Still there? (A parent's destruction may have taken it already.)
      if (freedThisFlush_.count(go)) continue;
      DestroyNow(go);
    }
  }
  freedThisFlush_.clear();
}

void Runtime::Reset() {
  SceneManager::Reset();
  coroutines_.Clear();
  for (auto& l : lists_) l.clear();
  pendingStart_.clear();
  destroyObjects_.clear();
  destroyComponents_.clear();
  Resources::WaitAllAsync();
  Resources::UnloadAll();
  fixedAccumulator_ = 0;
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
}

}  // namespace engine
