// Changes made after the world has settled reach the solver before the next step: settings,
// moves, layers, materials and scene moves of colliders that have been still for a while.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <memory>

#include "physics_fixture.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/scene.h"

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
