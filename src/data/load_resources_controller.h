#pragma once
// The scene's loader of content by path. Every key ever asked for stays cached with what its load
// returned, an empty result included, so storage is touched once per path for the loader's life.
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "core/singleton.h"
#include "data/resources_folder_path.h"
#include "platform/runtime/content.h"

namespace engine {
class Sprite;
}
struct SkinData;
struct SoundData;

class LoadResourcesController : public SingletonMono<LoadResourcesController> {
  ENGINE_COMPONENT(LoadResourcesController)

 public:
  // A cached content object with the type it was loaded as; `object` is empty after a miss.
  struct CachedObject {
    std::shared_ptr<void> object;
    std::type_index type = typeid(void);
  };

  // The object at `path` followed directly by `fileName`. The first request of a key decides what is
  // cached for it: a later request of another type gets nothing.
  template <class T>
  std::shared_ptr<T> Load(const std::string& path, const std::string& fileName) {
    const std::string key = path + fileName;
    auto it = resourceCache.find(key);
    if (it == resourceCache.end())
      it = resourceCache.emplace(key, CachedObject{engine::Resources::Load<T>(key), typeid(T)}).first;
    if (!it->second.object || it->second.type != typeid(T)) return nullptr;
    return std::static_pointer_cast<T>(it->second.object);
  }

  std::shared_ptr<SkinData> LoadSkinData();
  std::shared_ptr<SoundData> LoadSoundData();
  std::shared_ptr<engine::Sprite> LoadSkinByName(const std::string& name);

  const std::unordered_map<std::string, CachedObject>& Cache() const { return resourceCache; }

 private:
  std::unordered_map<std::string, CachedObject> resourceCache;
};
