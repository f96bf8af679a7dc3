#pragma once
// Scene objects, their transforms and components, and weak references to them.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/runtime/coroutine.h"
#include "platform/runtime/math.h"
#include "platform/runtime/reflection.h"

namespace engine {

class GameObject;
class Transform;
class Scene;
struct Collision2D;
class Collider2D;

// Base of everything a Ref can point at: carries the life token that Refs watch.
class Object {
 public:
  Object() : life_(std::make_shared<char>(0)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;
  const std::shared_ptr<char>& Life() const { return life_; }

 private:
  friend class Runtime;  // expires the token when the object is destroyed
  std::shared_ptr<char> life_;
};

// A weak reference to an object or component: present while it is set and its target has not been
// destroyed (destruction takes effect at the end of the frame in which it was asked for).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Set(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {
    Set(o.Get());
  }
  void Set(T* p) {
    ptr_ = p;
    life_ = p ? std::weak_ptr<char>(static_cast<const Object*>(p)->Life()) : std::weak_ptr<char>();
  }
  T* Get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  // The pointer as set, without the presence check: for identity comparisons only.
  T* Raw() const { return ptr_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> life_;
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  // Components of one size share pages, so the frame's hook loops walk memory in order.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  static const TypeInfo& StaticType();
  virtual const TypeInfo& Type() const { return StaticType(); }

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(const std::string& t) const;

  // Behaviour switch; a disabled component gets no Update and no Start.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  // Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }

  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& c);
  void StopAllCoroutines();

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Hooks, called by the runtime. Awake when the object is first active in the hierarchy, then this
  // component's OnEnable before the next component's Awake (parents before children); Start before
  // the first FixedUpdate or Update; on destruction OnDisable, then OnDestroy if it had Awake.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnSceneLoaded(Scene& /*scene*/) {}
  // Editor-time set-up hook; called by content tools, never by the game's frame.
  virtual void Reset() {}

 private:
  friend class GameObject;
  friend class Runtime;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool live_ = false;      // enabled and active: in the runtime's hook lists
  unsigned hooks_ = kAllFrameHooks;  // frame hooks this class overrides
  bool started_ = false;
  bool awoken_ = false;
  bool destroyed_ = false; // destruction asked for
  bool dying_ = false;     // destroyed on its own: its destruction hooks run, freed next
  int listIndex_[4] = {-1, -1, -1, -1};  // position in each of the runtime's hook lists
};

// Hears of every change to the transform it watches (or to an ancestor), of the object's move to
// another scene and of a change of its layer, for systems that must notice changes without polling
// every object. A watcher watches one transform at a time; either may go first.
class TransformWatcher {
 public:
  virtual void TransformChanged() = 0;
  void Watch(Transform* t);  // nullptr stops watching
  Transform* watched() const { return watched_; }

 protected:
  TransformWatcher() = default;
  TransformWatcher(const TransformWatcher&) = delete;
  TransformWatcher& operator=(const TransformWatcher&) = delete;
  ~TransformWatcher() { Watch(nullptr); }

 private:
  friend class Transform;
  Transform* watched_ = nullptr;
  TransformWatcher* prev_ = nullptr;
  TransformWatcher* next_ = nullptr;
};

class Transform : public Component {
 public:
  ~Transform() override;
  static const TypeInfo& StaticType();
  const TypeInfo& Type() const override { return StaticType(); }

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Euler(e)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return EulerAngles(rotation()); }
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  void SetEulerAngles(const Vector3& e) { SetRotation(Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  void Translate(const Vector3& d) { SetPosition(position() + d); }
  void Rotate(const Vector3& eulerDegrees);  // about local axes

  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(i); }
  const std::vector<Transform*>& children() const { return children_; }
  Transform* root();
  // Child by path "A/B"; nullptr when absent.
  Transform* Find(const std::string& path) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  bool IsChildOf(const Transform* other) const;

  // Grows on every change to this transform or an ancestor: lets bodies and renderers notice moves.
  uint64_t version() const;
  // Set by the physics step when it writes a body's pose back, so that write does not count as a move.
  uint64_t ownVersion() const { return version_; }

 private:
  friend class GameObject;
  friend class Runtime;
  friend class TransformWatcher;
  friend void DontDestroyOnLoad(GameObject* object);
  friend class ObjectLayer;
  void Touch();
  void NotifyWatchers();
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t version_ = 1;
  TransformWatcher* watchers_ = nullptr;
};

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
    for (Transform* ch : transform_->children())
      if (T* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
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
    for (const Transform* t = transform_; t; t = t->parent())
      if (T* c = t->gameObject().GetComponent<T>()) return c;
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
  // Wakes the component if its object is active and makes it live or not, as its state asks.
  void RefreshComponent(Component& c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    for (Transform* ch : transform_->children()) ch->gameObject().CollectInChildren<T>(out, includeInactive);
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

// First active object of the loaded scenes with a component of this type (creation order).
template <class T>
T* FindObjectOfType();
template <class T>
std::vector<T*> FindObjectsOfType();
GameObject* FindGameObject(const std::string& name);  // active object by name
std::vector<GameObject*> AllGameObjects();           // every object of every loaded scene

// References to objects and components as fields: read from a path inside the template's tree,
// "Flag/Pole" or "Flag/Pole:BoxCollider2D" ("" or "." is the root; null leaves it empty).
template <class T>
struct Codec<Ref<T>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc d;
      d.kind = Kind::ObjectRef;
      d.name = "Ref";
      d.read = [](void* v, const Json& j, LoadContext& ctx, std::string& e) {
        auto* ref = static_cast<Ref<T>*>(v);
        if (j.is_null()) { *ref = nullptr; return true; }
        if (!j.is_string()) { e = "expected a reference path"; return false; }
        std::string path = j.get<std::string>();
        ctx.Defer([ref, path](LoadContext& c) {
          std::string objPath = path, comp;
          if (auto colon = path.rfind(':'); colon != std::string::npos) {
            objPath = path.substr(0, colon);
            comp = path.substr(colon + 1);
          }
          GameObject* go = c.FindPath(objPath);
          if (!go) { c.AddError("reference \"" + path + "\" names no object of the tree"); return; }
          if constexpr (std::is_same_v<T, GameObject>) {
            ref->Set(go);
          } else {
            T* found = nullptr;
            for (auto& cp : go->components()) {
              auto* t = dynamic_cast<T*>(cp.get());
              if (t && (comp.empty() || cp->Type().name == comp || cp->Type().fullName == comp)) {
                found = t;
                break;
              }
            }
            if (!found) c.AddError("reference \"" + path + "\" names no matching component");
            ref->Set(found);
          }
        });
        return true;
      };
      d.write = [](const void*) { return Json(nullptr); };
      d.copy = [](void* dst, const void* src, CloneContext& ctx) {
        auto* s = static_cast<const Ref<T>*>(src);
        static_cast<Ref<T>*>(dst)->Set(ctx.Remap(s->Get()));
      };
      return d;
    }();
    return d;
  }
};

}  // namespace engine

namespace engine::detail {
// How a template adds a component of this class; none for abstract classes.
template <class T>
std::function<Component*(GameObject&)> ComponentAdder() {
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    return [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
  else
    return nullptr;
}
}  // namespace engine::detail

// Inside a component's class body.
#define ENGINE_COMPONENT(T)                                     \
 public:                                                        \
  static const ::engine::TypeInfo& StaticType();                \
  const ::engine::TypeInfo& Type() const override { return StaticType(); }

// In one .cpp, in the component's namespace: its field table (fields of Base come first).
#define ENGINE_DEFINE_COMPONENT(T, Base, ...)                                                  \
  const ::engine::TypeInfo& T::StaticType() {                                                 \
    static const ::engine::TypeInfo* info = [] {                                              \
      auto* i = new ::engine::TypeInfo();                                                     \
      i->name = #T;                                                                           \
      i->fullName = #T;                                                                       \
      i->cppType = typeid(T);                                                                 \
      i->isComponent = true;                                                                  \
      i->base = &Base::StaticType();                                                          \
      i->toBase = &::engine::UpcastTo<T, Base>;                                               \
      i->fields = {__VA_OPT__(ENGINE_MAP(ENGINE_FIELD_ENTRY, T, __VA_ARGS__))};               \
      i->frameHooks =                                                                         \
          (std::is_same_v<decltype(&T::Update), void (::engine::Component::*)()>                 \
               ? 0u : ::engine::kHookUpdate) |                                                \
          (std::is_same_v<decltype(&T::FixedUpdate), void (::engine::Component::*)()>            \
               ? 0u : ::engine::kHookFixedUpdate) |                                           \
          (std::is_same_v<decltype(&T::LateUpdate), void (::engine::Component::*)()>             \
               ? 0u : ::engine::kHookLateUpdate);                                             \
      i->addTo = ::engine::detail::ComponentAdder<T>();                                       \
      ::engine::TypeRegistry::Add(i);                                                         \
      return i;                                                                               \
    }();                                                                                      \
    return *info;                                                                             \
  }

#include "platform/runtime/scene.h"

namespace engine {
template <class T>
T* FindObjectOfType() {
  for (Scene* s : SceneManager::LoadedScenes())
    for (auto& o : s->objects())
      if (!o->IsDestroyed() && o->activeInHierarchy())
        if (T* t = o->template GetComponent<T>()) return t;
  return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType() {
  std::vector<T*> out;
  for (Scene* s : SceneManager::LoadedScenes())
    for (auto& o : s->objects())
      if (!o->IsDestroyed() && o->activeInHierarchy())
        for (T* t : o->template GetComponents<T>()) out.push_back(t);
  return out;
}
}  // namespace engine
