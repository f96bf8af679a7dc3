// Contact delivery: begin-contact only, once per pair of colliders, to both objects, after the step.
#include <box2d/box2d.h>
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

// A stroke's path grows point by point, every width changing a little as it grows, so every piece
// changes: those still there keep their solver shapes and take the new geometry in place, and only
// the new ones are made. What the solver holds, what queries find and what touching objects are told
// is what making every shape anew (forced here by swapping between two materials of equal values)
// gives. The stroke runs straight first, where its merged pieces shift along it at every point.
TEST_F(ContactsTest, ShapesKeptWhileAPathGrowsMatchShapesMadeAnew) {
  struct Run {
    std::vector<std::string> events;
    // Per step, per piece: the solver's vertices, normals and centroid.
    std::vector<std::vector<std::vector<b2Vec2>>> solverShapes;
    std::vector<std::string> found;  // per step: which points between centre points a query finds
    float mass = 0, inertia = 0;
    Vector2 centre{0, 0};
  };
  auto centreLine = [](int n) {
    std::vector<Vector2> c;
    for (int i = 0; i < n; i++) c.push_back({-3 + 0.1f * i, i < 45 ? 0.0f : 0.12f * std::sin(0.35f * (i - 45))});
    return c;
  };
  auto run = [&](bool anew, bool kinematic) {
    Runtime::Get().Reset();
    Run out;
    auto same = std::make_shared<PhysicsMaterial2D>(0.6f, 0.1f);
    auto twin = std::make_shared<PhysicsMaterial2D>(0.6f, 0.1f);
    GameObject* stroke = GameObject::Create("Stroke");
    stroke->tag = "Line";
    stroke->layer = 9;
    auto* body = kinematic ? stroke->AddComponent<Rigidbody2D>() : nullptr;
    if (body) body->bodyType = RigidbodyType2D::Kinematic;
    auto* path = stroke->AddComponent<PolygonCollider2D>();
    path->sharedMaterial = Asset<PhysicsMaterial2D>{same, ""};
    path->SetPath(0, BandOutline(centreLine(14), 0.2f, 0.16f));
    auto* strokeLog = stroke->AddComponent<ContactLog>();
    GameObject* crate = Box({-2.2f, 0.3f}, {0.3f, 0.3f}, RigidbodyType2D::Dynamic, "Crate");
    GameObject* pen = Ball({0.4f, 0.05f}, 0.15f, "Pen");
    pen->GetComponent<Rigidbody2D>()->gravityScale = 0;
    pen->GetComponent<Collider2D>()->isTrigger = true;
    int step = 0, points = 14;
    size_t hits = 0, triggers = 0;
    auto record = [&] {
      for (; hits < strokeLog->collisions.size(); hits++)
        out.events.push_back(std::to_string(step) + " hit " + strokeLog->collisions[hits].tag);
      for (; triggers < strokeLog->triggers.size(); triggers++)
        out.events.push_back(std::to_string(step) + " trigger " + strokeLog->triggers[triggers]);
      std::vector<std::vector<b2Vec2>> shapes;
      for (b2Fixture* f : path->fixtures()) {
        auto* poly = static_cast<b2PolygonShape*>(f->GetShape());
        shapes.emplace_back(poly->m_vertices, poly->m_vertices + poly->m_count);
        shapes.back().insert(shapes.back().end(), poly->m_normals, poly->m_normals + poly->m_count);
        shapes.back().push_back(poly->m_centroid);
      }
      out.solverShapes.push_back(std::move(shapes));
      std::string found;
      const auto c = centreLine(points);
      for (size_t i = 0; i + 1 < c.size(); i++)
        found += Physics2D::OverlapPoint((c[i] + c[i + 1]) * 0.5f, 1 << 9) == path ? '1' : '0';
      out.found.push_back(found);
    };
    for (; step < 40; step++) {  // the crate settles on the stroke
      Frames(1);
      record();
    }
    for (; points < 60; step++) {
      points++;
      if (anew) path->sharedMaterial = Asset<PhysicsMaterial2D>{points % 2 ? twin : same, ""};
      std::vector<b2Fixture*> before = path->fixtures();
      path->SetPath(0, BandOutline(centreLine(points), 0.2f, 0.16f));
      Frames(1);
      record();
      if (!anew) {
        // The older pieces, at the back of the list, are the same solver shapes as before.
        const auto& now = path->fixtures();
        size_t same = 0, paired = std::min(before.size(), now.size());
        while (same < paired && now[now.size() - 1 - same] == before[before.size() - 1 - same]) same++;
        EXPECT_EQ(same, paired) << "point " << points;
      }
    }
    // The stroke away from under the crate for one step and back: as when shapes are made anew, the
    // pair parts only when it stays apart for a few steps.
    const auto full = BandOutline(centreLine(60), 0.2f, 0.16f);
    auto lowered = full;
    for (Vector2& v : lowered) v.y -= 0.6f;
    for (bool away : {true, false}) {
      if (anew) path->sharedMaterial = Asset<PhysicsMaterial2D>{step % 2 ? twin : same, ""};
      path->SetPath(0, away ? lowered : full);
      Frames(1);
      record();
      step++;
    }
    // Lifted off and put back: a new enter.
    crate->transform().SetPosition(Vector3(-2.2f, 3, 0));
    Frames(5);
    crate->transform().SetPosition(Vector3(-2.2f, 0.3f, 0));
    crate->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
    for (int i = 0; i < 20; i++, step++) {
      Frames(1);
      record();
    }
    if (body) {
      body->useAutoMass = true;
      body->bodyType = RigidbodyType2D::Dynamic;
      out.mass = body->mass;
      out.centre = body->centerOfMass();
      out.inertia = body->body()->GetInertia();
    }
    return out;
  };
  for (bool kinematic : {true, false}) {
    SCOPED_TRACE(kinematic ? "a kinematic stroke" : "a body-less stroke");
    Run kept = run(false, kinematic), remade = run(true, kinematic);
    EXPECT_EQ(kept.events, remade.events);
    std::vector<std::string> kinds;
    for (const auto& e : kept.events) kinds.push_back(e.substr(e.find(' ') + 1));
    EXPECT_EQ(kinds, (std::vector<std::string>{"hit Crate", "trigger Pen", "hit Crate"})) << "each pair entered once";
    EXPECT_EQ(kept.found, remade.found);
    EXPECT_EQ(kept.found.back(), std::string(59, '1'));
    ASSERT_EQ(kept.solverShapes.size(), remade.solverShapes.size());
    for (size_t i = 0; i < kept.solverShapes.size(); i++) {
      ASSERT_EQ(kept.solverShapes[i].size(), remade.solverShapes[i].size()) << "step " << i;
      for (size_t k = 0; k < kept.solverShapes[i].size(); k++) {
        const auto& a = kept.solverShapes[i][k];
        const auto& b = remade.solverShapes[i][k];
        ASSERT_EQ(a.size(), b.size()) << "step " << i << ", piece " << k;
        for (size_t v = 0; v < a.size(); v++) ASSERT_TRUE(a[v] == b[v]) << "step " << i << ", piece " << k;
      }
    }
    EXPECT_EQ(kept.mass, remade.mass);
    EXPECT_EQ(kept.centre, remade.centre);
    EXPECT_FLOAT_EQ(kept.inertia, remade.inertia);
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
