#pragma once
// Content loaded by path: "Levels/Level3" is content/Levels/Level3.json (or .png, .wav, .ogg, .csv,
// .txt by the asset type). Templates are object trees; data assets are reflected records.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/runtime/log.h"
#include "platform/runtime/object.h"

namespace engine {

// A parsed object tree, ready to be instantiated any number of times.
struct TemplateNode {
  std::string name = "GameObject";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 scale{1, 1, 1};
  struct ComponentEntry {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    Json fields;
  };
  std::vector<ComponentEntry> components;
  std::vector<TemplateNode> children;
};

class Template {
 public:
  TemplateNode root;
  std::string path;
  // Parses a template; on error returns nullptr and sets `error` (naming the node and field).
  static std::shared_ptr<Template> Parse(const Json& j, const std::string& path, std::string& error);
};

// A text file as it was read.
struct TextAsset {
  std::string text;
  std::string path;
};

// How an asset type is found and read. Reflected records are data assets read from JSON; other
// types specialise this (textures in render, clips in audio).
template <class T, class Enable = void>
struct AssetTraits;

template <Reflected T>
struct AssetTraits<T> {
  static std::vector<std::string> Extensions() { return {".json"}; }
  static std::shared_ptr<T> Load(const std::filesystem::path& file, const std::string& logical);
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
    std::type_index key = typeid(T);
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
    std::type_index key = typeid(T);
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

// Data assets referred to by fields: "asset:Textures/coin". Holds the loaded asset and its path.
template <class T>
struct Asset {
  std::shared_ptr<T> ptr;
  std::string path;
  T* get() const { return ptr.get(); }
  T* operator->() const { return ptr.get(); }
  T& operator*() const { return *ptr; }
  explicit operator bool() const { return ptr != nullptr; }
};

template <class T>
struct Codec<Asset<T>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc d;
      d.kind = Kind::Asset;
      d.name = "Asset";
      d.read = [](void* v, const Json& j, LoadContext&, std::string& e) {
        auto* a = static_cast<Asset<T>*>(v);
        if (j.is_null()) { *a = {}; return true; }
        if (!j.is_string()) { e = "expected \"asset:<path>\""; return false; }
        std::string s = j.get<std::string>();
        if (s.rfind("asset:", 0) == 0) s = s.substr(6);
        a->path = s;
        a->ptr = Resources::Load<T>(s);
        if (!a->ptr) { e = "missing asset \"" + s + "\""; return false; }
        return true;
      };
      d.write = [](const void* v) {
        auto* a = static_cast<const Asset<T>*>(v);
        return a->path.empty() ? Json(nullptr) : Json("asset:" + a->path);
      };
      d.copy = [](void* dst, const void* src, CloneContext&) {
        *static_cast<Asset<T>*>(dst) = *static_cast<const Asset<T>*>(src);
      };
      return d;
    }();
    return d;
  }
};

template <Reflected T>
std::shared_ptr<T> AssetTraits<T>::Load(const std::filesystem::path& file, const std::string& logical) {
  auto j = Resources::ReadJson(file, logical);
  if (!j) return nullptr;
  auto asset = std::make_shared<T>();
  std::string error;
  if (!FromJson(*j, *asset, error)) {
    LogError("Content: \"" + logical + "\": " + error);
    return nullptr;
  }
  return asset;
}

}  // namespace engine
