#pragma once
// Base of the 2D colliders. A collider joins the nearest enabled Rigidbody2D on its object or an
// ancestor; without one it is static, in place. Shapes follow the object's scale (a circle takes
// the larger of x and y). Settings are assigned like plain fields and applied before the next step
// or query; a disabled collider has no shapes. Invalid sizes (NaN, infinite, no area) are logged
// and give no shape.
//
// A collider is looked at before a step only when it has been marked changed (see
// physics_setting.h): a setting, its transform or an ancestor's, its body, its scene, its object's
// layer or its material's values.
#include <cstdint>
#include <vector>

#include "platform/physics/decompose.h"
#include "platform/physics/physics_material2d.h"
#include "platform/physics/physics_setting.h"
#include "platform/runtime/content.h"
#include "platform/runtime/math.h"
#include "platform/runtime/object.h"
#include "platform/runtime/transform.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody2D;
class PhysicsWorld;
class Scene;

class Collider2D;
template <class T>
using ColliderSetting = PhysicsSetting<Collider2D, T>;

class Collider2D : public Component, private TransformWatcher {
  ENGINE_COMPONENT(Collider2D)
 public:
  ColliderSetting<bool> isTrigger{this, false};
  ColliderSetting<Vector2> offset{this, Vector2(0, 0)};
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
    // While the shapes are made: the points are already what decompose::MakeValidPiece makes of
    // them, and this is what the solver makes of them (owned by the collider). None otherwise.
    const decompose::SolverPolygon* polygon = nullptr;
  };
  // Shapes in the body's frame, as last given to the solver.
  const std::vector<Shape>& shapes() const { return shapes_; }
  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
  // Something it depends on changed: looked at before the next step or query.
  void MarkChanged(PhysicsChange what);
  // Applies what has changed since the last look.
  void Sync();
  void ForgetFixtures();  // the solver already destroyed them
  void MaterialGone(const PhysicsMaterial2D* m);
  void DetachFromWorld();
  PhysicsWorld* world() const { return world_; }
  b2Body* ownBody() const { return ownBody_; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  // Shapes in the object's local space (before scale), for the base to place and validate.
  virtual void LocalShapes(std::vector<Shape>& /*out*/) {}
  // Logs a rejected shape once per rebuild.
  void LogBadShape(const std::string& what) const;
  // The point lists of shapes given up, for new shapes to be made in.
  std::vector<std::vector<Vector2>>& SpareVectors() { return spare_; }

 private:
  friend class PhysicsWorld;
  void TransformChanged() override;
  void Rebuild(Rigidbody2D* rb, const PhysicsMaterial2D* material);
  // The shapes in the body's frame, valid for the solver (what is not is logged and left out);
  // false when none is left.
  bool PlaceShapes(Rigidbody2D* rb, std::vector<Shape>& placed);
  // The body whose shapes may take new geometry in place: the same one, and nothing but the
  // geometry changed. None otherwise.
  b2Body* KeptBody(Rigidbody2D* rb, const PhysicsMaterial2D* material) const;
  void ReshapeOn(b2Body* target, std::vector<Shape> placed, bool layerChanged);
  b2Fixture* MakeFixture(b2Body* target, const Shape& s);
  void DestroyShapes();
  void UseMaterial(const PhysicsMaterial2D* m);
  void FollowTransform();
  bool ComputeFrame(Rigidbody2D* rb, float m[6]) const;
  const PhysicsMaterial2D* MaterialFor(const Rigidbody2D* rb) const;

  uint8_t changes_ = 0;  // PhysicsChange flags; set while in the world's list
  int order_ = 0;        // registration order in the world
  int appliedLayer_ = -1;
  PhysicsWorld* world_ = nullptr;
  std::vector<b2Fixture*> fixtures_;
  std::vector<Shape> shapes_;
  std::vector<std::vector<Vector2>> spare_;
  b2Body* ownBody_ = nullptr;   // static body of a collider without Rigidbody2D
  b2Body* hostBody_ = nullptr;  // the body the fixtures are on
  b2Body* builtFor_ = nullptr;  // the attached body's solver body at the last rebuild
  float frame_[6] = {1, 0, 0, 1, 0, 0};
  Rigidbody2D* host_ = nullptr;
  const PhysicsMaterial2D* material_ = nullptr;  // the material whose values the shapes carry
  // The world's step before which the shapes last took new geometry in place; contacts that end in
  // that step count as made again.
  uint64_t remadeBeforeStep_ = ~uint64_t{0};
};

}  // namespace engine
