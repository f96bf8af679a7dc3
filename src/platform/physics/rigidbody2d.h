#pragma once
// A 2D rigid body. Its settings are assigned like plain fields (read from content; a change made at
// run time is applied before the next step or query, and at once by any method of the body). Live
// state (velocities, forces) goes through methods.
//
// Conventions: angles in degrees, angular velocity in degrees per second, counter-clockwise positive.
// The body follows its transform when the transform is set, and after each step writes x, y and the
// rotation about z back (z and any tilt about x and y are kept).
#include <vector>

#include "platform/physics/physics_material2d.h"
#include "platform/physics/physics_setting.h"
#include "platform/runtime/content.h"
#include "platform/runtime/math.h"
#include "platform/runtime/object.h"
#include "platform/runtime/transform.h"

class b2Body;

namespace engine {

class PhysicsWorld;
class Collider2D;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };
// Flags; a fully frozen body stays exactly in place but keeps its shapes and contacts.
enum class RigidbodyConstraints2D {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezePosition = 3,
  FreezeRotation = 4,
  FreezeAll = 7
};

class Rigidbody2D;
template <class T>
using BodySetting = PhysicsSetting<Rigidbody2D, T>;

class Rigidbody2D : public Component, private TransformWatcher {
  ENGINE_COMPONENT(Rigidbody2D)
 public:
  BodySetting<RigidbodyType2D> bodyType{this, RigidbodyType2D::Dynamic};
  // Off: the body's mass is `mass`. On: the mass comes from the shapes (density 1) and `mass`
  // shows it.
  BodySetting<bool> useAutoMass{this, false};
  BodySetting<float> mass{this, 1.0f};
  BodySetting<float> gravityScale{this, 1.0f};
  BodySetting<RigidbodyConstraints2D> constraints{this, RigidbodyConstraints2D::None};
  BodySetting<CollisionDetectionMode2D> collisionDetectionMode{this, CollisionDetectionMode2D::Discrete};
  // Used by the attached colliders that have no material of their own.
  BodySetting<Asset<PhysicsMaterial2D>> sharedMaterial{this, {}};

  ~Rigidbody2D() override;

  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);
  // Local to the body (unscaled); automatic until set, and again after ResetCenterOfMass.
  Vector2 centerOfMass() const;
  void SetCenterOfMass(Vector2 local);
  void ResetCenterOfMass();
  Vector2 worldCenterOfMass() const;
  // Pose as the solver has it.
  Vector2 position() const;
  float rotation() const;
  // A force at the centre of mass for the next step only.
  void AddForce(Vector2 force);
  bool IsAwake() const;
  void WakeUp();
  bool IsFrozen() const;

  // Physics-layer use.
  b2Body* body() const { return body_; }
  b2Body* EnsureBody();
  // Something it depends on changed: looked at before the next step or query.
  void MarkChanged(PhysicsChange what);
  // Applies what has changed since the last look.
  void Sync();
  void AfterSolverStep();
  // Non-static and enabled: its pose is written back to its transform after each step.
  bool WritesBack() const;
  void WriteBackPose();
  void RefreshMass();
  void DetachFromWorld();  // the world is going away or the object left its scene
  PhysicsWorld* world() const { return world_; }
  bool ReadyToSimulate() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class PhysicsWorld;
  void TransformChanged() override;
  void ApplySettings();
  void SyncFromTransform();
  // Applies pending changes of its world before a method reads or writes live state.
  void Flush() const;
  void DestroyBody();
  void ReattachColliders();

  uint8_t changes_ = 0;  // PhysicsChange flags; set while in the world's list
  int order_ = 0;        // registration order in the world
  b2Body* body_ = nullptr;
  PhysicsWorld* world_ = nullptr;
  // What the solver has now, to notice field changes.
  RigidbodyType2D appliedType_ = RigidbodyType2D::Dynamic;
  float appliedMass_ = -1, appliedGravity_ = 1;
  bool appliedAutoMass_ = false;
  RigidbodyConstraints2D appliedConstraints_ = RigidbodyConstraints2D::None;
  CollisionDetectionMode2D appliedDetection_ = CollisionDetectionMode2D::Discrete;
  bool customCenter_ = false;
  Vector2 center_{0, 0};
  // Pose kept by frozen axes, and tilt about x and y kept across write-backs.
  Vector2 frozenPosition_{0, 0};
  float frozenAngle_ = 0;
  Quaternion tilt_{1, 0, 0, 0};
  // Kept while there is no solver body (inactive object), applied when it comes.
  Vector2 pendingVelocity_{0, 0};
  float pendingAngular_ = 0;
  bool badPoseLogged_ = false;
  bool leftWorld_ = false;
  const PhysicsMaterial2D* seenMaterial_ = nullptr;  // what the attached colliders were told of
  std::vector<Ref<Collider2D>> reattach_;
};

}  // namespace engine

ENGINE_ENUM(engine::RigidbodyType2D, Dynamic, Kinematic, Static)
ENGINE_ENUM(engine::CollisionDetectionMode2D, Discrete, Continuous)
ENGINE_ENUM(engine::RigidbodyConstraints2D, None, FreezePositionX, FreezePositionY, FreezePosition, FreezeRotation,
            FreezeAll)
