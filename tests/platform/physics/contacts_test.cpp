// Contact delivery: begin-contact only, once per pair of colliders, to both objects, after the step.
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/transform.h"

namespace physicstest {

ENGINE_DEFINE_COMPONENT(ContactLog, Component)

class ContactsTest : public testsupport::RuntimeTest {};

TEST_F(ContactsTest, FallingBoxHitsGroundOnceWithTagAndPoint) {
  GameObject* ground = Box({0, 0}, {10, 1}, RigidbodyType2D::Static, "Ground");
  GameObject* box = Box({0, 3}, {1, 1}, RigidbodyType2D::Dynamic, "Crate");
  auto* groundLog = ground->AddComponent<ContactLog>();
  auto* boxLog = box->AddComponent<ContactLog>();
  Frames(180);
  ASSERT_EQ(boxLog->collisions.size(), 1u);
  EXPECT_EQ(boxLog->collisions[0].tag, "Ground");
  EXPECT_EQ(boxLog->collisions[0].contacts, 1);
  EXPECT_NEAR(boxLog->collisions[0].point.y, 0.5f, 0.05f);
  ASSERT_EQ(groundLog->collisions.size(), 1u);
  EXPECT_EQ(groundLog->collisions[0].tag, "Crate");
  EXPECT_NEAR(Pos(box).y, 1.0f, 0.03f);  // resting on the ground's top
}

TEST_F(ContactsTest, ManyPiecesOfOneColliderGiveOneEvent) {
  // A concave ground made of several convex pieces, touched by one box across two of them.
  GameObject* ground = GameObject::Create("Ground");
  ground->tag = "Ground";
  auto* poly = ground->AddComponent<PolygonCollider2D>();
  poly->SetPath(0, {{-4, -1}, {4, -1}, {4, 0}, {0.2f, 0}, {0, -0.5f}, {-0.2f, 0}, {-4, 0}});
  GameObject* box = Box({0, 2}, {2, 0.5f}, RigidbodyType2D::Dynamic);
  auto* log = box->AddComponent<ContactLog>();
  Frames(120);
  EXPECT_GT(poly->shapeCount(), 1);
  EXPECT_EQ(log->collisions.size(), 1u);
}

// A stroke's collider is remade at every new point while something touches it: the pair keeps
// touching, so it is entered once. Leaving and coming back is a new enter.
TEST_F(ContactsTest, ColliderRemadeWhileTouchingIsEnteredOnce) {
  const struct Case {
    const char* name;
    bool trigger;  // the touching object is a trigger (the pen), else a crate resting on the stroke
    bool kinematic;  // the stroke's body; body-less otherwise
  } cases[] = {
      {"trigger on a kinematic stroke", true, true},
      {"trigger on a body-less stroke", true, false},
      {"crate on a kinematic stroke", false, true},
      {"crate on a body-less stroke", false, false},
  };
  // The first n centre points of a straight stroke 0.2 wide from x = -2, as an outline.
  auto band = [](int n) {
    std::vector<Vector2> out;
    for (int i = 0; i < n; i++) out.push_back({-2 + 0.1f * i, -0.1f});
    for (int i = n; i-- > 0;) out.push_back({-2 + 0.1f * i, 0.1f});
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Get().Reset();
    GameObject* stroke = GameObject::Create("Stroke");
    stroke->tag = "Line";
    if (c.kinematic) stroke->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
    auto* path = stroke->AddComponent<PolygonCollider2D>();
    path->SetPath(0, band(12));
    auto* strokeLog = stroke->AddComponent<ContactLog>();
    const Vector2 start = c.trigger ? Vector2(-1.5f, 0) : Vector2(-1.5f, 0.36f);
    GameObject* other = c.trigger ? Ball(start, 0.3f, "Pen") : Box(start, {1, 0.5f}, RigidbodyType2D::Dynamic, "Crate");
    auto* rb = other->GetComponent<Rigidbody2D>();
    if (c.trigger) {
      // Drifting as a pen does, so it never falls asleep.
      rb->gravityScale = 0;
      rb->SetVelocity({0.05f, 0});
      other->GetComponent<Collider2D>()->isTrigger = true;
    }
    auto* otherLog = other->AddComponent<ContactLog>();
    auto entered = [&](ContactLog* log) { return c.trigger ? log->triggers.size() : log->collisions.size(); };
    Frames(40);  // long enough for the pair to fall asleep
    for (int n = 13; n <= 41; n++) {
      path->SetPath(0, band(n));
      Frames(1);
    }
    Frames(10);
    EXPECT_EQ(entered(otherLog), 1u);
    EXPECT_EQ(entered(strokeLog), 1u);
    EXPECT_NEAR(Pos(other).y, start.y, 0.03f);  // still held (or not pulled) where it was
    other->transform().SetPosition(Vector3(start.x, 3, 0));
    Frames(5);
    other->transform().SetPosition(Vector3(start, 0));
    rb->SetVelocity({0, 0});
    Frames(10);
    EXPECT_EQ(entered(otherLog), 2u);
    EXPECT_EQ(entered(strokeLog), 2u);
  }
}

// A finished stroke is made static while the next one is drawn and dynamic again after: what lies
// on it keeps touching it and is not entered again.
TEST_F(ContactsTest, BodyTypeSwitchedWhileTouchingIsNotEnteredAgain) {
  Box({0, -0.5f}, {10, 1}, RigidbodyType2D::Static, "Ground", false);
  GameObject* stroke = Box({0, 0.25f}, {4, 0.5f}, RigidbodyType2D::Dynamic, "Line");
  GameObject* crate = Box({0, 1}, {1, 1}, RigidbodyType2D::Dynamic, "Crate");
  auto* log = crate->AddComponent<ContactLog>();
  Frames(30);
  ASSERT_EQ(log->collisions.size(), 1u);
  auto* rb = stroke->GetComponent<Rigidbody2D>();
  for (RigidbodyType2D type : {RigidbodyType2D::Static, RigidbodyType2D::Dynamic, RigidbodyType2D::Kinematic,
                               RigidbodyType2D::Dynamic}) {
    rb->bodyType = type;
    Frames(10);
  }
  EXPECT_EQ(log->collisions.size(), 1u);
  EXPECT_NEAR(Pos(crate).y, 1.0f, 0.03f);
}

TEST_F(ContactsTest, TriggerReportsEnteringObjectsByTag) {
  GameObject* zone = Box({0, 0}, {4, 1}, RigidbodyType2D::Static, "Zone", false);
  zone->GetComponent<BoxCollider2D>()->isTrigger = true;
  auto* zoneLog = zone->AddComponent<ContactLog>();
  GameObject* a = Ball({-1, 2}, 0.2f, "Player");
  GameObject* b = Ball({1, 3}, 0.2f, "Boom");
  GameObject* outside = Ball({5, 2}, 0.2f, "Line");
  auto* aLog = a->AddComponent<ContactLog>();
  (void)b;
  (void)outside;
  Frames(120);
  EXPECT_EQ(zoneLog->triggers, (std::vector<std::string>{"Player", "Boom"}));
  EXPECT_TRUE(zoneLog->collisions.empty());
  EXPECT_EQ(aLog->triggers, std::vector<std::string>{"Zone"});
  EXPECT_LT(Pos(a).y, -2.0f);  // fell through
}

TEST_F(ContactsTest, CallbacksMayHideAndDestroyObjects) {
  GameObject* ground = Box({0, 0}, {20, 1}, RigidbodyType2D::Static, "Ground");
  auto* groundLog = ground->AddComponent<ContactLog>();
  std::vector<GameObject*> boxes;
  for (int i = 0; i < 4; i++) boxes.push_back(Box({-6.0f + 3 * i, 1.2f}, {1, 1}, RigidbodyType2D::Dynamic));
  // The ground destroys what lands on it at once, hides the next, and destroys its own collider
  // on the third; the boxes themselves also react.
  int seen = 0;
  groundLog->onCollision = [&](const Collision2D& c) {
    seen++;
    if (seen == 1) DestroyImmediate(c.gameObject);
    else if (seen == 2) c.gameObject->SetActive(false);
    else if (seen == 3) Destroy(ground->GetComponent<BoxCollider2D>());
  };
  for (GameObject* b : boxes) {
    auto* l = b->AddComponent<ContactLog>();
    l->onCollision = [b](const Collision2D&) { Destroy(b->GetComponent<Rigidbody2D>()); };
  }
  Frames(60);
  EXPECT_GE(seen, 3);
  Frames(60);  // the world goes on without the removed parts
  SUCCEED();
}

TEST_F(ContactsTest, LayersThatIgnoreEachOtherPassThrough) {
  Physics2D::IgnoreLayerCollision(10, 11, true);
  GameObject* ground = Box({0, 0}, {10, 1}, RigidbodyType2D::Static);
  ground->layer = 10;
  GameObject* ghost = Box({-2, 2}, {1, 1}, RigidbodyType2D::Dynamic);
  ghost->layer = 11;
  GameObject* solid = Box({2, 2}, {1, 1}, RigidbodyType2D::Dynamic);
  solid->layer = 12;
  Frames(90);
  Physics2D::IgnoreLayerCollision(10, 11, false);
  EXPECT_LT(Pos(ghost).y, -1.0f);
  EXPECT_NEAR(Pos(solid).y, 1.0f, 0.03f);
}

}  // namespace physicstest
