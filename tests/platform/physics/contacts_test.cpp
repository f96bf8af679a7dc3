// Contact delivery: begin-contact only, once per pair of colliders, to both objects, after the step.
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/log.h"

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
