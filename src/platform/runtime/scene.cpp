#include "platform/runtime/scene.h"

#include <algorithm>

#include "platform/runtime/content.h"
#include "platform/runtime/content_worker.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime_lifecycle.h"
#include "platform/runtime/template.h"
#include "platform/runtime/transform.h"

namespace engine {

namespace {
struct SceneState {
  std::unique_ptr<Scene> active = std::make_unique<Scene>("Untitled");
  std::unique_ptr<Scene> persistent = std::make_unique<Scene>("DontDestroyOnLoad");
  std::vector<std::shared_ptr<AsyncOperation>> loading;
  // A synchronous load waiting for the end of the frame.
  std::shared_ptr<const Template> pendingSync;
  std::string pendingSyncName;
  std::vector<std::pair<int, std::function<void(Scene&)>>> loadedCallbacks;
  int nextCallbackId = 1;
};
SceneState& S() {
  static SceneState s;
  return s;
}

std::shared_ptr<Template> ParseSceneFile(const std::string& name) {
  std::string logical = "Scenes/" + name;
  auto file = Resources::Resolve(logical, {".json"});
  if (!file) {
    LogError("SceneManager: no scene file \"" + logical + ".json\"");
    return nullptr;
  }
  return AssetTraits<Template>::Load(*file, logical);
}
}  // namespace

Scene::~Scene() {
  // Objects first, while extensions (the physics world) still exist for their destructors.
  objects_.clear();
  extensionOrder_.clear();
  extensions_.clear();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->transform().parent()) out.push_back(o.get());
  return out;
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
  go->scene_ = this;
  objects_.push_back(std::move(go));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
  for (auto it = objects_.begin(); it != objects_.end(); ++it)
    if (it->get() == go) {
      auto out = std::move(*it);
      objects_.erase(it);
      return out;
    }
  return nullptr;
}

void Scene::ForgetDying() {
  std::erase_if(objects_, [](std::unique_ptr<GameObject>& p) {
    if (!p->dying_) return false;
    (void)p.release();  // owned by the runtime's destruction from here on
    return true;
  });
}

Scene& SceneManager::GetActiveScene() { return *S().active; }
Scene& SceneManager::PersistentScene() { return *S().persistent; }

std::vector<Scene*> SceneManager::LoadedScenes() { return {S().active.get(), S().persistent.get()}; }

bool SceneManager::LoadScene(const std::string& name) {
  auto t = ParseSceneFile(name);
  if (!t) return false;
  S().pendingSync = t;
  S().pendingSyncName = name;
  if (!detail::RuntimeLifecycle::InFrame()) ActivatePending();
  return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName_ = name;
  op->state_ = std::make_shared<std::atomic<AsyncOperation::LoadState>>(AsyncOperation::LoadState::Loading);
  auto state = op->state_;
  std::weak_ptr<AsyncOperation> weak = op;
  // Parse on the worker; the frame poll picks the result up.
  struct Parsed {
    std::shared_ptr<Template> t;
  };
  auto parsed = std::make_shared<Parsed>();
  S().loading.push_back(op);
  // The resource worker reads and parses the file.
  detail::QueueContentWork([parsed, name] { parsed->t = ParseSceneFile(name); },
                           [parsed, state, weak] {
                             auto op = weak.lock();
                             if (!op) return;
                             op->parsed_ = parsed->t;
                             state->store(parsed->t ? AsyncOperation::LoadState::Parsed
                                                    : AsyncOperation::LoadState::Failed);
                           });
  return op;
}

int SceneManager::AddSceneLoaded(std::function<void(Scene&)> cb) {
  int id = S().nextCallbackId++;
  S().loadedCallbacks.emplace_back(id, std::move(cb));
  return id;
}
void SceneManager::RemoveSceneLoaded(int id) {
  std::erase_if(S().loadedCallbacks, [id](auto& p) { return p.first == id; });
}

void SceneManager::PollLoads() {
  for (auto& op : S().loading) {
    AsyncOperation::LoadState st = op->state_->load();
    if (st == AsyncOperation::LoadState::Loading) op->progress_ = std::min(0.5f, op->progress_ + 0.1f);
    else if (st == AsyncOperation::LoadState::Parsed) op->progress_ = 0.9f;
  }
}

void SceneManager::ActivatePending() {
  auto& s = S();
  if (s.pendingSync) {
    auto t = std::move(s.pendingSync);
    s.pendingSync.reset();
    Activate(s.pendingSyncName, *t);
  }
  for (size_t i = 0; i < s.loading.size();) {
    auto op = s.loading[i];
    AsyncOperation::LoadState st = op->state_->load();
    if (st == AsyncOperation::LoadState::Failed) {
      s.loading.erase(s.loading.begin() + static_cast<long>(i));
      continue;  // failed: logged; the operation never completes, as a missing scene
    }
    if (st == AsyncOperation::LoadState::Parsed && op->allowSceneActivation) {
      s.loading.erase(s.loading.begin() + static_cast<long>(i));
      Activate(op->sceneName_, *op->parsed_);
      op->progress_ = 1;
      op->done_ = true;
      if (op->completed) op->completed();
      continue;
    }
    i++;
  }
}

namespace {
// Puts fresh scenes in the given places and destroys everything in the old ones as one destruction;
// objects that its hooks create land in the new scenes.
void ReplaceScenes(std::initializer_list<std::pair<std::unique_ptr<Scene>*, std::string>> places) {
  std::vector<std::unique_ptr<Scene>> old;
  std::vector<GameObject*> roots;
  for (auto& [place, name] : places) {
    old.push_back(std::move(*place));
    *place = std::make_unique<Scene>(name);
    for (GameObject* root : old.back()->GetRootGameObjects()) roots.push_back(root);
  }
  detail::RuntimeLifecycle::DestroyAll(std::move(roots));
  for (auto& scene : old) detail::RuntimeLifecycle::ReleaseScene(std::move(scene));
}
}  // namespace

void SceneManager::Activate(const std::string& name, const Template& tmpl) {
  auto& s = S();
  // Old scene: destroy everything in it (survivors already live in the persistent scene).
  ReplaceScenes({{&s.active, name}});
  // The scene file's root node is a container: its children are the scene's root objects.
  for (const TemplateNode& node : tmpl.root.children) InstantiateInto(node, *s.active, nullptr, "Scenes/" + name);
  LogInfo("Scene \"" + name + "\" activated");
  Scene& scene = *s.active;
  detail::RuntimeLifecycle::HoldFrees hold;  // the list below holds raw pointers across hooks
  for (Scene* sc : LoadedScenes()) {
    std::vector<Component*> comps;
    for (auto& o : sc->objects())
      for (auto& c : o->components())
        if (c->isActiveAndEnabled()) comps.push_back(c.get());
    for (Component* c : comps)
      if (c->isActiveAndEnabled()) c->OnSceneLoaded(scene);
  }
  auto cbs = s.loadedCallbacks;
  for (auto& [id, cb] : cbs) cb(scene);
}

void SceneManager::Reset() {
  auto& s = S();
  s.loading.clear();
  s.pendingSync.reset();
  // Objects that destruction hooks create meanwhile are destroyed in the next round.
  for (int round = 0; round < 8; round++) {
    if (round > 0 && s.active->objects().empty() && s.persistent->objects().empty()) break;
    ReplaceScenes({{&s.active, "Untitled"}, {&s.persistent, "DontDestroyOnLoad"}});
  }
}

Scene& SceneManager::NewEmptyScene(const std::string& name) {
  ReplaceScenes({{&S().active, name}});
  return *S().active;
}

}  // namespace engine
