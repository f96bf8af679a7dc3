#include "platform/physics/physics_world.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/collider2d.h"
#include "platform/physics/joint2d.h"
#include "platform/physics/physics2d.h"
#include "platform/physics/physics_material2d.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/runtime/log.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/transform.h"

namespace engine {

// ---- Solver callbacks.

struct PhysicsWorld::Listener : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
  explicit Listener(PhysicsWorld& w) : world(w) {}
  PhysicsWorld& world;

  // Replaces Box2D's own category and mask filter: the layers of the two objects decide. A fixture
  // without a collider meets nothing.
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    Collider2D* ca = Collider2D::Of(a);
    Collider2D* cb = Collider2D::Of(b);
    if (!ca || !cb) return false;
    return Physics2D::LayersCollide(ca->gameObject().layer, cb->gameObject().layer);
  }
  // Sensor contacts have no manifold points, so they arrive with hasPoint false. With two points
  // the middle is passed on: (0,0) and (1,0) give (0.5,0).
  void BeginContact(b2Contact* c) override {
    Vector2 point{0, 0}, normal{0, 0};
    bool hasPoint = false;
    int n = c->GetManifold()->pointCount;
    if (n > 0) {
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      b2Vec2 p = wm.points[0];
      if (n > 1) p = 0.5f * (wm.points[0] + wm.points[1]);
      point = Vector2(p.x, p.y);
      normal = Vector2(wm.normal.x, wm.normal.y);
      hasPoint = true;
    }
    world.OnBeginContact(c->GetFixtureA(), c->GetFixtureB(), point, normal, hasPoint);
  }
  void EndContact(b2Contact* c) override { world.OnEndContact(c->GetFixtureA(), c->GetFixtureB()); }
  // Box2D calls this for a joint that dies along with one of its bodies. The owner has to drop its
  // handle, or it would later use freed memory; the fixture overload below does the same for
  // shapes.
  void SayGoodbye(b2Joint* j) override {
    if (auto* owner = reinterpret_cast<Joint2D*>(j->GetUserData().pointer)) owner->ForgetJoint();
  }
  void SayGoodbye(b2Fixture* f) override {
    if (Collider2D* c = Collider2D::Of(f)) c->ForgetFixtures();
  }
};

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), listener_(std::make_unique<Listener>(*this)) {
  MakeSolverWorld();
}

void PhysicsWorld::MakeSolverWorld() {
  Vector2 g = Physics2D::gravity();
  world_ = std::make_unique<b2World>(b2Vec2(g.x, g.y));
  world_->SetContactListener(listener_.get());
  world_->SetContactFilter(listener_.get());
  world_->SetDestructionListener(listener_.get());
  ground_ = nullptr;
}

void PhysicsWorld::Rebuild() {
  Flush();
  {
    // Contacts that end here begin again in the next step: they are held, not entered again.
    Remaking remaking(this);
    for (Joint2D* j : joints_) j->DestroyJoint();
    for (Collider2D* c : colliders_) {
      c->DestroyShapes();
      c->MarkChanged(PhysicsChange::Settings);
    }
    for (Rigidbody2D* b : bodies_) {
      // One that left the world stays without a body until it is moved back.
      const bool out = b->leftWorld_;
      b->DestroyBody();
      b->leftWorld_ = false;
      if (!out) b->MarkChanged(PhysicsChange::Settings);
    }
  }
  // Nothing refers to the old world's bodies, shapes or joints any more.
  MakeSolverWorld();
  Flush();
}

PhysicsWorld::~PhysicsWorld() {
  // Set first: from here on MarkChanged lists nothing, and Rigidbody2D::DestroyBody leaves its
  // body to be freed with the world.
  dying_ = true;
  // Whatever is still registered belongs to objects that live on elsewhere: they drop their
  // solver handles (freed with the world) and rebuild in their scene's world.
  world_->SetContactListener(nullptr);
  world_->SetDestructionListener(nullptr);
  // The loops run over copies because detaching can edit the member list:
  // Rigidbody2D::DetachFromWorld removes itself from bodies_.
  auto joints = joints_;
  for (Joint2D* j : joints) j->DetachFromWorld();
  auto colliders = colliders_;
  for (Collider2D* c : colliders) c->DetachFromWorld();
  auto bodies = bodies_;
  for (Rigidbody2D* b : bodies) b->DetachFromWorld();
  auto bodies3d = bodies3d_;
  for (Rigidbody* b : bodies3d) b->DetachFromWorld();
  events_.clear();
  touching_.clear();
  held_.clear();
  // Freed while the listener, still set as the contact filter, exists. Left to member destruction,
  // the listener would go first, being declared later.
  world_.reset();
}

// An object outside any scene is counted to the active one.
PhysicsWorld& PhysicsWorld::Of(const GameObject& go) {
  Scene* s = go.scene() ? go.scene() : &SceneManager::GetActiveScene();
  return s->Extension<PhysicsWorld>();
}

// Made on first use. A default b2BodyDef is static and at the origin; the world owns the body.
b2Body* PhysicsWorld::GroundBody() {
  if (!ground_) {
    b2BodyDef def;
    ground_ = world_->CreateBody(&def);
  }
  return ground_;
}

void PhysicsWorld::WakeAround(b2Body* body) {
  if (body->GetType() != b2_staticBody) {
    body->SetAwake(true);
    return;
  }
  // A static body is never awake, and the solver updates a contact only while a body on it is, so
  // what sleeps on it would be passed through or left hanging. Shapes just made have no contacts
  // yet, hence their boxes rather than the contact list.
  struct Waker : b2QueryCallback {
    const b2Body* self;
    bool ReportFixture(b2Fixture* f) override {
      b2Body* b = f->GetBody();
      if (b != self && b->GetType() == b2_dynamicBody) b->SetAwake(true);
      return true;
    }
  } waker;
  waker.self = body;
  // The query compares boxes, so a sleeping body that is merely close may be woken as well.
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); i++) world_->QueryAABB(&waker, f->GetAABB(i));
}

template <class T>
static void AddTo(std::vector<T*>& v, T* x) {
  if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}

// A second Add changes nothing and keeps the first order_. Bodies and colliders draw from one
// counter, and ApplyListed sorts by it, so runs don't depend on the order in which changes were
// marked.
void PhysicsWorld::Add(Rigidbody2D* b) {
  if (std::find(bodies_.begin(), bodies_.end(), b) != bodies_.end()) return;
  bodies_.push_back(b);
  b->order_ = nextOrder_++;
}
// The applying list is cleared too: a body removed by another one's Sync in the middle of a flush
// must not be visited afterwards.
void PhysicsWorld::Remove(Rigidbody2D* b) {
  std::erase(bodies_, b);
  std::erase(changedBodies_, b);
  std::erase(applyingBodies_, b);
}
void PhysicsWorld::Add(Collider2D* c) {
  if (std::find(colliders_.begin(), colliders_.end(), c) != colliders_.end()) return;
  colliders_.push_back(c);
  c->order_ = nextOrder_++;
}
void PhysicsWorld::Remove(Collider2D* c) {
  // A held pair must not outlive its collider: another one may come at the same address.
  for (size_t i = 0; i < held_.size();) {
    if (held_[i].first == c || held_[i].second == c) {
      touching_.erase(held_[i]);
      held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
    } else {
      i++;
    }
  }
  std::erase(colliders_, c);
  std::erase(changedColliders_, c);
  std::erase(applyingColliders_, c);
}
void PhysicsWorld::MarkChanged(Collider2D* c) {
  if (!dying_) changedColliders_.push_back(c);
}
// No search for duplicates: Rigidbody2D::MarkChanged calls this when its flags were still clear. A
// second entry would find them cleared in Sync and do nothing.
void PhysicsWorld::MarkChanged(Rigidbody2D* b) {
  if (!dying_) changedBodies_.push_back(b);
}
// Scans the world's colliders and marks those hosted by b, including the ones with a material of
// their own. ApplySettings calls it when the body's material is swapped.
void PhysicsWorld::MarkHostedChanged(const Rigidbody2D* b) {
  for (Collider2D* c : colliders_)
    if (c->host_ == b) c->MarkChanged(PhysicsChange::Settings);
}
void PhysicsWorld::Add(Joint2D* j) { AddTo(joints_, j); }
void PhysicsWorld::Remove(Joint2D* j) { std::erase(joints_, j); }
void PhysicsWorld::Add(Rigidbody* b) { AddTo(bodies3d_, b); }
void PhysicsWorld::Remove(Rigidbody* b) { std::erase(bodies3d_, b); }

namespace {

// Calls f on each element, in order, while f may take elements (itself included) out of v.
template <class T, class F>
void ForEachWhileRemoving(std::vector<T*>& v, F&& f) {
  // The index moves on only if x is still in its place. With {A, B, C}, if f(B) removes B, then C
  // slides to index 1 and is visited next.
  for (size_t i = 0; i < v.size();) {
    T* x = v[i];
    f(x);
    if (i < v.size() && v[i] == x) i++;
  }
}

}  // namespace

// Applies the changes of what is listed, in registration order as the solver saw it; what changes
// meanwhile is listed again and applied in the next round.
template <class T>
bool PhysicsWorld::ApplyListed(std::vector<T*>& listed, std::vector<T*>& applying) {
  if (listed.empty()) return false;
  // The swap leaves listed free to collect marks made by the Sync calls below. applying is a
  // member rather than a local so that Remove can reach it.
  applying.swap(listed);
  listed.clear();
  if (applying.size() > 1)
    std::sort(applying.begin(), applying.end(), [](const T* a, const T* b) { return a->order_ < b->order_; });
  ForEachWhileRemoving(applying, [](T* x) { x->Sync(); });
  applying.clear();
  return true;
}

// Repeats until both lists are empty. Colliders get a round when no body is listed, so a marked
// body and its marked collider take two rounds, and a body marked by that collider's Sync would
// get a third.
void PhysicsWorld::Flush() {
  // Getters such as Rigidbody2D::velocity flush, and may be called from within a Sync. The inner
  // call returns at once and the outer loop finishes the work.
  if (flushing_) return;
  flushing_ = true;
  // Bodies first: the shapes that join them need them made.
  while (ApplyListed(changedBodies_, applyingBodies_) || ApplyListed(changedColliders_, applyingColliders_)) {
  }
  flushing_ = false;
}

void PhysicsWorld::FixedStep(float dt) {
  Flush();
  ForEachWhileRemoving(joints_, [](Joint2D* j) { j->Sync(); });
  Vector2 g = Physics2D::gravity();
  world_->SetGravity(b2Vec2(g.x, g.y));
  stepping_ = true;
  world_->Step(dt, kVelocityIterations, kPositionIterations);
  stepping_ = false;
  steps_++;
  // Pairs whose contacts were made again and have not touched again for a few steps have parted.
  if (!held_.empty()) AgeHeldPairs();
  for (Rigidbody2D* b : bodies_) b->AfterSolverStep();
  ForEachWhileRemoving(bodies3d_, [&](Rigidbody* b) { b->Step(dt, g); });
  WriteBack();
}

void PhysicsWorld::WriteBack() {
  // Parents before children: a parent's move shifts its children's world poses.
  writeOrder_.clear();
  for (Rigidbody2D* b : bodies_)
    if (b->WritesBack()) writeOrder_.push_back(b);
  if (writeOrder_.size() > 1) {
    // Number of ancestors: 0 for a root object, 2 for a grandchild.
    auto depth = [](Rigidbody2D* b) {
      int d = 0;
      for (Transform* t = b->transform().parent(); t; t = t->parent()) d++;
      return d;
    };
    auto& keyed = depthOrder_;
    keyed.clear();
    // Stays false while the depths are equal, as in 1, 1, 1: no listed body can then be above
    // another and the sort is skipped. Depths 0, 0, 2 set it. The stable sort keeps registration
    // order within one depth.
    bool nested = false;
    for (Rigidbody2D* b : writeOrder_) {
      keyed.emplace_back(depth(b), b);
      nested = nested || keyed.back().first != keyed.front().first;
    }
    if (nested) {
      std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) { return a.first < b.first; });
      for (size_t i = 0; i < keyed.size(); i++) writeOrder_[i] = keyed[i].second;
    }
  }
  // While set, Rigidbody2D::TransformChanged ignores moves of bodies that write their own pose.
  // Without it, the write-back would list the moving bodies as changed after each step.
  writingBack_ = true;
  for (Rigidbody2D* b : writeOrder_) b->WriteBackPose();
  writingBack_ = false;
}

void PhysicsWorld::OnBeginContact(b2Fixture* fa, b2Fixture* fb, Vector2 point, Vector2 normal, bool hasPoint) {
  Collider2D* a = Collider2D::Of(fa);
  Collider2D* b = Collider2D::Of(fb);
  if (!a || !b || a == b) return;
  // Creates the entry with count 0 on first touch. The count is in fixture pairs, so two colliders
  // of several pieces raise one event between them.
  Touch& touch = touching_[Key(a, b)];
  if (touch.count++ > 0) return;  // the pair already touches through another piece
  bool trigger = fa->IsSensor() || fb->IsSensor();
  // A held pair that comes back as the other kind, solid turned trigger for instance, does count
  // as a new enter.
  bool again = touch.heldSteps > 0 && touch.trigger == trigger;
  touch.heldSteps = 0;
  touch.trigger = trigger;
  if (again) return;  // made again while touching: not a new enter
  Event e;
  e.a = a;
  e.b = b;
  e.trigger = trigger;
  e.point = point;
  e.normal = normal;
  e.hasPoint = hasPoint;
  b2Vec2 p(point.x, point.y);
  // Read now, before the solver resolves this contact. By the time of delivery the bodies would
  // show their speeds after the bounce.
  b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(p);
  b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(p);
  e.velocityA = Vector2(va.x, va.y);
  e.velocityB = Vector2(vb.x, vb.y);
  events_.push_back(std::move(e));
}

void PhysicsWorld::OnEndContact(b2Fixture* fa, b2Fixture* fb) {
  Collider2D* a = Collider2D::Of(fa);
  Collider2D* b = Collider2D::Of(fb);
  if (!a || !b) return;
  Pair key = Key(a, b);
  auto it = touching_.find(key);
  if (it == touching_.end() || --it->second.count > 0) return;
  // Shapes that took new geometry in place before this step keep their contacts, and those that no
  // longer touch end in the step: made again, as when shapes are made anew.
  const bool remade = stepping_ && (a->remadeBeforeStep_ == steps_ || b->remadeBeforeStep_ == steps_);
  if (remaking_ > 0 || remade) {
    if (it->second.heldSteps == 0) held_.push_back(key);
    it->second.heldSteps = kHeldSteps;
    return;
  }
  touching_.erase(it);
}

// Called once after a solver step. A pair held with 2 goes to 1 after the first step and is erased
// after the second, so it has two steps in which to touch again. Keys that stay are packed to the
// front of held_, in order.
void PhysicsWorld::AgeHeldPairs() {
  size_t kept = 0;
  for (const Pair& key : held_) {
    auto it = touching_.find(key);
    if (it == touching_.end() || it->second.heldSteps == 0) continue;  // touching again
    if (--it->second.heldSteps == 0) touching_.erase(it);               // parted after all
    else held_[kept++] = key;
  }
  held_.resize(kept);
}

namespace {

void DeliverTo(GameObject& receiver, Collider2D& own, const Ref<Collider2D>& other, const Collision2D* collision) {
  if (receiver.IsDestroyed() || !receiver.activeInHierarchy()) return;
  // References are collected first because a callback may add or destroy components, which would
  // upset a loop over the live list.
  std::vector<Ref<Component>> targets;
  targets.reserve(receiver.components().size());
  for (auto& c : receiver.components())
    if (c.get() != &receiver.transform()) targets.emplace_back(c.get());
  (void)own;
  for (auto& ref : targets) {
    Component* c = ref.Get();
    if (!c) continue;
    // Asked again before each call: an earlier callback may have destroyed the other collider or
    // switched the receiver off.
    if (!other || receiver.IsDestroyed() || !receiver.activeInHierarchy()) return;
    if (collision) c->OnCollisionEnter2D(*collision);
    else c->OnTriggerEnter2D(*other.Get());
  }
}

void DeliverSide(const Ref<Collider2D>& self, const Ref<Collider2D>& other, Vector2 point, Vector2 normal,
                 bool hasPoint, Vector2 ownVelocity, Vector2 otherVelocity, bool trigger) {
  if (!self || !other) return;
  // The collider's own object hears of the contact first, then the object of its body if that is a
  // different one, as with a collider on a child.
  GameObject* objects[2] = {&self->gameObject(), nullptr};
  if (Rigidbody2D* rb = self->attachedRigidbody(); rb && &rb->gameObject() != objects[0])
    objects[1] = &rb->gameObject();
  // Held as a Ref so that the loop notices if the first delivery destroyed the body's object.
  Ref<GameObject> second = objects[1];
  for (int i = 0; i < 2; i++) {
    if (i == 1 && !second) break;
    if (!self || !other) return;
    GameObject& receiver = i == 0 ? self->gameObject() : *second.Get();
    if (trigger) {
      DeliverTo(receiver, *self.Get(), other, nullptr);
    } else {
      Collision2D c;
      c.collider = other.Get();
      c.otherCollider = self.Get();
      c.rigidbody = other->attachedRigidbody();
      c.gameObject = &other->gameObject();
      c.transform = &other->transform();
      // Velocity of the other as seen from this side: own (3,0) and other (1,0) give (-2,0).
      c.relativeVelocity = otherVelocity - ownVelocity;
      if (hasPoint) c.contacts.push_back({point, normal});
      DeliverTo(receiver, *self.Get(), other, &c);
    }
  }
}

}  // namespace

void PhysicsWorld::AfterFixedStep() {
  if (events_.empty()) return;
  // The queue is taken over before delivery, so contacts that callbacks cause go into a fresh list
  // and wait for the next call.
  std::vector<Event> events;
  events.swap(events_);
  for (const Event& e : events) {
    // The solver's normal points from a to b; each side gets it pointing toward itself.
    DeliverSide(e.a, e.b, e.point, -e.normal, e.hasPoint, e.velocityA, e.velocityB, e.trigger);
    DeliverSide(e.b, e.a, e.point, e.normal, e.hasPoint, e.velocityB, e.velocityA, e.trigger);
  }
}

}  // namespace engine
