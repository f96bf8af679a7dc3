// Changes made after the world has settled reach the solver before the next step: settings,
// moves, layers, materials and scene moves of colliders that have been still for a while.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>

#include "physics_fixture.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/transform.h"

namespace physicstest {

class ChangesTest : public testsupport::RuntimeTest {};

// A ball resting on a static ground piece without a body of its own.
struct Rest {
  GameObject* ground;
  GameObject* ball;
};
Rest Settle() {
  Rest r;
  r.ground = Box({0, 0}, {4, 1}, RigidbodyType2D::Static, "Ground", false);
  r.ball = Ball({0, 1}, 0.25f);
  Runtime::Get().StepFrames(120);
  return r;
}

TEST_F(ChangesTest, SettingsAssignedLaterReshapeTheCollider) {
  Rest r = Settle();
  ASSERT_NEAR(Pos(r.ball).y, 0.75f, 0.03f);
  auto* box = r.ground->GetComponent<BoxCollider2D>();
  // Wider: a point past the old edge is now inside.
  EXPECT_FALSE(Physics2D::OverlapPoint({2.5f, 0}));
  box->size = {6, 1};
  EXPECT_EQ(Physics2D::OverlapPoint({2.5f, 0}), box);
  // Moved down by its offset: the ball falls onto the new top.
  box->offset = {0, -1};
  Frames(120);
  EXPECT_NEAR(Pos(r.ball).y, -0.25f, 0.03f);
  // A trigger does not hold the ball.
  box->isTrigger = true;
  Frames(60);
  EXPECT_LT(Pos(r.ball).y, -1.0f);
  // A circle's radius, likewise.
  auto* circle = r.ball->GetComponent<CircleCollider2D>();
  circle->radius = 2.0f;
  Physics2D::OverlapPoint({0, 0});
  ASSERT_EQ(circle->shapes().size(), 1u);
  EXPECT_FLOAT_EQ(circle->shapes()[0].radius, 2.0f);
}

TEST_F(ChangesTest, MovingAStillGroundTakesItsShapeAlong) {
  Rest r = Settle();
  // The ground goes with its parent far to the side.
  GameObject* holder = GameObject::Create("Holder");
  r.ground->transform().SetParent(&holder->transform());
  Frames(10);
  ASSERT_NEAR(Pos(r.ball).y, 0.75f, 0.03f);
  holder->transform().SetPosition({20, 0, 0});
  EXPECT_EQ(Physics2D::OverlapPoint({20, 0}), r.ground->GetComponent<Collider2D>());
  EXPECT_FALSE(Physics2D::OverlapPoint({0, 0}));
  // Scale applies too.
  holder->transform().SetLocalScale({2, 1, 1});
  EXPECT_EQ(Physics2D::OverlapPoint({23.5f, 0}), r.ground->GetComponent<Collider2D>());
}

TEST_F(ChangesTest, LayerChangedAfterContactFiltersTheTouchingPair) {
  Physics2D::IgnoreLayerCollision(20, 21, true);
  Rest r = Settle();
  r.ball->layer = 20;
  Frames(30);
  ASSERT_NEAR(Pos(r.ball).y, 0.75f, 0.03f);
  // The pair already touches; only the ground's layer changes.
  r.ground->layer = 21;
  Frames(60);
  EXPECT_LT(Pos(r.ball).y, -1.0f);
  Physics2D::IgnoreLayerCollision(20, 21, false);
}

TEST_F(ChangesTest, MaterialChangesReachTheShapes) {
  Rest r = Settle();
  auto* ground = r.ground->GetComponent<Collider2D>();
  auto* ball = r.ball->GetComponent<Collider2D>();
  auto friction = [](Collider2D* c) {
    Physics2D::OverlapPoint({100, 100});  // applies what is pending
    return c->fixtures().at(0)->GetFriction();
  };
  EXPECT_FLOAT_EQ(friction(ground), PhysicsMaterial2D{}.friction);
  // The collider's own material, then a change of its values.
  auto ice = std::make_shared<PhysicsMaterial2D>();
  ice->friction = 0.05f;
  ground->sharedMaterial = Asset<PhysicsMaterial2D>{ice, ""};
  EXPECT_FLOAT_EQ(friction(ground), 0.05f);
  Frames(5);
  ice->friction = 0.9f;
  ice->bounciness = 0.5f;
  EXPECT_FLOAT_EQ(friction(ground), 0.9f);
  EXPECT_FLOAT_EQ(ground->fixtures().at(0)->GetRestitution(), 0.5f);
  // The body's material serves the colliders without one of their own.
  auto rubber = std::make_shared<PhysicsMaterial2D>();
  rubber->friction = 1.5f;
  r.ball->GetComponent<Rigidbody2D>()->sharedMaterial = Asset<PhysicsMaterial2D>{rubber, ""};
  Frames(1);
  EXPECT_FLOAT_EQ(friction(ball), 1.5f);
  rubber->friction = 0.7f;
  Frames(1);
  EXPECT_FLOAT_EQ(friction(ball), 0.7f);
  // Once the collider's material is gone, the default applies again.
  ground->sharedMaterial = Asset<PhysicsMaterial2D>{};
  ice.reset();
  EXPECT_FLOAT_EQ(friction(ground), PhysicsMaterial2D{}.friction);
}

TEST_F(ChangesTest, StillObjectKeptAcrossLoadsMovesToThePersistentWorld) {
  Rest r = Settle();
  DontDestroyOnLoad(r.ground);
  Frames(1);
  auto* ground = r.ground->GetComponent<Collider2D>();
  ASSERT_EQ(ground->shapeCount(), 1);
  EXPECT_EQ(ground->world(), SceneManager::PersistentScene().FindExtension<PhysicsWorld>());
  // Bodies of different scenes do not touch: the ball falls.
  Frames(60);
  EXPECT_LT(Pos(r.ball).y, -1.0f);
}

}  // namespace physicstest

namespace physicstest {

// A platform moved only through its transform, as a tween moves a piston, with a crate asleep on
// top: the crate rides up with a rising platform and follows a sinking one down, whatever body the
// platform has.
TEST_F(ChangesTest, PlatformMovedByItsTransformCarriesTheSleepingCrateOnTop) {
  enum class Host { None, Static, Kinematic };
  const struct Case {
    const char* name;
    Host host;
    float stepY;  // per frame
  } cases[] = {
      {"body-less, rising", Host::None, 0.02f},     {"body-less, sinking", Host::None, -0.02f},
      {"static, rising", Host::Static, 0.02f},      {"static, sinking", Host::Static, -0.02f},
      {"kinematic, rising", Host::Kinematic, 0.02f}, {"kinematic, sinking", Host::Kinematic, -0.02f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Get().Reset();
    GameObject* platform = Box({0, 0}, {4, 0.5f}, RigidbodyType2D::Static, "Piston", c.host != Host::None);
    if (c.host == Host::Kinematic) platform->GetComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
    GameObject* crate = Box({0, 0.76f}, {1, 1}, RigidbodyType2D::Dynamic, "Crate");
    auto* rb = crate->GetComponent<Rigidbody2D>();
    Frames(120);
    ASSERT_FALSE(rb->IsAwake());
    ASSERT_NEAR(Pos(crate).y, 0.75f, 0.02f);
    float y = 0, deepest = 0;
    for (int i = 0; i < 60; i++) {
      y += c.stepY;
      platform->transform().SetPosition({0, y, 0});
      Frames(1);
      deepest = std::min(deepest, Pos(crate).y - (y + 0.75f));
    }
    EXPECT_GT(deepest, -0.03f) << "pushed into the platform";
    Frames(30);
    // On top of the platform's new top, neither inside it nor left in the air.
    EXPECT_NEAR(Pos(crate).y, y + 0.75f, 0.03f);
  }
}

}  // namespace physicstest

namespace physicstest {

// A body's methods apply every change waiting in its world, its colliders' included, so what they
// report already follows a shape changed since the last step.
TEST_F(ChangesTest, BodyMethodsSeeShapeChangesAtOnce) {
  const struct Case {
    const char* name;
    std::function<void(GameObject*)> change;
    Vector2 centre;
  } cases[] = {
      {"offset", [](GameObject* go) { go->GetComponent<BoxCollider2D>()->offset = {1, 0}; }, {1, 0}},
      {"scale",
       [](GameObject* go) {
         go->GetComponent<BoxCollider2D>()->offset = {1, 0};
         go->transform().SetLocalScale({2, 1, 1});
       },
       {2, 0}},
      {"collider added on a child",
       [](GameObject* go) {
         GameObject* child = GameObject::Create("Bumper", &go->transform());
         child->transform().SetLocalPosition({2, 0, 0});
         child->AddComponent<BoxCollider2D>();
       },
       {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Get().Reset();
    GameObject* go = Box({0, 0}, {1, 1}, RigidbodyType2D::Dynamic);
    auto* rb = go->GetComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    rb->useAutoMass = true;
    Frames(1);
    ASSERT_EQ(rb->centerOfMass(), Vector2(0, 0));
    c.change(go);
    Vector2 got = rb->centerOfMass();
    EXPECT_NEAR(got.x, c.centre.x, 1e-5f);
    EXPECT_NEAR(got.y, c.centre.y, 1e-5f);
  }
}

}  // namespace physicstest
