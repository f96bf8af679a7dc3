// Physics components built from templates, cloned, switched off and on, and nested under a body.
#include <box2d/box2d.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "physics_fixture.h"
#include "platform/runtime/content.h"
#include "platform/runtime/template.h"
#include "platform/runtime/transform.h"

namespace physicstest {

class LifecycleTest : public testsupport::RuntimeTest {};

TEST_F(LifecycleTest, TemplateBuildsBodiesShapesAndJoints) {
  const char* text = R"({"name": "Bike", "tag": "Player", "position": {"x": 0, "y": 1, "z": 0}, "components": [
      {"type": "BoxCollider2D", "fields": {"size": {"x": 1.6, "y": 0.4}}},
      {"type": "Rigidbody2D", "fields": {"mass": 2, "constraints": "FreezeAll"}},
      {"type": "WheelJoint2D", "fields": {"connectedBody": "Wheel:Rigidbody2D", "anchor": {"x": 0.6, "y": -0.45},
                                          "useMotor": true, "motor": {"motorSpeed": -360, "maxMotorTorque": 30}}}],
    "children": [{"name": "Wheel", "position": {"x": 0.6, "y": -0.45, "z": 0}, "components": [
      {"type": "CircleCollider2D", "fields": {"radius": 0.3}}, {"type": "Rigidbody2D"}]}]})";
  std::string error;
  auto tmpl = Template::Parse(Json::parse(text), "Tests/Bike", error);
  ASSERT_TRUE(tmpl) << error;
  Box({0, -0.5f}, {20, 1}, RigidbodyType2D::Static, "Ground", false);
  GameObject* bike = Instantiate(*tmpl);
  Frames(1);
  auto* rb = bike->GetComponent<Rigidbody2D>();
  ASSERT_NE(rb->body(), nullptr);
  EXPECT_EQ(rb->constraints, RigidbodyConstraints2D::FreezeAll);
  EXPECT_EQ(bike->GetComponent<Collider2D>()->shapeCount(), 1);
  ASSERT_NE(bike->GetComponent<WheelJoint2D>()->joint(), nullptr);
  Frames(30);
  EXPECT_EQ(Pos(bike), Vector2(0, 1));  // frozen while the wheel spins
  rb->constraints = RigidbodyConstraints2D::None;
  Frames(120);
  EXPECT_GT(Pos(bike).x, 1.0f);  // released, it drives
}

TEST_F(LifecycleTest, ClonesOfAnInactiveTemplateGetTheirOwnBodies) {
  GameObject* proto = GameObject::Create("Stroke template");
  proto->SetActive(false);
  proto->AddComponent<PolygonCollider2D>()->SetPath(0, {{0, 0}, {1, 0}, {1, 0.2f}, {0, 0.2f}});
  proto->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
  Frames(1);
  EXPECT_EQ(proto->GetComponent<Rigidbody2D>()->body(), nullptr);
  GameObject* a = Instantiate(*proto);
  GameObject* b = Instantiate(*proto);
  a->SetActive(true);
  b->SetActive(true);
  b->transform().SetPosition({5, 0, 0});
  Frames(1);
  auto* ra = a->GetComponent<Rigidbody2D>();
  auto* rbb = b->GetComponent<Rigidbody2D>();
  ASSERT_NE(ra->body(), nullptr);
  ASSERT_NE(rbb->body(), nullptr);
  EXPECT_NE(ra->body(), rbb->body());
  EXPECT_EQ(ra->body()->GetType(), b2_kinematicBody);
  EXPECT_EQ(Physics2D::OverlapPoint({5.5f, 0.1f}), b->GetComponent<Collider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.1f}), a->GetComponent<Collider2D>());
}

TEST_F(LifecycleTest, HiddenObjectsAndDisabledCollidersTakeNoPart) {
  GameObject* ground = Box({0, 0}, {10, 1}, RigidbodyType2D::Static, "Ground", false);
  auto* col = ground->GetComponent<Collider2D>();
  col->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  col->SetEnabled(true);
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), col);
  GameObject* ball = Ball({0, 2}, 0.3f);
  ball->SetActive(false);
  Frames(30);
  EXPECT_EQ(Pos(ball), Vector2(0, 2));  // no steps while hidden
  ball->SetActive(true);
  Frames(90);
  EXPECT_NEAR(Pos(ball).y, 0.8f, 0.03f);
}

TEST_F(LifecycleTest, ChildCollidersRideOnTheirParentsBody) {
  GameObject* car = Box({0, 3}, {1, 0.5f}, RigidbodyType2D::Dynamic);
  GameObject* bumper = GameObject::Create("Bumper", &car->transform());
  bumper->transform().SetLocalPosition({1, 0, 0});
  bumper->AddComponent<BoxCollider2D>()->size = {0.5f, 0.5f};
  Frames(1);
  auto* rb = car->GetComponent<Rigidbody2D>();
  EXPECT_EQ(bumper->GetComponent<Collider2D>()->attachedRigidbody(), rb);
  EXPECT_EQ(rb->body()->GetFixtureList()->GetNext() != nullptr, true);  // both shapes on one body
  rb->gravityScale = 0;
  rb->SetVelocity({0, 0});
  rb->SetAngularVelocity(0);
  car->transform().SetPosition({10, 3, 0});
  EXPECT_EQ(Physics2D::OverlapPoint({11, 3}), bumper->GetComponent<Collider2D>());
  EXPECT_EQ(Physics2D::OverlapPoint({1, 3}), nullptr);
}

}  // namespace physicstest

namespace physicstest {

// A program that ends with scenes still alive: their objects go with the process's static objects,
// not through the runtime. Bodies in contact, a collider riding on its parent's body, a joint between
// two bodies, a shared material from content and a body kept across scene loads must all go without
// touching freed memory (the sanitizer build fails otherwise).
[[noreturn]] void ExitWithALiveScene() {
  Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
  Runtime::Get().Reset();
  Box({0, -0.5f}, {20, 1}, RigidbodyType2D::Static, "Ground");
  GameObject* chassis = Box({0, 0.6f}, {1.6f, 0.4f}, RigidbodyType2D::Dynamic);
  GameObject* fender = GameObject::Create("Fender", &chassis->transform());
  fender->transform().SetLocalPosition({0.7f, 0.2f, 0});
  fender->AddComponent<BoxCollider2D>()->size = {0.3f, 0.1f};
  GameObject* wheel = Ball({0.6f, 0.25f}, 0.25f);
  auto tyre = Resources::Load<PhysicsMaterial2D>("Levels/Parts/TyreMaterial");
  wheel->GetComponent<Collider2D>()->sharedMaterial = Asset<PhysicsMaterial2D>{tyre, "Levels/Parts/TyreMaterial"};
  auto* joint = chassis->AddComponent<WheelJoint2D>();
  joint->connectedBody = wheel->GetComponent<Rigidbody2D>();
  joint->anchor = {0.6f, -0.35f};
  DontDestroyOnLoad(Ball({5, 3}, 0.5f));
  Runtime::Get().StepFrames(30);
  bool built = tyre && joint->joint() && fender->GetComponent<Collider2D>()->shapeCount() == 1 && Pos(wheel).y < 0.3f;
  std::exit(built ? 0 : 2);  // 2: the scene was not what this test means it to be
}

TEST(PhysicsAtExit, ALiveSceneWithBodiesEndsCleanly) {
  // A fresh process for the child: a forked one would inherit the runtime's worker threads only in
  // name, and its exit would wait for them forever.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWithALiveScene(), ::testing::ExitedWithCode(0), "");
}

}  // namespace physicstest
