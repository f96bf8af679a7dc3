#pragma once
// The resource registry over the player record's inventory.
#include <vector>

#include "core/inventory.h"
#include "core/singleton.h"

class ResourcesUtil : public SingletonMonoDontDestroy<ResourcesUtil> {
  ENGINE_COMPONENT(ResourcesUtil)
 public:
  // Binds the registry to the lists of the game manager's record (the lists themselves, not copies).
  void InitResources();

  std::vector<ItemResources>* boundResources() const { return resources_; }
  std::vector<ItemStack>* boundArtifacts() const { return artifacts_; }
  std::vector<ItemStack>* boundFragments() const { return fragments_; }

 private:
  std::vector<ItemResources>* resources_ = nullptr;
  std::vector<ItemStack>* artifacts_ = nullptr;
  std::vector<ItemStack>* fragments_ = nullptr;
};
