#pragma once
// Pools of scene objects made from one content template: despawned objects are deactivated and
// handed out again instead of being destroyed and rebuilt.
#include <map>
#include <memory>
#include <vector>

#include "core/singleton.h"
#include "platform/runtime/content.h"
#include "platform/runtime/math.h"

class Pool {
 public:
  Pool(std::shared_ptr<const engine::Template> prefab, int initQuantify);

  engine::GameObject* GetPrefabContainer() const { return prefabContrainer.Get(); }
  engine::GameObject* Spawn(const engine::Vector3& position, const engine::Quaternion& rotation);
  // Deactivates `obj` and keeps it for the next Spawn; an object already waiting is left as it is.
  void Despawn(engine::GameObject* obj);
  // Forgets the template and destroys the container with every object; the pool spawns nothing after.
  void DestroyAll();
  bool CheckPoolExist() const { return static_cast<bool>(prefabContrainer); }
  // Despawns every active child of the container, in child order.
  void ReturnPool();
  size_t InactiveCount() const { return inactive.size(); }

 private:
  int nextId = 0;
  std::vector<engine::Ref<engine::GameObject>> inactive;  // a stack: last returned on top
  engine::Ref<engine::GameObject> prefabContrainer;
  std::shared_ptr<const engine::Template> prefab;
  std::weak_ptr<Pool> self_;
  friend class SmartPool;
};

// Marks a pooled object with the pool that made it.
class PoolIdentify : public engine::Component {
  ENGINE_COMPONENT(PoolIdentify)
 public:
  std::weak_ptr<Pool> pool;
};

class SmartPool : public SingletonMono<SmartPool> {
  ENGINE_COMPONENT(SmartPool)
 public:
  static constexpr int DEFAULT_POOL_SIZE = 3;

  static engine::GameObject* Init(const std::shared_ptr<const engine::Template>& prefab, int quantify);
  static engine::GameObject* Preload(const std::shared_ptr<const engine::Template>& prefab, int quantify);
  static engine::GameObject* Spawn(const std::shared_ptr<const engine::Template>& prefab,
                                   const engine::Vector3& position, const engine::Quaternion& rotation);
  static void Despawn(engine::GameObject* obj);
  static void DestroyPool(const std::shared_ptr<const engine::Template>& prefab);
  static void ReturnPool(const std::shared_ptr<const engine::Template>& prefab);
  static void ReturnPoolAll();
  static size_t PoolCount();

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::map<const engine::Template*, std::shared_ptr<Pool>> pools;
  int sceneLoadedId_ = -1;
};
