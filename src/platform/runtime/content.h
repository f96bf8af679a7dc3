#pragma once
// Content loaded by path: "Levels/Level3" is content/Levels/Level3.json (or .png, .wav, .ogg, .csv,
// .txt by the asset type). Templates are object trees; data assets are reflected records.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/runtime/log.h"
#include "platform/runtime/math.h"
#include "platform/runtime/object.h"

namespace engine {

// A parsed object tree (template.h), ready to be instantiated any number of times.
struct TemplateNode;
class Template;

// A text file as it was read.
struct TextAsset {
  std::string text;
  std::string path;
};

// How an asset type is found and read. Reflected records are data assets read from JSON; other
// types specialise this (textures in render, clips in audio).
template <class T, class Enable = void>
struct AssetTraits;

namespace detail {
// Reads a data asset's JSON file into `asset` (of type `info`); false after a log line naming
// `logical` when the file cannot be read or does not fit the type.
bool ReadDataAsset(const TypeInfo& info, void* asset, const std::filesystem::path& file, const std::string& logical);
}  // namespace detail

template <Reflected T>
struct AssetTraits<T> {
  static std::vector<std::string> Extensions() { return {".json"}; }
  static std::shared_ptr<T> Load(const std::filesystem::path& file, const std::string& logical) {
    auto asset = std::make_shared<T>();
    if (!detail::ReadDataAsset(T::StaticType(), asset.get(), file, logical)) return nullptr;
    return asset;
  }
};
template <>
struct AssetTraits<Template> {
  static std::vector<std::string> Extensions() { return {".json"}; }
  static std::shared_ptr<Template> Load(const std::filesystem::path& file, const std::string& logical);
};
template <>
struct AssetTraits<TextAsset> {
  static std::vector<std::string> Extensions() { return {".csv", ".txt", ".json"}; }
  static std::shared_ptr<TextAsset> Load(const std::filesystem::path& file, const std::string& logical);
};

template <class T>
class ResourceRequest {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : 0.0f; }
  const std::shared_ptr<T>& asset() const { return asset_; }

 private:
  friend class Resources;
  bool done_ = false;
  std::shared_ptr<T> asset_;
};

class Resources {
 public:
  // The folder that content paths start from; it replaces every earlier root.
  static void SetContentRoot(const std::filesystem::path& root);
  static const std::filesystem::path& ContentRoot();
  // A further folder, searched after the earlier roots (tests add their fixtures' folder).
  static void AddContentRoot(const std::filesystem::path& root);
  // The file for a logical path with one of the extensions, from the first root that has one;
  // nullopt when there is none.
  static std::optional<std::filesystem::path> Resolve(const std::string& logical,
                                                      const std::vector<std::string>& extensions);
  static std::optional<std::string> ReadFile(const std::filesystem::path& file);
  // The text, or the JSON, of the file for `logical`; nullopt after a log line naming `logical` when
  // the file cannot be read or is not valid JSON.
  static std::optional<std::string> ReadText(const std::filesystem::path& file, const std::string& logical);
  static std::optional<Json> ReadJson(const std::filesystem::path& file, const std::string& logical);

  // Loads and caches by path and type; a missing or malformed file logs a line naming the path and
  // gives nullptr (misses are not cached).
  template <class T>
  static std::shared_ptr<T> Load(const std::string& logical) {
    std::type_index key = CacheKey<T>();
    if (auto hit = CacheGet(key, logical)) return std::static_pointer_cast<T>(hit);
    auto file = Resolve(logical, AssetTraits<T>::Extensions());
    if (!file) {
      LogWarning("Resources: no content at \"" + logical + "\"");
      return nullptr;
    }
    std::shared_ptr<T> asset = AssetTraits<T>::Load(*file, logical);
    if (asset) CachePut(key, logical, asset);
    return asset;
  }

  // Reads and parses on a worker thread; the result is taken on the main thread in the frame poll.
  template <class T>
  static std::shared_ptr<ResourceRequest<T>> LoadAsync(const std::string& logical) {
    auto req = std::make_shared<ResourceRequest<T>>();
    std::type_index key = CacheKey<T>();
    if (auto hit = CacheGet(key, logical)) {
      req->asset_ = std::static_pointer_cast<T>(hit);
      req->done_ = true;
      return req;
    }
    struct Slot {
      std::shared_ptr<T> asset;
    };
    auto slot = std::make_shared<Slot>();
    QueueAsync(
        [slot, logical] {
          auto file = Resolve(logical, AssetTraits<T>::Extensions());
          if (!file) {
            LogWarning("Resources: no content at \"" + logical + "\"");
            return;
          }
          slot->asset = AssetTraits<T>::Load(*file, logical);
        },
        [slot, req, key, logical] {
          if (slot->asset) {
            if (auto hit = CacheGet(key, logical)) slot->asset = std::static_pointer_cast<T>(hit);
            else CachePut(key, logical, slot->asset);
          }
          req->asset_ = slot->asset;
          req->done_ = true;
        });
    return req;
  }

  static void UnloadAll();  // drops the cache
  static void PollAsync();  // main thread, once per frame: completes finished loads
  // When set (the default, for headless runs and tests), the frame poll first waits for the loads
  // queued before it, so a load started in one frame completes in the next: runs are repeatable.
  // The desktop clears it so that loading never holds a frame.
  static void SetDeterministicAsync(bool on);
  static void WaitAllAsync();  // blocks until every queued load is finished and completed (tests)
  static int PendingAsync();

 private:
  // Keyed by the pointer type, so that loading needs no complete type (Template is only declared here).
  template <class T>
  static std::type_index CacheKey() {
    return typeid(T*);
  }
  static std::shared_ptr<void> CacheGet(std::type_index t, const std::string& path);
  static void CachePut(std::type_index t, const std::string& path, std::shared_ptr<void> v);
  static void QueueAsync(std::function<void()> work, std::function<void()> done);
};

// Builds a fresh object tree from a template; its root goes under `parent` or into the active scene.
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
GameObject* Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
// Clones a live object tree; references inside it point at the clone's own objects.
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr) {
  GameObject* go = Instantiate(component.gameObject(), parent);
  return go ? go->template GetComponent<T>() : nullptr;
}
// Builds objects of a template into a given scene (scene files).
GameObject* InstantiateInto(const TemplateNode& node, Scene& scene, Transform* parent, const std::string& source);

// Data assets referred to by fields: "asset:Textures/coin" (its codec is in codecs.h). Holds the
// loaded asset and its path.
template <class T>
struct Asset {
  std::shared_ptr<T> ptr;
  std::string path;
  T* get() const { return ptr.get(); }
  T* operator->() const { return ptr.get(); }
  T& operator*() const { return *ptr; }
  explicit operator bool() const { return ptr != nullptr; }
};

}  // namespace engine
