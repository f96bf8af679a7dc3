#pragma once
// Scenes: each owns its objects. Scene files live at content/Scenes/<name>.json. The persistent
// scene holds objects marked to survive scene loads.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/runtime/object.h"

namespace engine {

class Template;

// Per-scene state of an engine module (the physics world, for one), created on first use.
class SceneExtension {
 public:
  virtual ~SceneExtension() = default;
  virtual void FixedStep(float /*dt*/) {}
  virtual void AfterFixedStep() {}  // contact callbacks
};

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  // Root objects in creation order.
  std::vector<GameObject*> GetRootGameObjects() const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  template <class T>
  T& Extension() {
    auto& slot = extensions_[typeid(T)];
    if (!slot) {
      slot = std::make_unique<T>(*this);
      extensionOrder_.push_back(slot.get());
    }
    return static_cast<T&>(*slot);
  }
  template <class T>
  T* FindExtension() const {
    auto it = extensions_.find(typeid(T));
    return it == extensions_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  const std::vector<SceneExtension*>& extensions() const { return extensionOrder_; }

  // Runtime use: take an object into this scene, or hand one out.
  void Adopt(std::unique_ptr<GameObject> go);
  std::unique_ptr<GameObject> Release(GameObject* go);
  // Lets go of every object whose destruction is under way, in one pass; the runtime frees them.
  void ForgetDying();

 private:
  friend class SceneManager;

  std::string name_;
  bool loaded_ = true;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::map<std::type_index, std::unique_ptr<SceneExtension>> extensions_;
  std::vector<SceneExtension*> extensionOrder_;
};

// An asynchronous scene load. Progress stops at 0.9 until activation is allowed; done after the
// scene has been activated.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  bool allowSceneActivation = true;
  std::function<void()> completed;

 private:
  friend class SceneManager;
  std::string sceneName_;
  std::shared_ptr<const Template> parsed_;
  enum class LoadState { Loading, Parsed, Failed };
  std::shared_ptr<std::atomic<LoadState>> state_;
  float progress_ = 0;
  bool done_ = false;
};

class SceneManager {
 public:
  static Scene& GetActiveScene();
  static Scene& PersistentScene();
  static std::vector<Scene*> LoadedScenes();
  // Loads the scene file and activates it at the end of this frame. Returns false (and logs) when
  // the file is missing or malformed; the current scene stays.
  static bool LoadScene(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Callbacks after each scene activation.
  static int AddSceneLoaded(std::function<void(Scene&)> cb);
  static void RemoveSceneLoaded(int id);

  // Runtime use.
  static void PollLoads();         // once per frame: parse progress
  static void ActivatePending();   // end of frame
  static void Reset();
  // Replaces the active scene at once with an empty one (tests).
  static Scene& NewEmptyScene(const std::string& name = "Untitled");

 private:
  static void Activate(const std::string& name, const Template& tmpl);
};

}  // namespace engine
