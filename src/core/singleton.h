#pragma once
// The three singleton bases every manager derives from. Each closed type (each T) has its own static
// state, so managers are independent of one another.
//
//   SingletonMonoDontDestroy<T>: lives for the whole run; a missing instance is built from the
//                                template "Managers/<T>".
//   SingletonMono<T>:            bound to one scene; a missing instance is a new empty object.
//   Singleton<T>:                lives for the whole run; a missing instance is a new empty object.
#include <functional>
#include <mutex>
#include <string>

#include "platform/runtime/content.h"
#include "platform/runtime/log.h"
#include "platform/runtime/object.h"
#include "platform/runtime/runtime.h"

namespace detail {
// The process's one State (of a singleton class, or any static state of game code), back to its
// defaults after every runtime reset (tests), so that it does not outlive the objects it points at.
template <class State>
State& StaticState() {
  static State* s = [] {
    auto* st = new State();
    engine::Runtime::Get().AddResetHook([st] { *st = State(); });
    return st;
  }();
  return *s;
}
// The lock of one singleton class.
template <class T>
std::recursive_mutex& SingletonLock() {
  static std::recursive_mutex m;
  return m;
}
}  // namespace detail

template <class T>
class SingletonMonoDontDestroy : public engine::Component {
 public:
  static T* Instance() {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    State& s = S();
    if (s.applicationIsQuitting) return nullptr;
    if (T* t = s.instance.Get()) return t;
    s.instance = engine::FindObjectOfType<T>();
    // Several in the scenes: the first found is used and all stay.
    if (engine::FindObjectsOfType<T>().size() > 1) return s.instance.Get();
    if (T* t = s.instance.Get()) return t;
    const std::string name = T::StaticType().name;
    const std::string path = "Managers/" + name;
    // Without its template the game cannot start; said once, as the callers only skip the manager.
    if (!engine::Resources::Resolve(path, engine::AssetTraits<engine::Template>::Extensions())) {
      if (!s.missingReported) engine::LogError("Content: no manager template \"" + path + "\"");
      s.missingReported = true;
      return nullptr;
    }
    auto tmpl = engine::Resources::Load<engine::Template>(path);
    if (!tmpl) return nullptr;
    engine::GameObject* go = engine::Instantiate(*tmpl);
    if (!go) return nullptr;
    s.instance = go->GetComponent<T>();
    go->name = "(singleton) " + name;
    engine::DontDestroyOnLoad(go);
    return s.instance.Get();
  }

  const std::string& GetClassName() const { return className; }

  // Only the cached instance's destruction ends the class's run: a duplicate, or a copy placed in a
  // scene that is unloaded, leaves Instance working.
  void OnDestroy() override {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    State& s = S();
    if (s.instance.Raw() == static_cast<T*>(this)) {
      s.applicationIsQuitting = true;
      s.instance = nullptr;
    }
  }

 protected:
  std::string className;

 private:
  struct State {
    engine::Ref<T> instance;
    bool applicationIsQuitting = false;
    bool missingReported = false;
  };
  static State& S() { return detail::StaticState<State>(); }
  static std::recursive_mutex& Lock() { return detail::SingletonLock<T>(); }
};

template <class T>
class SingletonMono : public engine::Component {
 public:
  static T* Instance() {
    std::lock_guard<std::recursive_mutex> hold(SyncRoot());
    engine::Ref<T>& inst = Slot();
    if (!inst) inst = engine::FindObjectOfType<T>();
    if (!inst) {
      auto* go = engine::GameObject::Create(T::StaticType().name);
      inst = go->template AddComponent<T>();
    }
    return inst.Get();
  }
  static bool IsNull() { return !Slot(); }

  // A second component of the class destroys its own object. Subclasses that declare their own
  // Awake replace this: no duplicate is destroyed and Instance registers on first read.
  void Awake() override {
    std::lock_guard<std::recursive_mutex> hold(SyncRoot());
    engine::Ref<T>& inst = Slot();
    T* self = static_cast<T*>(this);
    if (inst && inst.Get() != self) {
      engine::Destroy(&gameObject());
      return;
    }
    inst = self;
  }

 protected:
  static engine::Ref<T>& Slot() { return detail::StaticState<State>().instance; }

 private:
  struct State {
    engine::Ref<T> instance;
  };
  static std::recursive_mutex& SyncRoot() { return detail::SingletonLock<T>(); }
};

template <class T>
class Singleton : public engine::Component {
 public:
  static T* Instance() {
    State& s = S();
    if (s.shuttingDown) {
      engine::LogWarning("[Singleton] Instance '" + T::StaticType().fullName + "' already destroyed. Returning null.");
      return nullptr;
    }
    std::lock_guard<std::recursive_mutex> hold(Lock());
    if (!s.instance) s.instance = engine::FindObjectOfType<T>();
    if (!s.instance) {
      auto* go = engine::GameObject::Create(T::StaticType().fullName + " (Singleton)");
      s.instance = go->template AddComponent<T>();
      engine::DontDestroyOnLoad(go);
    }
    return s.instance.Get();
  }

  void OnApplicationQuit() override { S().shuttingDown = true; }
  void OnDestroy() override { S().shuttingDown = true; }

 private:
  struct State {
    engine::Ref<T> instance;
    bool shuttingDown = false;
  };
  static State& S() { return detail::StaticState<State>(); }
  static std::recursive_mutex& Lock() { return detail::SingletonLock<T>(); }
};
