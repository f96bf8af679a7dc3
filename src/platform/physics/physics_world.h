#pragma once
// One 2D physics world per scene (Scene::Extension<PhysicsWorld>()), stepped by the runtime's fixed
// step: pending changes are applied, the solver steps, poses are written back to transforms, and
// then contacts are delivered.
//
// Objects that move to another scene (kept across scene loads, or moved under another scene's
// object) get their bodies, shapes and joints rebuilt in that scene's world at its next step,
// keeping their velocities. Bodies of different scenes do not touch each other.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/physics/collision2d.h"
#include "platform/physics/physics_material2d.h"
#include "platform/runtime/object.h"
#include "platform/runtime/scene.h"

class b2World;
class b2Body;
class b2Fixture;
class b2Joint;

namespace engine {

class Rigidbody2D;
class Collider2D;
class Joint2D;
class Rigidbody;

class PhysicsWorld : public SceneExtension {
 public:
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;

  // The world of an object's scene (created on first use).
  static PhysicsWorld& Of(const GameObject& go);

  void FixedStep(float dt) override;
  void AfterFixedStep() override;

  // Applies the changes of every body and collider marked changed, without stepping; queries and
  // the bodies' methods call it.
  void Flush();

  Scene& scene() const { return scene_; }
  bool dying() const { return dying_; }
  b2World& world() { return *world_; }
  // A static body at the origin, for joints that hold a body to the world.
  b2Body* GroundBody();
  // A body moved or reshaped outside the solver: it wakes, and so does what rests on a static one,
  // so that the next step sees the change.
  void WakeAround(b2Body* body);

  // Makes the solver's world again from what is registered, in registration order, as a scene just
  // made would have it: nothing of the solver's history (the order of its bodies, shapes and
  // contacts, warm starts, sleep) carries over, so what happens next depends only on the objects as
  // they are now. Poses and velocities stay; pairs that touch are not entered again.
  void Rebuild();

  // Contacts that began in the last step and wait for delivery (tests, tools).
  size_t PendingContacts() const { return events_.size(); }

  // Registration, in creation order (which keeps runs repeatable).
  void Add(Rigidbody2D* b);
  void Remove(Rigidbody2D* b);
  void Add(Collider2D* c);
  void Remove(Collider2D* c);
  void Add(Joint2D* j);
  void Remove(Joint2D* j);
  void Add(Rigidbody* b);
  void Remove(Rigidbody* b);
  const std::vector<Collider2D*>& colliders() const { return colliders_; }
  // Lists a body or collider that has changes to apply (see physics_setting.h).
  void MarkChanged(Collider2D* c);
  void MarkChanged(Rigidbody2D* b);
  // The body's material changed: so did the colliders on it that have none of their own.
  void MarkHostedChanged(const Rigidbody2D* b);
  // Set while bodies write their poses back to their transforms.
  bool writingBack() const { return writingBack_; }
  // Solver steps taken so far.
  uint64_t stepCount() const { return steps_; }

  // While one is alive, contacts that end are taken as made again (shapes rebuilt, a body's type
  // switched): a pair that touches again in the next steps is not entered again.
  class Remaking {
   public:
    explicit Remaking(PhysicsWorld* w) : w_(w) {
      if (w_) w_->remaking_++;
    }
    ~Remaking() {
      if (w_) w_->remaking_--;
    }
    Remaking(const Remaking&) = delete;
    Remaking& operator=(const Remaking&) = delete;

   private:
    PhysicsWorld* w_;
  };

  // Contact bookkeeping, called from the solver's listener.
  void OnBeginContact(b2Fixture* a, b2Fixture* b, Vector2 point, Vector2 normal, bool hasPoint);
  void OnEndContact(b2Fixture* a, b2Fixture* b);

 private:
  struct Listener;
  struct Event {
    Ref<Collider2D> a, b;
    Vector2 point{0, 0}, normal{0, 0};
    Vector2 velocityA{0, 0}, velocityB{0, 0};
    bool trigger = false;
    bool hasPoint = false;
  };
  using Pair = std::pair<Collider2D*, Collider2D*>;
  struct PairHash {
    size_t operator()(const Pair& p) const {
      return std::hash<void*>()(p.first) * 31u ^ std::hash<void*>()(p.second);
    }
  };
  // A pair of colliders in contact through `count` pieces; held for a few steps while its contacts
  // are made again (the solver finds the new contacts of a body whose type changed only at the end
  // of the next step, so they begin in the step after).
  struct Touch {
    int count = 0;
    bool trigger = false;
    int heldSteps = 0;
  };
  static constexpr int kHeldSteps = 2;
  static Pair Key(Collider2D* a, Collider2D* b) { return std::less<Collider2D*>()(b, a) ? Pair(b, a) : Pair(a, b); }
  void MakeSolverWorld();
  void AgeHeldPairs();
  void WriteBack();
  template <class T>
  static bool ApplyListed(std::vector<T*>& listed, std::vector<T*>& applying);

  Scene& scene_;
  std::unique_ptr<b2World> world_;
  std::unique_ptr<Listener> listener_;
  b2Body* ground_ = nullptr;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  // Marked changed, waiting for the next flush; and the ones being applied.
  std::vector<Rigidbody2D*> changedBodies_, applyingBodies_;
  std::vector<Collider2D*> changedColliders_, applyingColliders_;
  int nextOrder_ = 0;
  bool writingBack_ = false;
  bool flushing_ = false;
  std::vector<Joint2D*> joints_;
  std::vector<Rigidbody*> bodies3d_;
  std::vector<Event> events_;
  std::unordered_map<Pair, Touch, PairHash> touching_;
  std::vector<Pair> held_;
  int remaking_ = 0;
  uint64_t steps_ = 0;
  bool stepping_ = false;
  std::vector<Rigidbody2D*> writeOrder_;
  std::vector<std::pair<int, Rigidbody2D*>> depthOrder_;
  bool dying_ = false;
};

}  // namespace engine
