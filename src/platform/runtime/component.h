#pragma once
// Components, the base of everything a Ref can point at, and weak references. A component class:
//
//   class DrawLine : public engine::Component {
//     ENGINE_COMPONENT(DrawLine)
//    public:
//     engine::Asset<engine::Template> lineTemplate;
//   };
//   ENGINE_DEFINE_COMPONENT(DrawLine, engine::Component, lineTemplate)  // in its .cpp (codecs.h)
//
// object.h (game objects) includes this; include that one to use components.
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/runtime/coroutine.h"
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

}  // namespace engine

// Inside a component's class body.
#define ENGINE_COMPONENT(T)                                     \
 public:                                                        \
  static const ::engine::TypeInfo& StaticType();                \
  const ::engine::TypeInfo& Type() const override { return StaticType(); }
