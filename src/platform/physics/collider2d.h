#pragma once
// Base of the 2D colliders. A collider joins the nearest enabled Rigidbody2D on its object or an
// ancestor; without one it is static, in place. Shapes follow the object's scale (a circle takes
// the larger of x and y). Settings are assigned like plain fields and applied before the next step
// or query; a disabled collider has no shapes. Invalid sizes (NaN, infinite, no area) are logged
// and give no shape.
//
// A collider is looked at before a step only when something it depends on has changed: a setting,
// its transform or an ancestor's, its body, its scene, its object's layer or its material's values.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/physics/physics_material2d.h"
#include "platform/runtime/content.h"
#include "platform/runtime/object.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;
class PhysicsWorld;
class Scene;

class Collider2D;

// A collider setting: read and assigned like the plain value, and an assignment has the collider
// looked at before the next step or query.
template <class T>
class ColliderSetting {
 public:
  ColliderSetting(Collider2D* owner, T v) : value_(std::move(v)), owner_(owner) {}
  ColliderSetting(const ColliderSetting&) = delete;
  ColliderSetting& operator=(const ColliderSetting& o) { return *this = o.value_; }
  ColliderSetting& operator=(const T& v);
  operator const T&() const { return value_; }
  const T& value() const { return value_; }
  const T* operator->() const { return &value_; }
  bool operator==(const T& v) const { return value_ == v; }
  void Changed();  // after a write through reflection

 private:
  T value_;  // first, so that the setting's address is the value's (reflection reads it there)
  Collider2D* owner_;
};

class Collider2D : public Component, private TransformWatcher {
  ENGINE_COMPONENT(Collider2D)
 public:
  ColliderSetting<bool> isTrigger{this, false};
  ColliderSetting<Vector2> offset{this, Vector2(0, 0)};

 private:
  // What the solver has now, next to the fields it is compared with.
  bool appliedTrigger_ = false;
  bool dirty_ = true;
  bool pending_ = false;  // in the world's list of colliders to look at
  int order_ = 0;         // registration order in the world
  int appliedLayer_ = -1;
  Vector2 appliedOffset_{0, 0};
  uint64_t syncedVersion_ = 0;
  size_t appliedHash_ = 0;
  const Scene* worldScene_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  float appliedFriction_ = -1, appliedBounce_ = -1;

 public:
  ColliderSetting<Asset<PhysicsMaterial2D>> sharedMaterial{this, {}};

  ~Collider2D() override;

  Rigidbody2D* attachedRigidbody() const;
  // The collider a solver shape belongs to.
  static Collider2D* Of(b2Fixture* f);
  // Whether the point (world) lies in one of the shapes.
  bool OverlapPoint(Vector2 point);
  int shapeCount() const { return static_cast<int>(fixtures_.size()); }

  // Physics-layer use.
  struct Shape {
    bool circle = false;
    Vector2 center{0, 0};
    float radius = 0;
    std::vector<Vector2> points;  // convex, counter-clockwise
  };
  // Shapes in the body's frame, as last given to the solver.
  const std::vector<Shape>& shapes() const { return shapes_; }
  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
  void Sync();               // applies pending changes
  bool Unchanged() const;    // nothing to apply
  void MarkDirty() {
    dirty_ = true;
    Notice();
  }
  // Something it depends on may have changed: looked at before the next step.
  void Notice();
  void ForgetFixtures();     // the solver already destroyed them
  void DetachFromWorld();
  PhysicsWorld* world() const { return world_; }
  b2Body* ownBody() const { return ownBody_; }
  const PhysicsMaterial2D* appliedMaterial() const { return appliedMaterial_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Shapes in the object's local space (before scale), for the base to place and validate.
  virtual void LocalShapes(std::vector<Shape>& /*out*/) {}
  // A cheap fingerprint of the subclass's own fields, to notice direct changes.
  virtual size_t SettingsHash() const { return 0; }
  static size_t Mix(size_t h, float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return (h ^ b) * 0x9E3779B97F4A7C15ull;
  }
  // Logs a rejected shape once per rebuild.
  void LogBadShape(const std::string& what) const;

 private:
  friend class PhysicsWorld;
  void TransformChanged() override;
  void Rebuild();
  void DestroyShapes();
  bool ComputeFrame(Rigidbody2D* rb, float m[6]) const;

  std::vector<b2Fixture*> fixtures_;
  std::vector<Shape> shapes_;
  b2Body* ownBody_ = nullptr;   // static body of a collider without Rigidbody2D
  b2Body* hostBody_ = nullptr;  // the body the fixtures are on
  b2Body* builtFor_ = nullptr;  // the attached body's solver body at the last rebuild
  const PhysicsMaterial2D* Material() const;
  float frame_[6] = {1, 0, 0, 1, 0, 0};
  Rigidbody2D* host_ = nullptr;
  const PhysicsMaterial2D* appliedMaterial_ = nullptr;
};

template <class T>
ColliderSetting<T>& ColliderSetting<T>::operator=(const T& v) {
  value_ = v;
  owner_->MarkDirty();
  return *this;
}
template <class T>
void ColliderSetting<T>::Changed() {
  if (owner_) owner_->MarkDirty();  // none in the scratch value a template check reads into
}

// Read, written and copied as the plain value.
template <class T>
struct Codec<ColliderSetting<T>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc d = Codec<T>::Desc();
      d.read = [](void* v, const Json& j, LoadContext& ctx, std::string& e) {
        bool ok = Codec<T>::Desc().read(v, j, ctx, e);
        static_cast<ColliderSetting<T>*>(v)->Changed();
        return ok;
      };
      d.copy = [](void* dst, const void* src, CloneContext& ctx) {
        Codec<T>::Desc().copy(dst, src, ctx);
        static_cast<ColliderSetting<T>*>(dst)->Changed();
      };
      return d;
    }();
    return d;
  }
};

}  // namespace engine
