#pragma once
// How the physics layer hears of changes. Bodies, colliders and materials hold their settings as
// PhysicsSetting values; an assignment (also through reflection, when content is read or an object
// cloned) marks the owner changed, and so does a move of its transform, a change of its object's
// layer or scene (heard through a TransformWatcher) and a change of a material it uses. A changed
// body or collider waits in its world's list and is applied before the next step or query; nothing
// is compared or polled for objects that did not change.
#include <cstdint>
#include <utility>

namespace engine {

// What changed, as flags: settings (the shapes or the body must be made again from them) or the
// transform (its pose, hierarchy, scene or layer).
enum class PhysicsChange : uint8_t { Settings = 1, Transform = 2 };

inline uint8_t operator|(uint8_t flags, PhysicsChange c) { return flags | static_cast<uint8_t>(c); }
inline bool Has(uint8_t flags, PhysicsChange c) { return (flags & static_cast<uint8_t>(c)) != 0; }

// Read and assigned like the plain value; an assignment calls owner->MarkChanged(Settings).
template <class Owner, class T>
class PhysicsSetting {
 public:
  PhysicsSetting(Owner* owner, T v) : value_(std::move(v)), owner_(owner) {}
  PhysicsSetting(const PhysicsSetting&) = delete;
  PhysicsSetting& operator=(const PhysicsSetting& o) { return *this = o.value_; }
  PhysicsSetting& operator=(const T& v) {
    value_ = v;
    Changed();
    return *this;
  }
  operator const T&() const { return value_; }
  const T& value() const { return value_; }
  const T* operator->() const { return &value_; }
  // What the value's own get() gives (an asset's record), as on the plain value.
  template <class U = T>
  auto get() const -> decltype(std::declval<const U&>().get()) {
    return value_.get();
  }
  bool operator==(const T& v) const { return value_ == v; }
  // After a write through reflection; none in the scratch value a template check reads into.
  void Changed() {
    if (owner_) owner_->MarkChanged(PhysicsChange::Settings);
  }

 private:
  friend Owner;
  // The owner correcting a value it applied (a mass worked out from the shapes, say).
  void SetQuietly(const T& v) { value_ = v; }

  T value_;  // first, so that the setting's address is the value's (reflection reads it there)
  Owner* owner_;
};

}  // namespace engine
