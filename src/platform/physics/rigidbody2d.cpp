/*
 * Keeps a solver body for a component and carries state both ways between it and the component's
 * settings and transform. A change sets a flag and lists the body with its world; Sync later
 * applies settings first and the transform second, or moves the body to another scene's world.
 * After the solver has stepped, AfterSolverStep restores frozen axes and WriteBackPose moves the
 * transform. Velocity and pose queries flush first, so callers see pending changes applied. When
 * the body is destroyed, its velocities wait in pendingVelocity_ and pendingAngular_ for the next
 * one.
 */
#include "platform/physics/rigidbody2d.h"

#include <box2d/box2d.h>

#include "platform/physics/collider2d.h"
#include "platform/physics/physics_setting_codec.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/pose.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/text.h"
#include "platform/runtime/transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Rigidbody2D, Component, bodyType, useAutoMass, mass, gravityScale, constraints,
                        collisionDetectionMode, sharedMaterial)

namespace {

// A body frozen in place is kept by the solver as this much heavier, so that what pushes it meets
// an immovable body; its pose is then put back exactly after each step.
constexpr float kFrozenMassFactor = 1e6f;
constexpr float kMaxSpeed = 1e5f;
constexpr float kMaxForce = 1e9f;

b2BodyType SolverType(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

// Mass properties at density 1: mass, first moment and inertia about the centroid.
struct ShapeMass {
  // mx and my are mass times centroid, so sums of shapes stay simple and the centre is mx / m. ic
  // is the inertia about the shape's own centroid.
  double m = 0, mx = 0, my = 0, ic = 0;
  // Adds another, moving both inertias to the combined centroid.
  void Add(const ShapeMass& o) {
    if (o.m <= 0) return;
    if (m <= 0) {
      *this = o;
      return;
    }
    double cx = mx / m, cy = my / m, ox = o.mx / o.m, oy = o.my / o.m;
    double M = m + o.m, nx = (mx + o.mx) / M, ny = (my + o.my) / M;
    // Parallel axis rule: each part adds its mass times the squared distance to the common centre.
    // Two point masses of 1 at x = 0 and x = 2 meet at x = 1 and give 1 + 1 = 2.
    ic = ic + m * ((cx - nx) * (cx - nx) + (cy - ny) * (cy - ny)) + o.ic +
         o.m * ((ox - nx) * (ox - nx) + (oy - ny) * (oy - ny));
    m = M;
    mx += o.mx;
    my += o.my;
  }
  b2Vec2 Centre() const {
    return m > 0 ? b2Vec2(static_cast<float>(mx / m), static_cast<float>(my / m)) : b2Vec2(0, 0);
  }
  double InertiaAboutCentre() const { return ic; }
};

// Area stands for mass. Shapes that are neither circle nor polygon have none and return zeros,
// which ShapeMass::Add skips.
ShapeMass MassOf(const b2Shape& s) {
  ShapeMass out;
  if (s.GetType() == b2Shape::e_circle) {
    const auto& c = static_cast<const b2CircleShape&>(s);
    double r = c.m_radius;
    out.m = 3.14159265358979 * r * r;
    out.mx = out.m * c.m_p.x;
    out.my = out.m * c.m_p.y;
    out.ic = 0.5 * out.m * r * r;
  } else if (s.GetType() == b2Shape::e_polygon) {
    const auto& p = static_cast<const b2PolygonShape&>(s);
    // Triangles fanned from the first vertex, all relative to it.
    double ox = p.m_vertices[0].x, oy = p.m_vertices[0].y;
    double area = 0, cx = 0, cy = 0, i0 = 0;
    for (int i = 1; i + 1 < p.m_count; i++) {
      double ax = p.m_vertices[i].x - ox, ay = p.m_vertices[i].y - oy;
      double bx = p.m_vertices[i + 1].x - ox, by = p.m_vertices[i + 1].y - oy;
      // d is twice the triangle's area, positive because Box2D keeps polygon vertices
      // counter-clockwise. A unit square gives two triangles of 0.5 and a centroid at (0.5, 0.5).
      double d = ax * by - ay * bx, a = 0.5 * d;
      area += a;
      cx += a * (ax + bx) / 3;
      cy += a * (ay + by) / 3;
      i0 += d / 12 * (ax * ax + bx * ax + bx * bx + ay * ay + by * ay + by * by);  // about the first vertex
    }
    if (area <= 0) return out;
    cx /= area;
    cy /= area;
    out.m = area;
    out.mx = area * (cx + ox);
    out.my = area * (cy + oy);
    // Moves the inertia from the first vertex to the centroid. For the unit square that is 2/3 - 1
    // * (0.25 + 0.25) = 1/6. The clamp keeps rounding on thin shapes from giving a negative value.
    out.ic = std::max(0.0, i0 - area * (cx * cx + cy * cy));
  }
  return out;
}

// True when all bits of flag are set, so a combined flag needs each of its parts.
bool Has(RigidbodyConstraints2D c, RigidbodyConstraints2D flag) {
  return (static_cast<int>(c) & static_cast<int>(flag)) == static_cast<int>(flag);
}

}  // namespace

Rigidbody2D::~Rigidbody2D() {
  // Before Remove, while world_ can still free the solver body.
  DestroyBody();
  if (world_ && !world_->dying()) world_->Remove(this);
}

bool Rigidbody2D::ReadyToSimulate() const {
  return enabled() && !gameObject().IsDestroyed() && gameObject().activeInHierarchy() && gameObject().scene();
}

bool Rigidbody2D::IsFrozen() const {
  return Has(constraints, RigidbodyConstraints2D::FreezePosition);
}

// Returns the existing body, or makes one with the current settings, or returns null when the
// object can't be simulated now. Callers have to handle the null.
b2Body* Rigidbody2D::EnsureBody() {
  if (body_) return body_;
  if (!ReadyToSimulate()) return nullptr;
  if (!world_) {
    // A flag left over from the time without a world would also make MarkChanged believe the body
    // is already listed, and it would never be applied.
    changes_ = 0;  // everything is applied as the body is made
    world_ = &PhysicsWorld::Of(gameObject());
    world_->Add(this);
  }
  Transform& t = transform();
  // From here on, moves of the transform reach TransformChanged.
  if (!watched()) Watch(&t);
  Vector3 p = t.position();
  float angle = pose::ZAngle(t.rotation());
  if (!pose::Finite(p) || !std::isfinite(angle) || !pose::InWorld(p.x, p.y)) {
    LogError("[Physics2D] Rigidbody2D on '" + name() + "': its pose is not finite or too far out; the body starts at "
             "the origin");
    p = Vector3(0);
    angle = 0;
  }
  // The solver knows rotation about z only; the rest is kept here and put back by WriteBackPose.
  tilt_ = pose::Tilt(t.rotation(), angle);
  b2BodyDef def;
  def.type = SolverType(bodyType.value());
  def.position.Set(p.x, p.y);
  def.angle = angle * kDeg2Rad;
  def.bullet = collisionDetectionMode == CollisionDetectionMode2D::Continuous;
  def.fixedRotation = Has(constraints.value(), RigidbodyConstraints2D::FreezeRotation);
  def.gravityScale = Has(constraints.value(), RigidbodyConstraints2D::FreezePositionY) ? 0.0f : gravityScale.value();
  // Speeds set before the body existed, or saved by DestroyBody, start it off.
  def.linearVelocity.Set(pendingVelocity_.x, pendingVelocity_.y);
  def.angularVelocity = pendingAngular_ * kDeg2Rad;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world_->world().CreateBody(&def);
  // The applied values record what the solver holds. ApplySettings compares against them and
  // touches the solver just where they differ.
  appliedType_ = bodyType;
  appliedGravity_ = gravityScale;
  appliedConstraints_ = constraints;
  appliedDetection_ = collisionDetectionMode;
  frozenPosition_ = Vector2(p.x, p.y);
  frozenAngle_ = def.angle;
  ReattachColliders();
  RefreshMass();
  return body_;
}

// Takes the colliders below this object that answer to this body, leaving out those that belong to
// a nested one. They are marked for the world's flush and also kept in reattach_, so that
// ApplySettings can sync them earlier.
void Rigidbody2D::ReattachColliders() {
  for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>(true))
    if (c->attachedRigidbody() == this) {
      c->MarkChanged(PhysicsChange::Settings);
      reattach_.emplace_back(c);
    }
}

void Rigidbody2D::DestroyBody() {
  if (!body_) return;
  // Velocities carry over to a body made again later (another scene's world, re-enabling).
  b2Vec2 v = body_->GetLinearVelocity();
  pendingVelocity_ = Vector2(v.x, v.y);
  pendingAngular_ = body_->GetAngularVelocity() * kRad2Deg;
  // In a dying world the body is left alone, since the world frees it as a whole.
  if (world_ && !world_->dying()) world_->world().DestroyBody(body_);  // shapes and joints say goodbye
  body_ = nullptr;
}

void Rigidbody2D::DetachFromWorld() {
  // DestroyBody still needs world_, so the pointer is cleared afterwards; the copy serves for the
  // scene comparison below.
  PhysicsWorld* old = world_;
  DestroyBody();
  if (old) old->Remove(this);
  world_ = nullptr;
  // Must be zero before the MarkChanged below, which lists the body in its new world just when no
  // flag is set yet.
  changes_ = 0;
  // Still simulated in another scene: rebuilt there at its next step.
  if (old && ReadyToSimulate() && gameObject().scene() != &old->scene()) {
    world_ = &PhysicsWorld::Of(gameObject());
    world_->Add(this);
    ReattachColliders();
    MarkChanged(PhysicsChange::Settings);
  }
}

// Flags gather until Sync takes them: Settings and then Transform give 1 and then 3, with the body
// listed once.
void Rigidbody2D::MarkChanged(PhysicsChange what) {
  bool listed = changes_ != 0;
  changes_ = changes_ | what;
  if (!listed && world_ && !world_->dying()) world_->MarkChanged(this);
}

bool Rigidbody2D::WritesBack() const {
  return body_ && body_->GetType() != b2_staticBody && body_->IsEnabled();
}

void Rigidbody2D::TransformChanged() {
  // While poses are written back after a step, a body that writes its own pose back puts its
  // transform right itself (a parent's move drags it along only until then); a static body below a
  // moving one follows it.
  if (world_ && world_->writingBack() && WritesBack()) return;
  MarkChanged(PhysicsChange::Transform);
}

void Rigidbody2D::Sync() {
  uint8_t what = changes_;
  // Cleared before the work, so that a change made while applying lists the body again for another
  // round.
  changes_ = 0;
  if (!what) return;
  if (world_ && gameObject().scene() != &world_->scene()) {
    DetachFromWorld();  // made again in the new scene's world
    return;
  }
  ApplySettings();
  // After ApplySettings, which makes the body if there is none yet.
  if (Has(what, PhysicsChange::Transform)) SyncFromTransform();
}

// Const because the getters use it: it alters the solver's state, not the values the component was
// given. A body that has no world yet is made here first.
void Rigidbody2D::Flush() const {
  auto* self = const_cast<Rigidbody2D*>(this);
  if (!world_ && self->ReadyToSimulate()) self->EnsureBody();
  if (world_) world_->Flush();
}

void Rigidbody2D::OnEnable() {
  // A body that left the world limits stays disabled until SyncFromTransform sees it moved back.
  if (EnsureBody() && !leftWorld_) body_->SetEnabled(true);
}

void Rigidbody2D::OnDisable() {
  // Disabling keeps the solver body with its pose and velocity, so enabling it resumes from there.
  if (body_) body_->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() {
  DestroyBody();
  if (world_) world_->Remove(this);
  // With body and world cleared, the destructor that follows finds nothing left to do.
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
  // Compares which material is used, not its values. Colliders on this body may take their surface
  // from it, so they are marked.
  if (sharedMaterial->get() != seenMaterial_) {
    seenMaterial_ = sharedMaterial->get();
    if (world_) world_->MarkHostedChanged(this);
  }
  bool mass = false;
  if (bodyType.value() != appliedType_) {
    appliedType_ = bodyType;
    // SetType ends the body's contacts at once. Within this scope the touching pairs are held
    // instead of dropped, so they are not entered a second time.
    PhysicsWorld::Remaking remaking(world_);
    body_->SetType(SolverType(bodyType));
    // Box2D works out its own mass data in SetType, which has to be replaced by ours.
    mass = true;
  }
  if (constraints.value() != appliedConstraints_) {
    bool wasFrozen = Has(appliedConstraints_, RigidbodyConstraints2D::FreezePositionX) ||
                     Has(appliedConstraints_, RigidbodyConstraints2D::FreezePositionY);
    appliedConstraints_ = constraints;
    if (!wasFrozen) {
      frozenPosition_ = Vector2(body_->GetPosition().x, body_->GetPosition().y);
      frozenAngle_ = body_->GetAngle();
    }
    body_->SetFixedRotation(Has(constraints.value(), RigidbodyConstraints2D::FreezeRotation));
    if (Has(constraints.value(), RigidbodyConstraints2D::FreezeRotation)) frozenAngle_ = body_->GetAngle();
    // FreezePositionY decides whether the solver gets the scale or 0, so new constraints need it
    // sent again even if the scale is the same.
    appliedGravity_ = gravityScale + 1;  // re-applied below
    body_->SetAwake(true);
    // SetFixedRotation resets the solver's mass data, and a fully frozen position changes the mass
    // used.
    mass = true;
  }
  if (gravityScale.value() != appliedGravity_) {
    // The negated test also rejects NaN, which compares false with everything.
    if (!(std::abs(gravityScale.value()) <= 1e4f)) {
      LogError("[Physics2D] Rigidbody2D on '" + name() + "': gravityScale must be a number up to 1e4; 1 is used");
      // Quietly, because a normal assignment would mark the body changed in the middle of applying
      // it.
      gravityScale.SetQuietly(1);
    }
    appliedGravity_ = gravityScale;
    body_->SetGravityScale(Has(constraints.value(), RigidbodyConstraints2D::FreezePositionY) ? 0.0f
                                                                                          : gravityScale.value());
  }
  if (collisionDetectionMode.value() != appliedDetection_) {
    appliedDetection_ = collisionDetectionMode;
    body_->SetBullet(collisionDetectionMode == CollisionDetectionMode2D::Continuous);
  }
  if (mass || this->mass.value() != appliedMass_ || useAutoMass.value() != appliedAutoMass_) RefreshMass();
}

// Adds up the shapes at density 1, scales the result to the wanted mass, moves it to the chosen
// centre and hands it to the solver. To be called when shapes, mass, centre or constraints change,
// or after a Box2D call that resets mass data.
void Rigidbody2D::RefreshMass() {
  if (!body_) return;
  appliedAutoMass_ = useAutoMass;
  if (body_->GetType() != b2_dynamicBody) {
    // The solver uses no mass here. The value is still noted, or ApplySettings would come back on
    // each sync.
    appliedMass_ = mass;
    return;
  }
  // Mass of the shapes at density 1, in double precision and about each shape's own centroid.
  ShapeMass total;
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext()) total.Add(MassOf(*f->GetShape()));
  float m0 = static_cast<float>(total.m);
  b2Vec2 c0 = total.Centre();
  float iCenter = static_cast<float>(total.InertiaAboutCentre());
  // Automatic mass needs some area; without any, the set mass is used.
  float m = useAutoMass && m0 > 0 ? m0 : mass;
  if (!(m >= 1e-4f) || !(m <= 1e9f)) {
    LogError("[Physics2D] Rigidbody2D on '" + name() + "': mass must be a number from 0.0001 to 1e9; 1 is used");
    m = 1;
  }
  // Makes the worked-out mass readable through the setting without marking the body changed.
  if (useAutoMass) mass.SetQuietly(m);
  appliedMass_ = mass;
  b2Vec2 c = customCenter_ ? b2Vec2(center_.x, center_.y) : c0;
  if (m0 > 0) {
    // Inertia grows with mass. A unit square (mass 1, inertia 1/6) set to mass 3 gets 0.5, and a
    // centre moved by 1 adds 3 * 1, giving 3.5.
    iCenter *= m / m0;
    // The body turns about the centre it was given: the shapes' inertia moves there.
    iCenter += m * (c - c0).LengthSquared();
  }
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

// Carries a pose set from outside into the solver. A bad pose is logged once and ignored until a
// good one has been seen.
void Rigidbody2D::SyncFromTransform() {
  if (!body_) return;
  Transform& t = transform();
  Vector3 p = t.position();
  Quaternion q = t.rotation();
  float angle = pose::ZAngle(q);
  if (!pose::Finite(p) || !std::isfinite(angle) || !pose::InWorld(p.x, p.y)) {
    if (!badPoseLogged_)
      LogError("[Physics2D] Rigidbody2D on '" + name() + "': the transform was set to a pose that is not finite or "
               "too far out; the body stays where it is");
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
  // Moved back within the limits: the body is simulated again if the component is active.
  if (leftWorld_) {
    leftWorld_ = false;
    if (isActiveAndEnabled()) body_->SetEnabled(true);
  }
  world_->WakeAround(body_);
  // The new pose becomes the one that frozen axes are held at; otherwise AfterSolverStep would
  // pull the body back to the old one.
  frozenPosition_ = Vector2(p.x, p.y);
  frozenAngle_ = ra;
}

// Runs between the solver step and the write-back.
void Rigidbody2D::AfterSolverStep() {
  if (!body_ || body_->GetType() == b2_staticBody) return;
  // A NaN position fails InWorld too. Once disabled, the body no longer writes back, so its
  // transform keeps the last pose from before it left.
  if (!pose::InWorld(body_->GetPosition().x, body_->GetPosition().y) && body_->IsEnabled()) {
    LogWarning("[Physics2D] Rigidbody2D on '" + name() + "' left the world at (" +
               FormatFloat(body_->GetPosition().x) + ", " + FormatFloat(body_->GetPosition().y) +
               "); it is no longer simulated until it is moved back");
    body_->SetEnabled(false);
    leftWorld_ = true;
    return;
  }
  if (body_->GetType() != b2_dynamicBody) return;
  bool fx = Has(constraints, RigidbodyConstraints2D::FreezePositionX);
  bool fy = Has(constraints, RigidbodyConstraints2D::FreezePositionY);
  bool fr = Has(constraints, RigidbodyConstraints2D::FreezeRotation);
  if (!fx && !fy && !fr) return;
  b2Vec2 p = body_->GetPosition(), v = body_->GetLinearVelocity();
  float a = body_->GetAngle();
  b2Vec2 np = p, nv = v;
  float na = a;
  // Each frozen axis is put back on its own: with x frozen at 2, a body pushed to (2.01, 5)
  // returns to (2, 5), loses its x speed and keeps its y speed.
  if (fx) np.x = frozenPosition_.x, nv.x = 0;
  if (fy) np.y = frozenPosition_.y, nv.y = 0;
  if (fr) na = frozenAngle_;
  // Written only on a difference, which spares the solver needless updates.
  if (np.x != p.x || np.y != p.y || na != a) body_->SetTransform(np, na);
  if (nv.x != v.x || nv.y != v.y) body_->SetLinearVelocity(nv);
  if (fr && body_->GetAngularVelocity() != 0) body_->SetAngularVelocity(0);
}

// Needs a body; PhysicsWorld::WriteBack asks WritesBack first. Depth z and the tilt are kept, and
// a pose that did not change is not written, so a resting object causes no transform change.
void Rigidbody2D::WriteBackPose() {
  b2Vec2 p = body_->GetPosition();
  float a = body_->GetAngle();
  Transform& t = transform();
  Vector3 cur = t.position();
  Quaternion q = tilt_ * pose::RotZ(a);
  if (cur.x != p.x || cur.y != p.y || t.rotation() != q) t.SetPositionAndRotation(Vector3(p.x, p.y, cur.z), q);
}

Vector2 Rigidbody2D::velocity() const {
  Flush();
  if (!body_) return pendingVelocity_;
  b2Vec2 v = body_->GetLinearVelocity();
  return Vector2(v.x, v.y);
}

void Rigidbody2D::SetVelocity(Vector2 v) {
  if (!pose::Finite(v) || std::abs(v.x) > kMaxSpeed || std::abs(v.y) > kMaxSpeed) {
    LogError("[Physics2D] Rigidbody2D on '" + name() + "': velocity must be finite and below 1e5; ignored");
    return;
  }
  // Flushed first, so that a body still to be made exists by now and older changes can't overwrite
  // this speed. Without a body the speed waits for EnsureBody.
  Flush();
  if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
  else pendingVelocity_ = v;
}

float Rigidbody2D::angularVelocity() const {
  Flush();
  return body_ ? body_->GetAngularVelocity() * kRad2Deg : pendingAngular_;
}

void Rigidbody2D::SetAngularVelocity(float w) {
  // In degrees per second, as everywhere outside the solver; the limit is 1e5 * 100 = 1e7.
  if (!std::isfinite(w) || std::abs(w) > kMaxSpeed * 100) {
    LogError("[Physics2D] Rigidbody2D on '" + name() + "': angular velocity must be finite and below 1e7; ignored");
    return;
  }
  Flush();
  if (body_) body_->SetAngularVelocity(w * kDeg2Rad);
  else pendingAngular_ = w;
}

Vector2 Rigidbody2D::centerOfMass() const {
  Flush();
  if (!body_) return center_;
  b2Vec2 c = body_->GetLocalCenter();
  return Vector2(c.x, c.y);
}

void Rigidbody2D::SetCenterOfMass(Vector2 c) {
  if (!pose::Finite(c) || std::abs(c.x) > pose::kWorldLimit || std::abs(c.y) > pose::kWorldLimit) {
    LogError("[Physics2D] Rigidbody2D on '" + name() + "': centre of mass must be finite and near the body; ignored");
    return;
  }
  // Kept even without a body: RefreshMass then returns early, and EnsureBody calls it again once a
  // body is made.
  customCenter_ = true;
  center_ = c;
  Flush();
  // Called directly because ApplySettings does not watch the centre.
  RefreshMass();
}

void Rigidbody2D::ResetCenterOfMass() {
  // center_ keeps its old value, but the solver goes back to the centre of the shapes.
  customCenter_ = false;
  RefreshMass();
}

Vector2 Rigidbody2D::worldCenterOfMass() const {
  Flush();
  if (!body_) return Vector2(transform().position());
  b2Vec2 c = body_->GetWorldCenter();
  return Vector2(c.x, c.y);
}

Vector2 Rigidbody2D::position() const {
  Flush();
  // Without a body the transform is the sole source of the pose.
  if (!body_) return Vector2(transform().position());
  return Vector2(body_->GetPosition().x, body_->GetPosition().y);
}

float Rigidbody2D::rotation() const {
  Flush();
  return body_ ? body_->GetAngle() * kRad2Deg : pose::ZAngle(transform().rotation());
}

void Rigidbody2D::AddForce(Vector2 f) {
  if (!pose::Finite(f) || std::abs(f.x) > kMaxForce || std::abs(f.y) > kMaxForce) {
    LogError("[Physics2D] Rigidbody2D on '" + name() + "': force must be finite and below 1e9; ignored");
    return;
  }
  Flush();
  // Acts at the centre of mass, so it causes no spin, and wakes the body. Static, kinematic and
  // fully frozen bodies ignore it.
  if (body_ && body_->GetType() == b2_dynamicBody && !IsFrozen()) body_->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
}

// Reports the solver's state as it stands, without a flush, so changes still waiting don't show;
// without a body the answer is false.
bool Rigidbody2D::IsAwake() const { return body_ && body_->IsAwake(); }
void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

}  // namespace engine
