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
  // A cached content object with the type it was loaded as (and that type's field table when it
  // has one); `object` is empty after a miss.
  struct CachedObject {
    std::shared_ptr<void> object;
    std::type_index type = typeid(void);
    const engine::TypeInfo* info = nullptr;
  };

  // The object at `path` followed directly by `fileName`, when it is a T: of type T or of a record
  // type derived from T. The first request of a key decides what is cached for it. A path with no
  // content is cached as a miss without a word: the callers decide what a miss means.
  template <class T>
  std::shared_ptr<T> Load(const std::string& path, const std::string& fileName) {
    const std::string key = path + fileName;
    auto it = resourceCache.find(key);
    if (it == resourceCache.end()) it = resourceCache.emplace(key, LoadQuietly<T>(key)).first;
    return As<T>(it->second);
  }

  std::shared_ptr<SkinData> LoadSkinData();
  std::shared_ptr<SoundData> LoadSoundData();
  std::shared_ptr<engine::Sprite> LoadSkinByName(const std::string& name);

  const std::unordered_map<std::string, CachedObject>& Cache() const { return resourceCache; }

 private:
  template <class T>
  static CachedObject LoadQuietly(const std::string& key) {
    CachedObject c;
    c.type = typeid(T);
    if constexpr (engine::Reflected<T>) c.info = &T::StaticType();
    // Resources::Load reports a missing file; only content that is there but broken is worth a line.
    if (engine::Resources::Resolve(key, engine::AssetTraits<T>::Extensions()))
      c.object = engine::Resources::Load<T>(key);
    return c;
  }

  template <class T>
  static std::shared_ptr<T> As(const CachedObject& c) {
    if (!c.object) return nullptr;
    if (c.type == typeid(T)) return std::static_pointer_cast<T>(c.object);
    if constexpr (engine::Reflected<T>) {
      // Up the cached record's bases to T, moving to each base's part of the object on the way.
      void* at = c.object.get();
      for (const engine::TypeInfo* t = c.info; t; t = t->base) {
        if (t == &T::StaticType()) return std::shared_ptr<T>(c.object, static_cast<T*>(at));
        if (t->base) at = t->toBase(at);
      }
    }
    return nullptr;
  }

  std::unordered_map<std::string, CachedObject> resourceCache;
};
