#pragma once
// Base of the 2D colliders. A collider joins the nearest enabled Rigidbody2D on its object or an
// ancestor; without one it is static, in place. Shapes follow the object's scale (a circle takes
// the larger of x and y). Settings are plain fields, applied before the next step or query; a
// disabled collider has no shapes. Invalid sizes (NaN, infinite, no area) are logged and give no
// shape.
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

class Collider2D : public Component {
  ENGINE_COMPONENT(Collider2D)
 public:
  bool isTrigger = false;
  Vector2 offset{0, 0};

 private:
  // What the solver has now, next to the fields it is compared with, so that the check made
  // before each step touches as little memory as it can.
  bool appliedTrigger_ = false;
  bool dirty_ = true;
  int appliedLayer_ = -1;
  Vector2 appliedOffset_{0, 0};
  uint64_t syncedVersion_ = 0;
  size_t appliedHash_ = 0;
  const Scene* worldScene_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  float appliedFriction_ = -1, appliedBounce_ = -1;

 public:
  Asset<PhysicsMaterial2D> sharedMaterial;

  ~Collider2D() override;

  Rigidbody2D* attachedRigidbody() const;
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
  void MarkDirty() { dirty_ = true; }
  void ForgetFixtures();     // the solver already destroyed them
  void DetachFromWorld();
  PhysicsWorld* world() const { return world_; }
  b2Body* ownBody() const { return ownBody_; }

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
};

}  // namespace engine
