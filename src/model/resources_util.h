#pragma once
// The resource registry: one holder per kind of user resource, bound to the lists of the player
// record's inventory, so that amounts can be added, subtracted, checked and read by kind and item id,
// with an analytics event for every change.
//
// Changes never fail towards the caller: failures inside are swallowed without a message. Before
// any use the registry checks that its holders are bound to the game manager's current record and
// rebinds them when the record was replaced; with no record they fall back to empty lists of their
// own, and before InitResources there are no holders at all.
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/inventory.h"
#include "core/item.h"
#include "core/singleton.h"
#include "core/type_resources.h"
#include "model/user_resource.h"

class DataCreatePlayer;

class ResourcesUtil : public SingletonMonoDontDestroy<ResourcesUtil> {
  ENGINE_COMPONENT(ResourcesUtil)
 public:
  // Creates or gets the holders of Resources, Artifact and Fragment, binds them to the game
  // manager's record and sets their change callbacks.
  void InitResources();

  template <class T>
  T* CreateResource(TypeResources resourceType);
  // The kind's holder when it is a T; otherwise a new one (which throws std::invalid_argument when
  // the kind already has a holder of another type).
  template <class T>
  T* CreateOrGetResource(TypeResources resourceType);
  // Null when the kind has no holder (or it is not a T).
  UserResource* GetResource(TypeResources resourceType);
  template <class T>
  T* GetResource(TypeResources type) {
    return dynamic_cast<T*>(GetResource(type));
  }
  bool ContainStat(TypeResources statType) const { return resourceDict.count(statType) > 0; }

  // True for None; false for a kind without holder; otherwise whether the holder has at least
  // `value` of `id`.
  bool CheckResource(TypeResources type, int32_t id, int64_t value);
  bool CheckResource(const Item& item) { return CheckResource(item.type, item.id, item.value); }

  // Amounts of the Resources holder; 0 without it.
  int64_t GetResource(TypeResourcesValue type);
  int64_t GetResourceGold() { return GetResource(TypeResourcesValue::Gold); }
  int64_t GetResourceGem() { return GetResource(TypeResourcesValue::Gem); }
  int64_t GetResourceStamina() { return GetResource(TypeResourcesValue::Stamina); }
  int64_t GetResourceKey() { return GetResource(TypeResourcesValue::KeyGacha); }
  // The item lists of the Artifact and Fragment holders; null without them.
  std::vector<ItemStack>* GetResourceArtifact();
  std::vector<ItemStack>* GetResourceArtifactFragment();

  // Adds, saves the record (whatever isSave says), then reports Buy or Earn.
  void AddResource(TypeResources resourcesType, int32_t id, int64_t value, const std::string& source, bool isBuy,
                   bool isSave);
  void AddResource(const Item& item, const std::string& source, bool isBuy, bool isSave);
  void AddResource(const std::vector<Item>& items, const std::string& source, bool isBuy, bool isSave);
  // Reports Spend, then subtracts and saves when `save`. sourceId is not used.
  void SubResource(TypeResources type, int32_t idItemOrIdInventory, int64_t value, const std::string& source,
                   const std::string& sourceId, bool save);
  void SubResource(const Item& item, const std::string& source, const std::string& sourceId, bool save);

 private:
  using Amounts = UserResourceItem<ItemResources>;
  using Stacks = UserResourceCollectionItem<ItemStack>;

  void AddResourceQuiet(TypeResources resourcesType, int32_t id, int64_t value, bool save);
  void SubResourceQuiet(TypeResources type, int32_t id, int64_t value, bool save);
  void Bind(DataCreatePlayer* record);
  void RebindIfReplaced();
  static void SaveRecord();

  std::map<TypeResources, std::unique_ptr<UserResource>> resourceDict;
  // The record the holders are bound to; compared by address, which is enough: a record at the same
  // address has its lists at the same addresses.
  DataCreatePlayer* boundRecord = nullptr;
};

template <class T>
T* ResourcesUtil::CreateResource(TypeResources resourceType) {
  if (resourceDict.count(resourceType))
    throw std::invalid_argument("ResourcesUtil: the kind " + std::to_string(static_cast<int32_t>(resourceType)) +
                                " already has a holder");
  auto holder = std::make_unique<T>();
  holder->type = resourceType;
  T* raw = holder.get();
  resourceDict.emplace(resourceType, std::move(holder));
  return raw;
}

template <class T>
T* ResourcesUtil::CreateOrGetResource(TypeResources resourceType) {
  auto it = resourceDict.find(resourceType);
  if (it != resourceDict.end())
    if (T* held = dynamic_cast<T*>(it->second.get())) return held;
  return CreateResource<T>(resourceType);
}
