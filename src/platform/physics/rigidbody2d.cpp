#include "platform/physics/rigidbody2d.h"

#include <box2d/box2d.h>

#include "platform/physics/collider2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/pose.h"
#include "platform/runtime/log.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Rigidbody2D, Component, bodyType, useAutoMass, mass, gravityScale, constraints,
                        collisionDetectionMode, sharedMaterial)

namespace {

// A body frozen in place is kept by the solver as this much heavier, so that what pushes it meets
// an immovable body; its pose is then put back exactly after each step.
constexpr float kFrozenMassFactor = 1e6f;

b2BodyType SolverType(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

bool Has(RigidbodyConstraints2D c, RigidbodyConstraints2D flag) {
  return (static_cast<int>(c) & static_cast<int>(flag)) == static_cast<int>(flag);
}

}  // namespace

Rigidbody2D::~Rigidbody2D() { DestroyBody(); }

bool Rigidbody2D::ReadyToSimulate() const {
  return enabled() && !gameObject().IsDestroyed() && gameObject().activeInHierarchy() && gameObject().scene();
}

bool Rigidbody2D::IsFrozen() const {
  return Has(constraints, RigidbodyConstraints2D::FreezePosition);
}

b2Body* Rigidbody2D::EnsureBody() {
  if (body_) return body_;
  if (!ReadyToSimulate()) return nullptr;
  if (!world_) {
    world_ = &PhysicsWorld::Of(gameObject());
    world_->Add(this);
  }
  Transform& t = transform();
  Vector3 p = t.position();
  float angle = pose::ZAngle(t.rotation());
  if (!pose::Finite(p) || !std::isfinite(angle)) {
    LogError("[Physics2D] Rigidbody2D on '" + name() + "': its pose is not finite; the body starts at the origin");
    p = Vector3(0);
    angle = 0;
  }
  tilt_ = pose::Tilt(t.rotation(), angle);
  b2BodyDef def;
  def.type = SolverType(bodyType);
  def.position.Set(p.x, p.y);
  def.angle = angle * kDeg2Rad;
  def.bullet = collisionDetectionMode == CollisionDetectionMode2D::Continuous;
  def.fixedRotation = Has(constraints, RigidbodyConstraints2D::FreezeRotation);
  def.gravityScale = Has(constraints, RigidbodyConstraints2D::FreezePositionY) ? 0.0f : gravityScale;
  def.linearVelocity.Set(pendingVelocity_.x, pendingVelocity_.y);
  def.angularVelocity = pendingAngular_ * kDeg2Rad;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world_->world().CreateBody(&def);
  appliedType_ = bodyType;
  appliedGravity_ = gravityScale;
  appliedConstraints_ = constraints;
  appliedDetection_ = collisionDetectionMode;
  frozenPosition_ = Vector2(p.x, p.y);
  frozenAngle_ = def.angle;
  syncedVersion_ = t.version();
  ReattachColliders();
  RefreshMass();
  return body_;
}

void Rigidbody2D::ReattachColliders() {
  for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>(true))
    if (c->attachedRigidbody() == this) {
      c->MarkDirty();
      reattach_.emplace_back(c);
    }
}

void Rigidbody2D::DestroyBody() {
  if (!body_) return;
  // Velocities carry over to a body made again later (another scene's world, re-enabling).
  b2Vec2 v = body_->GetLinearVelocity();
  pendingVelocity_ = Vector2(v.x, v.y);
  pendingAngular_ = body_->GetAngularVelocity() * kRad2Deg;
  if (world_ && !world_->dying()) world_->world().DestroyBody(body_);  // shapes and joints say goodbye
  body_ = nullptr;
}

void Rigidbody2D::DetachFromWorld() {
  PhysicsWorld* old = world_;
  DestroyBody();
  if (old) old->Remove(this);
  world_ = nullptr;
  // Still simulated in another scene: rebuilt there at its next step.
  if (old && ReadyToSimulate() && gameObject().scene() != &old->scene()) {
    world_ = &PhysicsWorld::Of(gameObject());
    world_->Add(this);
    ReattachColliders();
  }
}

void Rigidbody2D::OnEnable() {
  if (EnsureBody()) body_->SetEnabled(true);
}

void Rigidbody2D::OnDisable() {
  if (body_) body_->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() {
  DestroyBody();
  if (world_) world_->Remove(this);
  world_ = nullptr;
}

void Rigidbody2D::ApplySettings() {
  if (!body_) {
    if (ReadyToSimulate()) EnsureBody();
    if (!body_) return;
  }
  if (!reattach_.empty()) {
    // Shapes that wait to join this body, so that mass and shapes are current for the caller.
    auto pending = std::move(reattach_);
    reattach_.clear();
    for (auto& c : pending)
      if (c) c->Sync();
  }
  bool mass = false;
  if (bodyType != appliedType_) {
    appliedType_ = bodyType;
    body_->SetType(SolverType(bodyType));
    mass = true;
  }
  if (constraints != appliedConstraints_) {
    bool wasFrozen = Has(appliedConstraints_, RigidbodyConstraints2D::FreezePositionX) ||
                     Has(appliedConstraints_, RigidbodyConstraints2D::FreezePositionY);
    appliedConstraints_ = constraints;
    if (!wasFrozen) {
      frozenPosition_ = Vector2(body_->GetPosition().x, body_->GetPosition().y);
      frozenAngle_ = body_->GetAngle();
    }
    body_->SetFixedRotation(Has(constraints, RigidbodyConstraints2D::FreezeRotation));
    if (Has(constraints, RigidbodyConstraints2D::FreezeRotation)) frozenAngle_ = body_->GetAngle();
    appliedGravity_ = gravityScale + 1;  // re-applied below
    body_->SetAwake(true);
    mass = true;
  }
  if (gravityScale != appliedGravity_) {
    if (!std::isfinite(gravityScale)) {
      LogError("[Physics2D] Rigidbody2D on '" + name() + "': gravityScale is not finite; 1 is used");
      gravityScale = 1;
    }
    appliedGravity_ = gravityScale;
    body_->SetGravityScale(Has(constraints, RigidbodyConstraints2D::FreezePositionY) ? 0.0f : gravityScale);
  }
  if (collisionDetectionMode != appliedDetection_) {
    appliedDetection_ = collisionDetectionMode;
    body_->SetBullet(collisionDetectionMode == CollisionDetectionMode2D::Continuous);
  }
  if (mass || this->mass != appliedMass_ || useAutoMass != appliedAutoMass_) RefreshMass();
}

void Rigidbody2D::RefreshMass() {
  if (!body_) return;
  appliedAutoMass_ = useAutoMass;
  if (body_->GetType() != b2_dynamicBody) {
    appliedMass_ = mass;
    return;
  }
  // Mass of the shapes at density 1.
  float m0 = 0, i0 = 0;
  b2Vec2 c0(0, 0);
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) {
    b2MassData md;
    f->GetShape()->ComputeMass(&md, 1.0f);
    m0 += md.mass;
    c0 += md.mass * md.center;
    i0 += md.I;
  }
  float iCenter = 0;
  if (m0 > 0) {
    c0 *= 1.0f / m0;
    iCenter = i0 - m0 * b2Dot(c0, c0);
  }
  float m = useAutoMass && m0 > 0 ? m0 : mass;
  if (!(m > 0) || !std::isfinite(m)) {
    LogError("[Physics2D] Rigidbody2D on '" + name() + "': mass must be a positive number; 1 is used");
    m = 1;
  }
  if (useAutoMass) mass = m;
  appliedMass_ = mass;
  if (m0 > 0) iCenter *= m / m0;
  b2Vec2 c = customCenter_ ? b2Vec2(center_.x, center_.y) : c0;
  if (IsFrozen()) {
    m *= kFrozenMassFactor;
    iCenter *= kFrozenMassFactor;
  }
  b2MassData md;
  md.mass = m;
  md.center = c;
  md.I = 0;
  if (iCenter > 0) {
    // The solver subtracts m*|c|^2 again and stops on a result that is not positive.
    float mc2 = m * b2Dot(c, c);
    float floor = iCenter;
    for (int tries = 0; tries < 8; tries++, floor *= 4) {
      float candidate = floor + mc2;
      if (candidate - m * b2Dot(c, c) > 0) {
        md.I = candidate;
        break;
      }
    }
  }
  body_->SetMassData(&md);
}

void Rigidbody2D::SyncFromTransform() {
  if (!body_) return;
  Transform& t = transform();
  if (t.version() == syncedVersion_) return;
  syncedVersion_ = t.version();
  Vector3 p = t.position();
  Quaternion q = t.rotation();
  float angle = pose::ZAngle(q);
  if (!pose::Finite(p) || !std::isfinite(angle)) {
    if (!badPoseLogged_)
      LogError("[Physics2D] Rigidbody2D on '" + name() + "': the transform was set to a pose that is not finite; "
               "the body stays where it is");
    badPoseLogged_ = true;
    return;
  }
  badPoseLogged_ = false;
  tilt_ = pose::Tilt(q, angle);
  b2Vec2 bp = body_->GetPosition();
  float ba = body_->GetAngle();
  float ra = angle * kDeg2Rad;
  // Unchanged in 2D (for instance only z or the tilt moved): leave the solver alone.
  if (bp.x == p.x && bp.y == p.y && pose::RotZ(ba) == pose::RotZ(ra)) return;
  body_->SetTransform(b2Vec2(p.x, p.y), ra);
  body_->SetAwake(true);
  frozenPosition_ = Vector2(p.x, p.y);
  frozenAngle_ = ra;
}

void Rigidbody2D::AfterSolverStep() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  bool fx = Has(constraints, RigidbodyConstraints2D::FreezePositionX);
  bool fy = Has(constraints, RigidbodyConstraints2D::FreezePositionY);
  bool fr = Has(constraints, RigidbodyConstraints2D::FreezeRotation);
  if (!fx && !fy && !fr) return;
  b2Vec2 p = body_->GetPosition(), v = body_->GetLinearVelocity();
  float a = body_->GetAngle();
  b2Vec2 np = p, nv = v;
  float na = a;
  if (fx) np.x = frozenPosition_.x, nv.x = 0;
  if (fy) np.y = frozenPosition_.y, nv.y = 0;
  if (fr) na = frozenAngle_;
  if (np.x != p.x || np.y != p.y || na != a) body_->SetTransform(np, na);
  if (nv.x != v.x || nv.y != v.y) body_->SetLinearVelocity(nv);
  if (fr && body_->GetAngularVelocity() != 0) body_->SetAngularVelocity(0);
}

bool Rigidbody2D::WriteBackPose() {
  b2Vec2 p = body_->GetPosition();
  float a = body_->GetAngle();
  Transform& t = transform();
  Vector3 cur = t.position();
  Quaternion q = tilt_ * pose::RotZ(a);
  if (t.version() == syncedVersion_ && cur.x == p.x && cur.y == p.y && t.rotation() == q) return false;
  t.SetPositionAndRotation(Vector3(p.x, p.y, cur.z), q);
  return true;
}

void Rigidbody2D::RecordTransformVersion() { syncedVersion_ = transform().version(); }

Vector2 Rigidbody2D::velocity() const {
  const_cast<Rigidbody2D*>(this)->ApplySettings();
  if (!body_) return pendingVelocity_;
  b2Vec2 v = body_->GetLinearVelocity();
  return Vector2(v.x, v.y);
}

void Rigidbody2D::SetVelocity(Vector2 v) {
  if (!pose::Finite(v)) {
    LogError("[Physics2D] Rigidbody2D on '" + name() + "': velocity must be finite; ignored");
    return;
  }
  ApplySettings();
  if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
  else pendingVelocity_ = v;
}

float Rigidbody2D::angularVelocity() const {
  const_cast<Rigidbody2D*>(this)->ApplySettings();
  return body_ ? body_->GetAngularVelocity() * kRad2Deg : pendingAngular_;
}

void Rigidbody2D::SetAngularVelocity(float w) {
  if (!std::isfinite(w)) {
    LogError("[Physics2D] Rigidbody2D on '" + name() + "': angular velocity must be finite; ignored");
    return;
  }
  ApplySettings();
  if (body_) body_->SetAngularVelocity(w * kDeg2Rad);
  else pendingAngular_ = w;
}

Vector2 Rigidbody2D::centerOfMass() const {
  const_cast<Rigidbody2D*>(this)->ApplySettings();
  if (!body_) return center_;
  b2Vec2 c = body_->GetLocalCenter();
  return Vector2(c.x, c.y);
}

void Rigidbody2D::SetCenterOfMass(Vector2 c) {
  if (!pose::Finite(c)) {
    LogError("[Physics2D] Rigidbody2D on '" + name() + "': centre of mass must be finite; ignored");
    return;
  }
  customCenter_ = true;
  center_ = c;
  ApplySettings();
  RefreshMass();
}

void Rigidbody2D::ResetCenterOfMass() {
  customCenter_ = false;
  RefreshMass();
}

Vector2 Rigidbody2D::worldCenterOfMass() const {
  const_cast<Rigidbody2D*>(this)->ApplySettings();
  if (!body_) return Vector2(transform().position());
  b2Vec2 c = body_->GetWorldCenter();
  return Vector2(c.x, c.y);
}

Vector2 Rigidbody2D::position() const {
  const_cast<Rigidbody2D*>(this)->ApplySettings();
  if (!body_) return Vector2(transform().position());
  return Vector2(body_->GetPosition().x, body_->GetPosition().y);
}

float Rigidbody2D::rotation() const {
  const_cast<Rigidbody2D*>(this)->ApplySettings();
  return body_ ? body_->GetAngle() * kRad2Deg : pose::ZAngle(transform().rotation());
}

void Rigidbody2D::AddForce(Vector2 f) {
  if (!pose::Finite(f)) {
    LogError("[Physics2D] Rigidbody2D on '" + name() + "': force must be finite; ignored");
    return;
  }
  ApplySettings();
  if (body_ && body_->GetType() == b2_dynamicBody && !IsFrozen()) body_->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
}

bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }
void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

}  // namespace engine
