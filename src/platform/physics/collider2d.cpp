#include "platform/physics/collider2d.h"

#include <box2d/box2d.h>

#include "platform/physics/decompose.h"
#include "platform/physics/physics_setting_codec.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/pose.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Collider2D, Component, isTrigger, offset, sharedMaterial)

namespace {

// 2D affine map [a c tx; b d ty] as m = {a, b, c, d, tx, ty}.
void LocalAffine(const Transform& t, float m[6]) {
  float ang = pose::ZAngle(t.localRotation()) * kDeg2Rad;
  float cs = std::cos(ang), sn = std::sin(ang);
  Vector3 s = t.localScale(), p = t.localPosition();
  // Scale applies first, then rotation, then translation: with a 90 degree turn and scale (2, 1),
  // the point (1, 0) lands at (0, 2) plus the position.
  m[0] = cs * s.x, m[1] = sn * s.x, m[2] = -sn * s.y, m[3] = cs * s.y, m[4] = p.x, m[5] = p.y;
}

void Compose(const float a[6], const float b[6], float out[6]) {  // out = a * b
  // The result is built in a separate array because ComputeFrame passes the same array as b and
  // out.
  float r[6] = {a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1], a[0] * b[2] + a[2] * b[3],
                a[1] * b[2] + a[3] * b[3], a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5]};
  for (int i = 0; i < 6; i++) out[i] = r[i];
}

Vector2 Apply(const float m[6], Vector2 p) { return {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]}; }

std::string Fmt(Vector2 v) { return "(" + FormatFloat(v.x) + ", " + FormatFloat(v.y) + ")"; }

}  // namespace

Collider2D::~Collider2D() {
  // After OnDestroy these calls find nothing left to do, since world_ is null and the fixture list
  // is empty.
  DestroyShapes();
  UseMaterial(nullptr);
  if (world_ && !world_->dying()) world_->Remove(this);
}

// Relies on Rebuild having stored the collider's address in the fixture's user data.
Collider2D* Collider2D::Of(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

Rigidbody2D* Collider2D::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody2D* rb = t->gameObject().GetComponent<Rigidbody2D>()) return rb;
  return nullptr;
}

void Collider2D::MarkChanged(PhysicsChange what) {
  // Only the step from no flags to some lists the collider; further changes just add bits.
  bool listed = changes_ != 0;
  changes_ = changes_ | what;
  if (!listed && world_ && !world_->dying()) world_->MarkChanged(this);
}

void Collider2D::TransformChanged() {
  // A body writing its pose back moves its object and the objects below it, but not their shapes
  // relative to the bodies they sit on.
  if (world_ && world_->writingBack()) return;
  MarkChanged(PhysicsChange::Transform);
}

void Collider2D::OnEnable() {
  // Disabling destroyed the fixtures, so enabling asks for a full rebuild and does it at once.
  changes_ = changes_ | PhysicsChange::Settings;
  Sync();
}

void Collider2D::OnDisable() { DestroyShapes(); }

void Collider2D::OnDestroy() {
  DestroyShapes();
  UseMaterial(nullptr);
  if (world_) world_->Remove(this);
  world_ = nullptr;
}

// Clears the pointers without calling the solver, which would otherwise be asked to destroy the
// same fixtures twice. The Settings flag brings them back at the next Sync.
void Collider2D::ForgetFixtures() {
  fixtures_.clear();
  shapes_.clear();
  hostBody_ = nullptr;
  MarkChanged(PhysicsChange::Settings);
}

void Collider2D::MaterialGone(const PhysicsMaterial2D* m) {
  if (m != material_) return;
  // Set directly rather than through UseMaterial, which would call RemoveUser on the material that
  // is going away.
  material_ = nullptr;
  MarkChanged(PhysicsChange::Settings);
}

void Collider2D::UseMaterial(const PhysicsMaterial2D* m) {
  if (m == material_) return;
  if (material_) const_cast<PhysicsMaterial2D*>(material_)->RemoveUser(this);
  material_ = m;
  if (m) const_cast<PhysicsMaterial2D*>(m)->AddUser(this);
}

const PhysicsMaterial2D* Collider2D::MaterialFor(const Rigidbody2D* rb) const {
  // The collider's own material wins over the body's; with neither, Rebuild uses the values of a
  // default PhysicsMaterial2D.
  if (sharedMaterial.value()) return sharedMaterial->get();
  if (rb && rb->sharedMaterial.value()) return rb->sharedMaterial->get();
  return nullptr;
}

void Collider2D::DetachFromWorld() {
  PhysicsWorld* old = world_;
  if (old && !old->dying()) DestroyShapes();
  fixtures_.clear();
  shapes_.clear();
  ownBody_ = hostBody_ = builtFor_ = nullptr;
  host_ = nullptr;
  if (old) old->Remove(this);
  world_ = nullptr;
  // Must be zero before the MarkChanged below, which would otherwise take the collider as already
  // listed and not list it in the new world.
  changes_ = 0;
  if (old && isActiveAndEnabled() && gameObject().scene() != &old->scene()) {
    world_ = &PhysicsWorld::Of(gameObject());
    world_->Add(this);
    MarkChanged(PhysicsChange::Settings);
  }
}

void Collider2D::DestroyShapes() {
  if (world_ && !world_->dying()) {
    // Fixtures go before the own body, because destroying a body also frees its fixtures and would
    // leave these pointers dangling.
    if (hostBody_)
      for (b2Fixture* f : fixtures_) hostBody_->DestroyFixture(f);
    if (ownBody_) world_->world().DestroyBody(ownBody_);
    // The mass is worked out again only if the Rigidbody2D still uses the body that just lost
    // these fixtures.
    if (host_ && hostBody_ && host_->body() == hostBody_) host_->RefreshMass();
  }
  fixtures_.clear();
  shapes_.clear();
  hostBody_ = ownBody_ = builtFor_ = nullptr;
  host_ = nullptr;
}

bool Collider2D::ComputeFrame(Rigidbody2D* rb, float m[6]) const {
  // Collider space to body space: the local transforms from this object up to the body's object,
  // then the body object's scale (its position and rotation are the body's own pose).
  const Transform* hostT = rb ? &rb->transform() : &transform();
  // Starts as the identity. Each pass multiplies the next ancestor's map on the left, so a point
  // goes through the innermost transform first.
  float acc[6] = {1, 0, 0, 1, 0, 0};
  for (const Transform* t = &transform(); t != hostT; t = t->parent()) {
    if (!t) return false;
    float l[6];
    LocalAffine(*t, l);
    Compose(l, acc, acc);
  }
  // With a body scale of 2, a child at local position (3, 0) has its origin at (6, 0) in the
  // body's frame.
  Vector3 s = hostT->lossyScale();
  float sc[6] = {s.x, 0, 0, s.y, 0, 0};
  Compose(sc, acc, m);
  for (int i = 0; i < 6; i++)
    if (!std::isfinite(m[i])) return false;
  return true;
}

void Collider2D::FollowTransform() {
  // A body-less collider carries its own static body, which follows the object.
  Transform& t = transform();
  Vector3 p = t.position();
  float a = pose::ZAngle(t.rotation()) * kDeg2Rad;
  if (!pose::Finite(p) || !std::isfinite(a) || !pose::InWorld(p.x, p.y)) {
    LogError("[Physics2D] " + Type().name + " on '" + name() + "': the transform is not finite or too far out; "
             "the shape stays");
    return;
  }
  // An exact match means the object has not moved, so nothing around it needs waking.
  if (ownBody_->GetPosition() == b2Vec2(p.x, p.y) && ownBody_->GetAngle() == a) return;
  ownBody_->SetTransform(b2Vec2(p.x, p.y), a);
  world_->WakeAround(ownBody_);
}

void Collider2D::Sync() {
  // The flags are taken and cleared before any work, so a change made during this call is marked
  // afresh.
  uint8_t what = changes_;
  changes_ = 0;
  if (!what) return;
  GameObject& go = gameObject();
  if (world_ && go.scene() != &world_->scene()) {
    DetachFromWorld();  // rebuilt in the new scene's world
    return;
  }
  bool ready = isActiveAndEnabled() && !go.IsDestroyed() && go.scene();
  if (!ready) {
    if (hostBody_ || ownBody_) DestroyShapes();
    return;
  }
  if (!world_) {
    world_ = &PhysicsWorld::Of(go);
    world_->Add(this);
    what = what | PhysicsChange::Settings;
  }
  if (!watched()) Watch(&transform());
  // The body it joins changes only with the hierarchy (which moves the transform) or when a body
  // comes or goes (which marks this collider).
  Rigidbody2D* rb = attachedRigidbody();
  const PhysicsMaterial2D* material = MaterialFor(rb);
  // Comparing rb->body() with builtFor_ catches a solver body that was replaced while the
  // Rigidbody2D component stayed the same.
  bool reshape = Has(what, PhysicsChange::Settings) || rb != host_ || (rb && rb->body() != builtFor_) ||
                 material != material_;
  if (!reshape && Has(what, PhysicsChange::Transform)) {
    float m[6];
    // For a body-less collider the frame holds only the scale, so moving or turning it leaves the
    // frame equal and just moves its static body. Under a Rigidbody2D an equal frame needs no work
    // at all.
    if (!ComputeFrame(rb, m) || !std::equal(m, m + 6, frame_)) reshape = true;
    else if (ownBody_) FollowTransform();
  }
  if (reshape) Rebuild(rb, material);
  if (go.layer != appliedLayer_) {
    appliedLayer_ = go.layer;
    for (b2Fixture* f : fixtures_) f->Refilter();
  }
}

void Collider2D::LogBadShape(const std::string& what) const {
  LogWarning("[Physics2D] " + Type().name + " on '" + name() + "': " + what + "; that shape is left out");
}

bool Collider2D::PlaceShapes(Rigidbody2D* rb, std::vector<Shape>& placed) {
  if (!ComputeFrame(rb, frame_)) {
    LogBadShape("its transform or scale is not finite");
    return false;
  }
  std::vector<Shape> local;
  LocalShapes(local);
  const Vector2 off = offset.value();
  if (!pose::Finite(off)) {
    LogBadShape("offset " + Fmt(off) + " is not finite");
    return false;
  }
  float sx = std::sqrt(frame_[0] * frame_[0] + frame_[1] * frame_[1]);
  float sy = std::sqrt(frame_[2] * frame_[2] + frame_[3] * frame_[3]);
  static constexpr float kIdentity[6] = {1, 0, 0, 1, 0, 0};
  const bool asGiven = std::equal(frame_, frame_ + 6, kIdentity) && off == Vector2(0, 0);
  placed.reserve(local.size());
  for (Shape& s : local) {
    if (s.circle) {
      s.center = Apply(frame_, s.center + off);
      s.radius = s.radius * std::max(sx, sy);
      if (!pose::Finite(s.center) || !(s.radius <= decompose::kMaxCoordinate) ||
          std::abs(s.center.x) > decompose::kMaxCoordinate || std::abs(s.center.y) > decompose::kMaxCoordinate ||
          s.radius < decompose::kMinVertexGap) {
        LogBadShape("radius " + FormatFloat(s.radius) + " after scale is too small or not finite");
        continue;
      }
    } else {
      for (Vector2& p : s.points) p = Apply(frame_, p + off);
      // A piece the solver takes as it is stays so when the frame leaves it as it was.
      if (!(asGiven && s.polygon)) {
        s.polygon = nullptr;
        if (!decompose::MakeValidPiece(s.points)) continue;  // degenerate after scale
      }
    }
    placed.push_back(std::move(s));
  }
  return !placed.empty();
}

b2Body* Collider2D::KeptBody(Rigidbody2D* rb, const PhysicsMaterial2D* material) const {
  if (fixtures_.empty() || !hostBody_) return nullptr;
  if (rb ? rb->body() != hostBody_ || builtFor_ != hostBody_ : ownBody_ != hostBody_) return nullptr;
  if (!rb) {
    Vector3 p = transform().position();
    float a = pose::ZAngle(transform().rotation()) * kDeg2Rad;
    if (ownBody_->GetPosition() != b2Vec2(p.x, p.y) || ownBody_->GetAngle() != a) return nullptr;
  }
  // Contacts keep the friction and bounce they were made with, and the kind (trigger or solid) an
  // entering object is told of; a change of either makes the shapes anew.
  const PhysicsMaterial2D values = material ? *material : PhysicsMaterial2D{};
  const b2Fixture* f = fixtures_.front();
  if (f->IsSensor() != isTrigger.value() || f->GetFriction() != values.friction ||
      f->GetRestitution() != values.bounciness)
    return nullptr;
  return hostBody_;
}

namespace {

// The solver's polygon for a shape: the one worked out with the piece when there is one (what the
// solver's own set-up would make of the points), else the solver's set-up.
void SetPolygon(const Collider2D::Shape& s, b2PolygonShape& poly) {
  if (s.polygon) {
    const decompose::SolverPolygon& p = *s.polygon;
    poly.m_count = p.count;
    for (int i = 0; i < p.count; i++) {
      poly.m_vertices[i].Set(p.vertices[i].x, p.vertices[i].y);
      poly.m_normals[i].Set(p.normals[i].x, p.normals[i].y);
    }
    poly.m_centroid.Set(p.centroid.x, p.centroid.y);
    return;
  }
  b2Vec2 v[b2_maxPolygonVertices];
  for (size_t i = 0; i < s.points.size(); i++) v[i].Set(s.points[i].x, s.points[i].y);
  poly.Set(v, static_cast<int32>(s.points.size()));
}

bool SameGeometry(const Collider2D::Shape& a, const Collider2D::Shape& b) {
  return a.circle == b.circle && a.center == b.center && a.radius == b.radius && a.points == b.points;
}

// Gives a solver shape of the same kind new geometry in place.
void Reshape(b2Fixture* f, const Collider2D::Shape& s) {
  if (s.circle) {
    auto* c = static_cast<b2CircleShape*>(f->GetShape());
    c->m_p.Set(s.center.x, s.center.y);
    c->m_radius = s.radius;
  } else {
    SetPolygon(s, *static_cast<b2PolygonShape*>(f->GetShape()));
  }
}

}  // namespace

b2Fixture* Collider2D::MakeFixture(b2Body* target, const Shape& s) {
  b2FixtureDef fd;
  fd.isSensor = isTrigger.value();
  // The solver's own mass sums lose the inertia of small shapes far from the body's origin and
  // then stop the process; Rigidbody2D works the mass out itself.
  fd.density = 0;
  const PhysicsMaterial2D values = material_ ? *material_ : PhysicsMaterial2D{};
  fd.friction = values.friction;
  fd.restitution = values.bounciness;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
  b2CircleShape circle;
  b2PolygonShape poly;
  if (s.circle) {
    circle.m_p.Set(s.center.x, s.center.y);
    circle.m_radius = s.radius;
    fd.shape = &circle;
  } else {
    SetPolygon(s, poly);
    fd.shape = &poly;
  }
  return target->CreateFixture(&fd);
}

void Collider2D::Rebuild(Rigidbody2D* rb, const PhysicsMaterial2D* material) {
  const int oldLayer = appliedLayer_;
  appliedLayer_ = gameObject().layer;
  // When only the geometry may have changed, the shapes still there keep their solver shapes.
  b2Body* kept = host_ == rb && material == material_ ? KeptBody(rb, material) : nullptr;
  auto clear = [&] {
    {
      PhysicsWorld::Remaking remaking(world_);
      DestroyShapes();
    }
    host_ = rb;
    builtFor_ = rb ? rb->body() : nullptr;
    UseMaterial(material);
  };
  if (!kept) clear();
  std::vector<Shape> placed;
  const bool any = PlaceShapes(rb, placed);
  if (kept) {
    if (any) ReshapeOn(kept, std::move(placed), oldLayer != appliedLayer_);
    else clear();
    return;
  }
  if (!any) return;
  b2Body* target = nullptr;
  if (rb) {
    target = rb->EnsureBody();
    builtFor_ = target;
    if (!target) return;  // body inactive or disabled: the collider rests with it
  } else {
    Transform& t = transform();
    Vector3 p = t.position();
    float a = pose::ZAngle(t.rotation()) * kDeg2Rad;
    if (!pose::Finite(p) || !std::isfinite(a) || !pose::InWorld(p.x, p.y)) {
      LogBadShape("its position is not finite or too far out");
      return;
    }
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(p.x, p.y);
    def.angle = a;
    ownBody_ = world_->world().CreateBody(&def);
    target = ownBody_;
  }
  hostBody_ = target;
  for (Shape& s : placed) {
    fixtures_.push_back(MakeFixture(target, s));
    s.polygon = nullptr;
  }
  shapes_ = std::move(placed);
  if (rb) rb->RefreshMass();
  world_->WakeAround(target);
}

void Collider2D::ReshapeOn(b2Body* target, std::vector<Shape> placed, bool layerChanged) {
  // Shapes are paired from the back of the lists: a stroke's path grows at its tip, which comes
  // first in its pieces, so the older pieces keep their places at the back. A paired shape takes
  // the new geometry in place and keeps its contacts; only the unpaired ones are made or destroyed.
  PhysicsWorld::Remaking remaking(world_);
  const size_t had = shapes_.size(), has = placed.size(), paired = std::min(had, has);
  std::vector<b2Fixture*> fixtures(has, nullptr);
  bool reshaped = false;
  for (size_t i = 0; i + paired < had; i++) target->DestroyFixture(fixtures_[i]);
  for (size_t k = 0; k < paired; k++) {
    b2Fixture* f = fixtures_[had - paired + k];
    const Shape& before = shapes_[had - paired + k];
    const Shape& now = placed[has - paired + k];
    if (before.circle != now.circle) {
      target->DestroyFixture(f);
      continue;  // made below
    }
    if (!SameGeometry(before, now)) {
      Reshape(f, now);
      reshaped = true;
    }
    if (layerChanged) f->Refilter();
    fixtures[has - paired + k] = f;
  }
  for (size_t i = 0; i < has; i++) {
    if (!fixtures[i]) fixtures[i] = MakeFixture(target, placed[i]);
    placed[i].polygon = nullptr;
  }
  // The broad phase learns of shapes changed in place when their body's pose is set again.
  if (reshaped) target->SetTransform(target->GetPosition(), target->GetAngle());
  fixtures_ = std::move(fixtures);
  spare_.clear();
  for (Shape& s : shapes_)
    if (!s.points.empty()) spare_.push_back(std::move(s.points));
  shapes_ = std::move(placed);
  remadeBeforeStep_ = world_->stepCount();
  if (host_) host_->RefreshMass();
  world_->WakeAround(target);
}

bool Collider2D::OverlapPoint(Vector2 point) {
  if (!pose::Finite(point)) return false;
  // Pending changes come first because applying them can replace the fixtures looped over below.
  if (world_) world_->Flush();
  for (b2Fixture* f : fixtures_)
    if (f->TestPoint(b2Vec2(point.x, point.y))) return true;
  return false;
}

}  // namespace engine
