/*
 * Recycles scene objects built from content templates. SmartPool's static calls look up one Pool
 * per template address; Spawn takes a waiting object or builds one under the pool's container, and
 * Despawn switches it off and stacks it. PoolIdentify leads an object back to its Pool, so callers
 * return it without naming the template. A scene load drops the pools whose container is gone.
 */
#include "core/smart_pool.h"

#include "platform/runtime/codecs.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/template.h"
#include "platform/runtime/text.h"
#include "platform/runtime/transform.h"

ENGINE_DEFINE_COMPONENT(PoolIdentify, engine::Component)
ENGINE_DEFINE_COMPONENT(SmartPool, engine::Component)

using engine::GameObject;

Pool::Pool(std::shared_ptr<const engine::Template> p, int initQuantify) : prefab(std::move(p)) {
  prefabContrainer = GameObject::Create(prefab->root.name + "_pool");
  // Only capacity is set aside; a negative count would become a huge size_t, so it is taken as 0.
  inactive.reserve(initQuantify > 0 ? static_cast<size_t>(initQuantify) : 0);
}

GameObject* Pool::Spawn(const engine::Vector3& position, const engine::Quaternion& rotation) {
  GameObject* obj = nullptr;
  while (!obj && !inactive.empty()) {
    obj = inactive.back().Get();  // destroyed meanwhile: skipped
    inactive.pop_back();
  }
  if (!obj) {
    // Nothing can be built once DestroyAll has run or the container has been destroyed.
    if (!prefab || !prefabContrainer) return nullptr;
    obj = engine::Instantiate(*prefab, position, rotation, &prefabContrainer->transform());
    if (!obj) return nullptr;
    const std::string& base = prefab->root.name;
    // Numbers start at 0 and are padded to two digits: "_00", "_09", then "_10".
    obj->name = nextId < 10 ? base + "_0" + engine::Str(nextId) : base + "_" + engine::Str(nextId);
    ++nextId;
    obj->AddComponent<PoolIdentify>()->pool = self_;
  }
  // A reused object still has its old pose, so the new one is set before it goes active.
  obj->transform().SetPosition(position);
  obj->transform().SetRotation(rotation);
  obj->SetActive(true);
  return obj;
}

void Pool::Despawn(GameObject* obj) {
  if (!obj) return;
  // Waiting already: a second push would hand the same object out twice.
  for (auto& r : inactive)
    if (r.Get() == obj) return;
  obj->SetActive(false);
  inactive.emplace_back(obj);
}

void Pool::DestroyAll() {
  prefab.reset();
  inactive.clear();
  if (GameObject* c = prefabContrainer.Get()) {
    for (engine::Transform* child : c->transform().children()) engine::Destroy(&child->gameObject());
    engine::Destroy(c);
  }
  engine::Resources::UnloadAll();
}

void Pool::ReturnPool() {
  GameObject* c = prefabContrainer.Get();
  if (!c) return;
  // Gathered first, so that switching objects off cannot disturb the walk over the children.
  std::vector<GameObject*> active;
  for (engine::Transform* child : c->transform().children())
    if (child->gameObject().activeSelf()) active.push_back(&child->gameObject());
  for (GameObject* o : active) Despawn(o);
}

GameObject* SmartPool::Init(const std::shared_ptr<const engine::Template>& prefab, int quantify) {
  if (!prefab) return nullptr;
  SmartPool* sp = Instance();
  // The raw address can serve as the key because the Pool shares ownership of the template, which
  // keeps the address from being reused. quantify matters only when the pool is first made.
  auto& slot = sp->pools[prefab.get()];
  if (!slot) {
    slot = std::make_shared<Pool>(prefab, quantify);
    // Set here because the constructor cannot yet reach the shared pointer that owns it; weak, so
    // the pool does not keep itself alive.
    slot->self_ = slot;
  }
  return slot->GetPrefabContainer();
}

GameObject* SmartPool::Preload(const std::shared_ptr<const engine::Template>& prefab, int quantify) {
  GameObject* container = Init(prefab, quantify);
  if (!container) return nullptr;
  auto pool = Instance()->pools[prefab.get()];
  std::vector<GameObject*> made;
  for (int i = 0; i < quantify; ++i)
    if (GameObject* o = pool->Spawn({0, 0, 0}, {1, 0, 0, 0})) made.push_back(o);
  // Returned only after all are made; returned one by one, the same object would come back from
  // the next Spawn. With 2 waiting and quantify 3, two are reused and one is built.
  for (GameObject* o : made) pool->Despawn(o);
  return container;
}

GameObject* SmartPool::Spawn(const std::shared_ptr<const engine::Template>& prefab, const engine::Vector3& position,
                             const engine::Quaternion& rotation) {
  if (!Init(prefab, DEFAULT_POOL_SIZE)) return nullptr;
  return Instance()->pools[prefab.get()]->Spawn(position, rotation);
}

void SmartPool::Despawn(GameObject* obj) {
  if (!obj) return;
  Instance();
  auto* id = obj->GetComponent<PoolIdentify>();
  // An object without a mark, or whose pool is gone, is only deactivated.
  if (auto pool = id ? id->pool.lock() : nullptr) pool->Despawn(obj);
  else obj->SetActive(false);
}

void SmartPool::DestroyPool(const std::shared_ptr<const engine::Template>& prefab) {
  if (!prefab) return;
  auto& pools = Instance()->pools;
  auto it = pools.find(prefab.get());
  if (it == pools.end()) return;
  it->second->DestroyAll();
  pools.erase(it);
}

void SmartPool::ReturnPool(const std::shared_ptr<const engine::Template>& prefab) {
  if (!prefab) return;
  auto& pools = Instance()->pools;
  if (auto it = pools.find(prefab.get()); it != pools.end()) it->second->ReturnPool();
}

void SmartPool::ReturnPoolAll() {
  Instance();
  for (PoolIdentify* id : engine::FindObjectsOfType<PoolIdentify>()) Despawn(&id->gameObject());
}

size_t SmartPool::PoolCount() { return Instance()->pools.size(); }

void SmartPool::OnEnable() {
  engine::Ref<SmartPool> self(this);
  sceneLoadedId_ = engine::SceneManager::AddSceneLoaded([self](engine::Scene&) {
    SmartPool* sp = self.Get();
    if (!sp) return;
    // Dropping a pool releases its hold on the template before UnloadAll runs.
    for (auto it = sp->pools.begin(); it != sp->pools.end();)
      it = it->second->CheckPoolExist() ? std::next(it) : sp->pools.erase(it);
    engine::Resources::UnloadAll();
  });
}

void SmartPool::OnDisable() {
  if (sceneLoadedId_ >= 0) engine::SceneManager::RemoveSceneLoaded(sceneLoadedId_);
  sceneLoadedId_ = -1;
}
