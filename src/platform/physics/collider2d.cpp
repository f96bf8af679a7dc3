#include "platform/physics/collider2d.h"

#include <box2d/box2d.h>

#include "platform/physics/decompose.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/pose.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/runtime/log.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Collider2D, Component, isTrigger, offset, sharedMaterial)

namespace {

// 2D affine map [a c tx; b d ty] as m = {a, b, c, d, tx, ty}.
void LocalAffine(const Transform& t, float m[6]) {
  float ang = pose::ZAngle(t.localRotation()) * kDeg2Rad;
  float cs = std::cos(ang), sn = std::sin(ang);
  Vector3 s = t.localScale(), p = t.localPosition();
  m[0] = cs * s.x, m[1] = sn * s.x, m[2] = -sn * s.y, m[3] = cs * s.y, m[4] = p.x, m[5] = p.y;
}

void Compose(const float a[6], const float b[6], float out[6]) {  // out = a * b
  float r[6] = {a[0] * b[0] + a[2] * b[1], a[1] * b[0] + a[3] * b[1], a[0] * b[2] + a[2] * b[3],
                a[1] * b[2] + a[3] * b[3], a[0] * b[4] + a[2] * b[5] + a[4], a[1] * b[4] + a[3] * b[5] + a[5]};
  for (int i = 0; i < 6; i++) out[i] = r[i];
}

Vector2 Apply(const float m[6], Vector2 p) { return {m[0] * p.x + m[2] * p.y + m[4], m[1] * p.x + m[3] * p.y + m[5]}; }

std::string Fmt(Vector2 v) { return "(" + FormatFloat(v.x) + ", " + FormatFloat(v.y) + ")"; }

}  // namespace

Collider2D::~Collider2D() {
  DestroyShapes();
  if (world_ && !world_->dying()) world_->Remove(this);
}

Collider2D* Collider2D::Of(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody2D* rb = t->gameObject().GetComponent<Rigidbody2D>()) return rb;
  return nullptr;
}

void Collider2D::Notice() {
  if (!pending_ && world_ && !world_->dying()) world_->Pend(this);
}

void Collider2D::TransformChanged() {
  // A body writing its pose back moves its object and the objects below it, but not their shapes
  // relative to the bodies they sit on.
  if (world_ && world_->writingBack()) return;
  Notice();
}

void Collider2D::OnEnable() {
  dirty_ = true;
  Sync();
}

void Collider2D::OnDisable() { DestroyShapes(); }

void Collider2D::OnDestroy() {
  DestroyShapes();
  if (world_) world_->Remove(this);
  world_ = nullptr;
}

void Collider2D::ForgetFixtures() {
  fixtures_.clear();
  shapes_.clear();
  hostBody_ = nullptr;
  MarkDirty();
}

void Collider2D::DetachFromWorld() {
  PhysicsWorld* old = world_;
  if (old && !old->dying()) DestroyShapes();
  fixtures_.clear();
  shapes_.clear();
  ownBody_ = hostBody_ = nullptr;
  host_ = nullptr;
  if (old) old->Remove(this);
  world_ = nullptr;
  dirty_ = true;
  if (old && isActiveAndEnabled() && gameObject().scene() != &old->scene()) {
    world_ = &PhysicsWorld::Of(gameObject());
    world_->Add(this);
  }
}

void Collider2D::DestroyShapes() {
  if (world_ && !world_->dying()) {
    if (hostBody_)
      for (b2Fixture* f : fixtures_) hostBody_->DestroyFixture(f);
    if (ownBody_) world_->world().DestroyBody(ownBody_);
    if (host_ && hostBody_ && host_->body() == hostBody_) host_->RefreshMass();
  }
  fixtures_.clear();
  shapes_.clear();
  hostBody_ = ownBody_ = builtFor_ = nullptr;
  host_ = nullptr;
  MarkDirty();
}

bool Collider2D::ComputeFrame(Rigidbody2D* rb, float m[6]) const {
  // Collider space to body space: the local transforms from this object up to the body's object,
  // then the body object's scale (its position and rotation are the body's own pose).
  const Transform* hostT = rb ? &rb->transform() : &transform();
  float acc[6] = {1, 0, 0, 1, 0, 0};
  for (const Transform* t = &transform(); t != hostT; t = t->parent()) {
    if (!t) return false;
    float l[6];
    LocalAffine(*t, l);
    Compose(l, acc, acc);
  }
  Vector3 s = hostT->lossyScale();
  float sc[6] = {s.x, 0, 0, s.y, 0, 0};
  Compose(sc, acc, m);
  for (int i = 0; i < 6; i++)
    if (!std::isfinite(m[i])) return false;
  return true;
}

bool Collider2D::Unchanged() const {
  const GameObject& go = gameObject();
  // Nothing moved or changed since the last look: the common case, kept cheap.
  if (dirty_ || !world_ || isTrigger.value() != appliedTrigger_ || offset.value() != appliedOffset_ || !isActiveAndEnabled() ||
      go.layer != appliedLayer_ || go.scene() != worldScene_ || go.IsDestroyed() ||
      go.transform().version() != syncedVersion_ || SettingsHash() != appliedHash_)
    return false;
  const PhysicsMaterial2D* m = Material();
  return m ? m->friction == appliedFriction_ && m->bounciness == appliedBounce_
           : appliedFriction_ == PhysicsMaterial2D{}.friction && appliedBounce_ == PhysicsMaterial2D{}.bounciness;
}

const PhysicsMaterial2D* Collider2D::Material() const {
  if (sharedMaterial.value()) return sharedMaterial->get();
  if (host_ && host_->sharedMaterial) return host_->sharedMaterial.get();
  return nullptr;
}

void Collider2D::Sync() {
  const GameObject& go = gameObject();
  if (Unchanged()) return;
  if (world_) worldScene_ = &world_->scene();
  if (world_ && go.scene() != worldScene_) {
    DetachFromWorld();  // rebuilt in the new scene's world
    return;
  }
  bool ready = isActiveAndEnabled() && !gameObject().IsDestroyed() && gameObject().scene();
  if (!ready) {
    if (hostBody_ || ownBody_) DestroyShapes();
    return;
  }
  if (!world_) {
    world_ = &PhysicsWorld::Of(gameObject());
    world_->Add(this);
    dirty_ = true;
  }
  if (!watched()) Watch(&transform());
  Transform& t = transform();
  // The body it joins changes only with the hierarchy (which moves the transform) or when a body
  // comes or goes (which marks this collider).
  Rigidbody2D* rb = dirty_ || t.version() != syncedVersion_ ? attachedRigidbody() : host_;
  if (rb != host_ || (rb && rb->body() != builtFor_)) dirty_ = true;
  if (SettingsHash() != appliedHash_ || isTrigger.value() != appliedTrigger_ || offset.value() != appliedOffset_)
    dirty_ = true;
  const std::shared_ptr<PhysicsMaterial2D>& matRef =
      sharedMaterial.value() ? sharedMaterial->ptr : (rb ? rb->sharedMaterial.ptr : sharedMaterial->ptr);
  const PhysicsMaterial2D* mat = matRef.get();
  float friction = mat ? mat->friction : PhysicsMaterial2D{}.friction;
  float bounce = mat ? mat->bounciness : PhysicsMaterial2D{}.bounciness;
  if (friction != appliedFriction_ || bounce != appliedBounce_) dirty_ = true;
  if (t.version() != syncedVersion_ && !dirty_) {
    syncedVersion_ = t.version();
    float m[6];
    if (!ComputeFrame(rb, m) || !std::equal(m, m + 6, frame_)) dirty_ = true;
    // A body-less collider carries its own static body, which follows the object.
    if (!dirty_ && ownBody_) {
      Vector3 p = t.position();
      float a = pose::ZAngle(t.rotation()) * kDeg2Rad;
      if (pose::Finite(p) && std::isfinite(a) && pose::InWorld(p.x, p.y)) {
        if (ownBody_->GetPosition() != b2Vec2(p.x, p.y) || ownBody_->GetAngle() != a)
          ownBody_->SetTransform(b2Vec2(p.x, p.y), a);
      } else {
        LogError("[Physics2D] " + Type().name + " on '" + name() + "': the transform is not finite or too far out; "
                 "the shape stays");
      }
    }
  }
  if (dirty_) {
    Rebuild();
    appliedFriction_ = friction;
    appliedBounce_ = bounce;
    appliedMaterial_ = mat;
    if (mat) world_->WatchMaterial(matRef);
    for (b2Fixture* f : fixtures_) {
      f->SetFriction(friction);
      f->SetRestitution(bounce);
    }
  }
  if (gameObject().layer != appliedLayer_) {
    appliedLayer_ = gameObject().layer;
    for (b2Fixture* f : fixtures_) f->Refilter();
  }
}

void Collider2D::LogBadShape(const std::string& what) const {
  LogWarning("[Physics2D] " + Type().name + " on '" + name() + "': " + what + "; that shape is left out");
}

void Collider2D::Rebuild() {
  DestroyShapes();
  dirty_ = false;
  Rigidbody2D* rb = attachedRigidbody();
  appliedHash_ = SettingsHash();
  appliedOffset_ = offset.value();
  appliedTrigger_ = isTrigger.value();
  appliedLayer_ = gameObject().layer;
  syncedVersion_ = transform().version();
  host_ = rb;
  builtFor_ = rb ? rb->body() : nullptr;
  if (!ComputeFrame(rb, frame_)) {
    LogBadShape("its transform or scale is not finite");
    return;
  }
  std::vector<Shape> local;
  LocalShapes(local);
  appliedHash_ = SettingsHash();
  const Vector2 off = offset.value();
  if (!pose::Finite(off)) {
    LogBadShape("offset " + Fmt(off) + " is not finite");
    return;
  }
  float sx = std::sqrt(frame_[0] * frame_[0] + frame_[1] * frame_[1]);
  float sy = std::sqrt(frame_[2] * frame_[2] + frame_[3] * frame_[3]);
  std::vector<Shape> placed;
  for (Shape& s : local) {
    Shape out;
    out.circle = s.circle;
    if (s.circle) {
      out.center = Apply(frame_, s.center + off);
      out.radius = s.radius * std::max(sx, sy);
      if (!pose::Finite(out.center) || !(out.radius <= decompose::kMaxCoordinate) ||
          std::abs(out.center.x) > decompose::kMaxCoordinate || std::abs(out.center.y) > decompose::kMaxCoordinate ||
          out.radius < decompose::kMinVertexGap) {
        LogBadShape("radius " + FormatFloat(out.radius) + " after scale is too small or not finite");
        continue;
      }
    } else {
      out.points.reserve(s.points.size());
      for (Vector2 p : s.points) out.points.push_back(Apply(frame_, p + off));
      if (!decompose::MakeValidPiece(out.points)) continue;  // degenerate after scale
    }
    placed.push_back(std::move(out));
  }
  if (placed.empty()) return;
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
  b2FixtureDef fd;
  fd.isSensor = isTrigger.value();
  // The solver's own mass sums lose the inertia of small shapes far from the body's origin and
  // then stop the process; Rigidbody2D works the mass out itself.
  fd.density = 0;
  fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
  for (const Shape& s : placed) {
    if (s.circle) {
      b2CircleShape c;
      c.m_p.Set(s.center.x, s.center.y);
      c.m_radius = s.radius;
      fd.shape = &c;
      fixtures_.push_back(target->CreateFixture(&fd));
    } else {
      b2Vec2 v[b2_maxPolygonVertices];
      for (size_t i = 0; i < s.points.size(); i++) v[i].Set(s.points[i].x, s.points[i].y);
      b2PolygonShape poly;
      poly.Set(v, static_cast<int32>(s.points.size()));
      fd.shape = &poly;
      fixtures_.push_back(target->CreateFixture(&fd));
    }
  }
  shapes_ = std::move(placed);
  if (rb) rb->RefreshMass();
}

bool Collider2D::OverlapPoint(Vector2 point) {
  if (!pose::Finite(point)) return false;
  Sync();
  for (b2Fixture* f : fixtures_)
    if (f->TestPoint(b2Vec2(point.x, point.y))) return true;
  return false;
}

}  // namespace engine
