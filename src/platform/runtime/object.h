#pragma once
// Scene objects: their layers, components and trees, destruction, and lookups over the loaded
// scenes. Transforms (positions, parents) are in transform.h, scenes in scene.h, field codecs and
// the defining macros in codecs.h.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/component.h"

namespace engine {

// Layers are 0 to kLayerCount - 1: one bit each in a camera's culling mask and the physics layer masks.
inline constexpr int kLayerCount = 32;

// An object's layer: read and assigned like an int; a change is told to the watchers of the
// object's transform.
class ObjectLayer {
 public:
  explicit ObjectLayer(GameObject* owner) : owner_(owner) {}
  ObjectLayer(const ObjectLayer&) = delete;
  ObjectLayer& operator=(const ObjectLayer& o) { return *this = o.value_; }
  ObjectLayer& operator=(int v);
  operator int() const { return value_; }

 private:
  int value_ = 0;
  GameObject* owner_;
};

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  // Creates an object in the active scene (or under parent's scene).
  static GameObject* Create(const std::string& name = "GameObject", Transform* parent = nullptr);

  std::string name;
  std::string tag = "Untagged";
  ObjectLayer layer{this};

  Transform& transform() { return *transform_; }
  const Transform& transform() const { return *transform_; }
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool CompareTag(const std::string& t) const { return tag == t; }
  Scene* scene() const { return scene_; }
  bool IsDestroyed() const { return destroyed_; }

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* AddComponent(const TypeInfo& type);
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (size_t i = 0, n = ChildCount(); i < n; i++)
      if (T* t = Child(i).GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* o = this; o; o = o->ParentObject())
      if (T* c = o->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Runtime and content use: while building from content, components get no hooks; FinishBuilding
  // then wakes and enables what is active, as an activation does.
  void SetBuilding(bool b) { building_ = b; }
  bool IsBuilding() const { return building_; }
  static void FinishBuilding(GameObject& root);
  void RefreshLiveState(bool stopSequencesWhenInactive);

 private:
  friend class Scene;
  friend class Runtime;
  friend class Transform;
  friend class Component;
  friend class ObjectLayer;
  void Attach(std::unique_ptr<Component> c);
  // The tree through the transform, for the lookups above (which then need no transform.h).
  size_t ChildCount() const;
  GameObject& Child(size_t i) const;
  const GameObject* ParentObject() const;
  // Wakes the component if its object is active and makes it live or not, as its state asks.
  void RefreshComponent(Component& c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (size_t i = 0, n = ChildCount(); i < n; i++) Child(i).CollectInChildren<T>(out, includeInactive);
  }

  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool destroyed_ = false;  // destruction asked for, for it or an ancestor
  bool dying_ = false;      // its destruction hooks run, freed next
  // Set while the object's components are being built from content: hooks wait until the tree is whole.
  bool building_ = false;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}

// Destroys at the end of the frame: the object with its children, or one component. The object and
// its subtree read as destroyed at once; Refs to them stay present until the end of the frame.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Destroys at once (tests and tools). Asked for from a hook, the memory outlives that hook.
void DestroyImmediate(GameObject* object);
// Keeps a root object alive across scene loads (a child is detached to the root first).
void DontDestroyOnLoad(GameObject* object);
// Appends the object and everything below it, parents before children, siblings in order.
void CollectTree(GameObject& root, std::vector<GameObject*>& out);

GameObject* FindGameObject(const std::string& name);  // active object by name
std::vector<GameObject*> AllGameObjects();           // every object of every loaded scene

namespace detail {
// Calls visit(object, state) for each object of the loaded scenes that is active and not destroyed,
// in creation order, until visit returns true.
void VisitActiveObjects(bool (*visit)(GameObject& object, void* state), void* state);
}  // namespace detail

// First active object of the loaded scenes with a component of this type (creation order).
template <class T>
T* FindObjectOfType() {
  T* found = nullptr;
  detail::VisitActiveObjects(
      [](GameObject& o, void* state) {
        T* t = o.template GetComponent<T>();
        *static_cast<T**>(state) = t;
        return t != nullptr;
      },
      &found);
  return found;
}
template <class T>
std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  detail::VisitActiveObjects(
      [](GameObject& o, void* state) {
        for (T* t : o.template GetComponents<T>()) static_cast<std::vector<T*>*>(state)->push_back(t);
        return false;
      },
      &out);
  return out;
}

}  // namespace engine
