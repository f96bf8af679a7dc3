// Bodies: constraints, type switches, transform synchronisation, scenes, the 3D ragdoll body, bad input.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "physics_fixture.h"
#include "platform/physics/decompose.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/target_joint2d.h"
#include "platform/runtime/log.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"
#include "support/deep_json.h"

namespace physicstest {

class BodiesTest : public testsupport::RuntimeTest {};

TEST_F(BodiesTest, FrozenBodyHoldsExactlyWhilePushedAndFallsWhenReleased) {
  GameObject* wall = Box({0, 2}, {1, 1}, RigidbodyType2D::Dynamic);
  auto* rb = wall->GetComponent<Rigidbody2D>();
  rb->constraints = RigidbodyConstraints2D::FreezeAll;
  auto* wallLog = wall->AddComponent<ContactLog>();
  GameObject* pusher = Box({-2, 2}, {1, 1}, RigidbodyType2D::Dynamic);
  auto* prb = pusher->GetComponent<Rigidbody2D>();
  prb->gravityScale = 0;
  const Vector3 start = wall->transform().position();
  const Quaternion startRot = wall->transform().rotation();
  for (int i = 0; i < 120; i++) {
    prb->AddForce({40, 0});
    Frames(1);
    ASSERT_EQ(wall->transform().position(), start) << "frame " << i;
  }
  EXPECT_EQ(wall->transform().rotation(), startRot);
  EXPECT_EQ(wallLog->collisions.size(), 1u);      // the contact is kept, reported once
  EXPECT_NEAR(Pos(pusher).x, -1.0f, 0.05f);        // held against the frozen body
  rb->constraints = RigidbodyConstraints2D::None;
  Frames(60);
  EXPECT_LT(Pos(wall).y, 0.0f);
}

TEST_F(BodiesTest, FreezeFollowsTransformMovesWhileFrozen) {
  GameObject* bike = Box({0, 0}, {1, 0.5f}, RigidbodyType2D::Dynamic);
  bike->GetComponent<Rigidbody2D>()->constraints = RigidbodyConstraints2D::FreezeAll;
  Frames(2);
  bike->transform().SetPosition({3, 4.03f, 0});
  Frames(30);
  EXPECT_EQ(bike->transform().position(), Vector3(3, 4.03f, 0));
}

TEST_F(BodiesTest, StaticAndBackRestoresVelocitiesAndMass) {
  GameObject* go = Box({0, 5}, {1, 1}, RigidbodyType2D::Dynamic);
  go->GetComponent<Rigidbody2D>()->gravityScale = 0;
  auto* rb = go->GetComponent<Rigidbody2D>();
  rb->mass = 3;
  rb->SetVelocity({2, -1});
  rb->SetAngularVelocity(90);
  Frames(3);
  const Vector2 v = rb->velocity();
  const float w = rb->angularVelocity();
  rb->bodyType = RigidbodyType2D::Static;
  const Vector3 frozenAt = go->transform().position();
  Frames(10);
  EXPECT_EQ(go->transform().position(), frozenAt);
  EXPECT_EQ(rb->velocity(), Vector2(0, 0));
  rb->bodyType = RigidbodyType2D::Dynamic;
  rb->SetVelocity(v);
  rb->SetAngularVelocity(w);
  EXPECT_EQ(rb->velocity(), v);
  EXPECT_FLOAT_EQ(rb->angularVelocity(), w);
  EXPECT_FLOAT_EQ(rb->body()->GetMass(), 3.0f);
  Frames(60);
  EXPECT_NEAR(Pos(go).x, frozenAt.x + v.x, 0.01f);
  EXPECT_NEAR(Pos(go).y, frozenAt.y + v.y, 0.01f);
}

TEST_F(BodiesTest, MassAndCentreOfMass) {
  GameObject* go = Box({0, 0}, {2, 1}, RigidbodyType2D::Dynamic);
  auto* rb = go->GetComponent<Rigidbody2D>();
  rb->useAutoMass = true;
  EXPECT_FLOAT_EQ(rb->centerOfMass().x, 0.0f);
  EXPECT_FLOAT_EQ(rb->mass, 2.0f);  // area at density 1
  rb->useAutoMass = false;
  rb->mass = 5;
  rb->SetCenterOfMass({0.5f, 0});
  EXPECT_FLOAT_EQ(rb->body()->GetMass(), 5.0f);
  EXPECT_EQ(rb->centerOfMass(), Vector2(0.5f, 0));
  // A far, tiny body keeps a valid inertia (the solver stops on one that is not positive).
  GameObject* far = Box({0, 0}, {0.01f, 0.01f}, RigidbodyType2D::Dynamic);
  far->GetComponent<Rigidbody2D>()->mass = 0.001f;
  far->GetComponent<Rigidbody2D>()->SetCenterOfMass({300, 200});
  Frames(2);
}

// A long zig-zag stroke finished as the drawing finishes one: drawn far from the origin, its centre
// of mass set, then shrunk by 2 % toward the origin, which leaves the set centre about a unit away
// from the shapes' own centroid. The solver must turn it about the set centre with the inertia
// about that centre.
TEST_F(BodiesTest, InertiaIsAboutTheCentreOfMassThatWasSet) {
  std::vector<Vector2> centre;
  for (int i = 0; i <= 120; i++) {
    float x = 0.1f * i, phase = std::fmod(x, 4.0f);
    centre.push_back({40 + x, phase < 2 ? 0.75f * phase : 0.75f * (4 - phase)});
  }
  // A band 0.3 wide around the centre line: one edge out, the other back.
  std::vector<Vector2> left, right;
  for (size_t i = 0; i < centre.size(); i++) {
    Vector2 d = glm::normalize(centre[std::min(i + 1, centre.size() - 1)] - centre[std::min(i, centre.size() - 2)]);
    Vector2 n(d.y * 0.15f, -d.x * 0.15f);
    right.push_back(centre[i] + n);
    left.push_back(centre[i] - n);
  }
  std::vector<Vector2> outline(right.begin(), right.end());
  outline.insert(outline.end(), left.rbegin(), left.rend());
  Vector2 mean(0, 0);
  for (Vector2 c : centre) mean += c / static_cast<float>(centre.size());
  const float scale = 0.98f, mass = 5;
  // Area, centroid and second moment about p of the outline as the body holds it (exact for a simple polygon).
  auto moments = [&](Vector2 p, double& area, Vector2& centroid, double& second) {
    area = second = 0;
    double cx = 0, cy = 0;
    for (size_t i = 0; i < outline.size(); i++) {
      Vector2 a = outline[i] * scale - p, b = outline[(i + 1) % outline.size()] * scale - p;
      double cr = double(a.x) * b.y - double(b.x) * a.y;
      area += cr / 2;
      cx += cr * (a.x + b.x) / 6;
      cy += cr * (a.y + b.y) / 6;
      second += cr * (double(a.x) * a.x + double(a.x) * b.x + double(b.x) * b.x + double(a.y) * a.y +
                      double(a.y) * b.y + double(b.y) * b.y) / 12;
    }
    centroid = p + Vector2(cx / area, cy / area);
  };
  double area, second;
  Vector2 centroid;
  moments({0, 0}, area, centroid, second);
  ASSERT_TRUE(decompose::IsSimple(outline));
  ASSERT_GT(glm::length(mean - centroid), 0.8f);
  for (bool custom : {true, false}) {
    SCOPED_TRACE(custom ? "centre set" : "automatic centre");
    Runtime::Get().Reset();
    GameObject* stroke = GameObject::Create("Stroke");
    auto* rb = stroke->AddComponent<Rigidbody2D>();
    rb->bodyType = RigidbodyType2D::Kinematic;
    stroke->AddComponent<PolygonCollider2D>()->SetPath(0, outline);
    Frames(1);
    if (custom) rb->SetCenterOfMass(mean);
    rb->mass = mass;
    rb->bodyType = RigidbodyType2D::Dynamic;
    stroke->transform().SetLocalScale(Vector3(scale));
    const Vector2 c = custom ? mean : centroid;
    EXPECT_NEAR(glm::length(rb->centerOfMass() - c), 0.0f, 1e-3f);
    double a2, aboutC;
    Vector2 unused;
    moments(c, a2, unused, aboutC);
    const b2Body* body = rb->body();
    b2Vec2 lc = body->GetLocalCenter();
    double solver = body->GetInertia() - double(body->GetMass()) * (double(lc.x) * lc.x + double(lc.y) * lc.y);
    EXPECT_NEAR(solver / (mass * aboutC / a2), 1.0, 0.005);
  }
}

TEST_F(BodiesTest, PoseWritesBackXYAndZRotationKeepingZ) {
  GameObject* go = Box({0, 0}, {1, 1}, RigidbodyType2D::Dynamic);
  go->transform().SetPosition({1, 2, -0.5f});
  auto* rb = go->GetComponent<Rigidbody2D>();
  rb->gravityScale = 0;
  rb->SetVelocity({1, 0});
  rb->SetAngularVelocity(45);
  Frames(60);
  Vector3 p = go->transform().position();
  EXPECT_NEAR(p.x, 2.0f, 1e-3f);
  EXPECT_FLOAT_EQ(p.y, 2.0f);
  EXPECT_FLOAT_EQ(p.z, -0.5f);
  EXPECT_NEAR(go->transform().eulerAngles().z, 45.0f, 0.05f);
  // Setting the transform moves the body.
  go->transform().SetPosition({-5, 7, -0.5f});
  Frames(1);
  EXPECT_NEAR(rb->position().x, -4.983f, 1e-3f);
  EXPECT_NEAR(rb->position().y, 7.0f, 1e-4f);
}

TEST_F(BodiesTest, ChildBodiesOfAMovingParentKeepTheirOwnMotion) {
  GameObject* car = Box({0, 0}, {2, 0.5f}, RigidbodyType2D::Dynamic);
  GameObject* wheel = Ball({0, -1}, 0.3f);
  wheel->transform().SetParent(&car->transform());
  car->GetComponent<Rigidbody2D>()->gravityScale = 0;
  car->GetComponent<Rigidbody2D>()->SetVelocity({3, 0});
  wheel->GetComponent<Rigidbody2D>()->gravityScale = 0;
  Frames(60);
  EXPECT_NEAR(Pos(car).x, 3.0f, 1e-3f);
  EXPECT_NEAR(Pos(wheel).x, 0.0f, 1e-4f);  // not dragged along by its parent's writes
}

TEST_F(BodiesTest, SpinningChildBodyMovesAsIfFreeAndStaticChildIsCarried) {
  // The same spinning wheel under a spinning, moving car and on its own: the solver has the same
  // poses, bit for bit.
  auto run = [](bool parented) {
    Runtime::Get().Reset();
    GameObject* car = Box({0, 0}, {2, 0.5f}, RigidbodyType2D::Dynamic);
    GameObject* wheel = Ball({0, -1}, 0.3f);
    GameObject* post = Box({0, 2}, {0.2f, 0.2f}, RigidbodyType2D::Static);
    post->transform().SetParent(&car->transform());
    if (parented) wheel->transform().SetParent(&car->transform());
    for (auto [go, v, w] : {std::tuple{car, Vector2(3, 0), -45.0f}, std::tuple{wheel, Vector2(0.5f, 0.25f), 77.0f}}) {
      auto* rb = go->GetComponent<Rigidbody2D>();
      rb->gravityScale = 0;
      rb->SetVelocity(v);
      rb->SetAngularVelocity(w);
    }
    Frames(60);
    // The static post is carried with the car.
    EXPECT_EQ(Physics2D::OverlapPoint(Vector2(post->transform().position())), post->GetComponent<Collider2D>());
    auto* rb = wheel->GetComponent<Rigidbody2D>();
    return std::tuple(rb->position(), rb->rotation(), Pos(wheel));
  };
  auto [freeAt, freeAngle, freePos] = run(false);
  auto [childAt, childAngle, childPos] = run(true);
  EXPECT_EQ(childAt, freeAt);
  EXPECT_EQ(childAngle, freeAngle);
  // Its transform, held relative to the car, reads back the same pose up to rounding.
  EXPECT_NEAR(glm::length(childPos - freePos), 0.0f, 1e-5f);
}

TEST_F(BodiesTest, ShapesFollowScale) {
  GameObject* go = Box({0, 0}, {1, 1}, RigidbodyType2D::Static, "Untagged", false);
  go->transform().SetLocalScale({3, 1, 1});
  EXPECT_TRUE(Physics2D::OverlapPoint({1.4f, 0}));
  EXPECT_FALSE(Physics2D::OverlapPoint({1.4f, 0.6f}));
  GameObject* c = GameObject::Create("Circle");
  c->transform().SetPosition({10, 0, 0});
  c->transform().SetLocalScale({1, 2, 1});
  c->AddComponent<CircleCollider2D>()->radius = 0.5f;
  EXPECT_TRUE(Physics2D::OverlapPoint({10.9f, 0}));  // the larger of x and y
  go->transform().SetLocalScale({1, 1, 1});
  EXPECT_FALSE(Physics2D::OverlapPoint({1.4f, 0}));
}

TEST_F(BodiesTest, KeptAcrossSceneChangeGoesOnFalling) {
  GameObject* go = Ball({0, 10}, 0.5f);
  Frames(30);
  Vector2 v = go->GetComponent<Rigidbody2D>()->velocity();
  DontDestroyOnLoad(go);
  SceneManager::NewEmptyScene("Next");
  Frames(1);
  auto* rb = go->GetComponent<Rigidbody2D>();
  ASSERT_NE(rb->body(), nullptr);
  EXPECT_EQ(rb->world(), SceneManager::PersistentScene().FindExtension<PhysicsWorld>());
  EXPECT_NEAR(rb->velocity().y, v.y - 9.81f / 60, 1e-3f);
  EXPECT_EQ(Physics2D::OverlapPoint(Pos(go)), go->GetComponent<CircleCollider2D>());
}

TEST_F(BodiesTest, TargetJointPullsTowardTarget) {
  GameObject* pen = Ball({0, 0}, 0.1f);
  pen->GetComponent<Rigidbody2D>()->gravityScale = 0;
  auto* joint = pen->AddComponent<TargetJoint2D>();
  Frames(1);
  EXPECT_EQ(joint->target, Vector2(0, 0));  // configured from the anchor
  joint->SetTarget({2, 1});
  Frames(120);
  EXPECT_NEAR(Pos(pen).x, 2.0f, 0.02f);
  EXPECT_NEAR(Pos(pen).y, 1.0f, 0.02f);
  // Made again with no target given meanwhile: configured from the anchor where the pen now is.
  pen->SetActive(false);
  pen->transform().SetPosition({-3, 4, 0});
  Frames(1);
  pen->SetActive(true);
  Frames(30);
  EXPECT_EQ(joint->target, Vector2(-3, 4));
  EXPECT_NEAR(Pos(pen).x, -3.0f, 0.02f);
}

// A target given while there is no solver joint is the one the joint pulls toward once made; only
// a joint made without a target given since takes the anchor's position.
TEST_F(BodiesTest, TargetGivenBeforeTheJointIsMadeIsKept) {
  const struct Case {
    const char* name;
    bool hideFirst;      // made, hidden, then shown again in the frame of the target
    bool targetFirst;    // the target is given before the pen is shown
    bool asField;        // assigned to `target` instead of SetTarget
  } cases[] = {
      {"added and given a target in one frame", false, false, false},
      {"added and given a target by field", false, false, true},
      {"shown again, then given a target", true, false, false},
      {"given a target, then shown again", true, true, false},
      {"given a target by field, then shown again", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Runtime::Get().Reset();
    GameObject* pen = Ball({0, 0}, 0.1f);
    pen->GetComponent<Rigidbody2D>()->gravityScale = 0;
    auto* joint = pen->AddComponent<TargetJoint2D>();
    auto give = [&] {
      if (c.asField) joint->target = {2, 1};
      else joint->SetTarget({2, 1});
    };
    if (c.hideFirst) {
      Frames(1);
      ASSERT_NE(joint->joint(), nullptr);
      pen->SetActive(false);
      Frames(2);
      if (c.targetFirst) give();
      pen->SetActive(true);
      if (!c.targetFirst) give();
    } else {
      give();
    }
    Frames(120);
    EXPECT_EQ(joint->target, Vector2(2, 1));
    EXPECT_NEAR(Pos(pen).x, 2.0f, 0.02f);
    EXPECT_NEAR(Pos(pen).y, 1.0f, 0.02f);
  }
}

TEST_F(BodiesTest, RagdollBodyTakesAForceForOneStep) {
  GameObject* go = GameObject::Create("Rider");
  auto* rb = go->AddComponent<Rigidbody>();
  rb->mass = 50;
  rb->AddForce({0, 2000, 0});
  Frames(1);
  const float dt = Time::fixedDeltaTime();
  EXPECT_NEAR(rb->velocity().y, (2000.0f / 50 - 9.81f) * dt, 1e-4f);
  Frames(1);
  EXPECT_NEAR(rb->velocity().y, (2000.0f / 50 - 9.81f) * dt - 9.81f * dt, 1e-4f);
  EXPECT_GT(go->transform().position().y, 0.0f);
}

TEST_F(BodiesTest, BadInputIsLoggedAndIgnored) {
  LogCapture log;
  const float nan = NAN, inf = INFINITY;
  GameObject* ground = Box({0, -1}, {10, 1}, RigidbodyType2D::Static);
  (void)ground;
  GameObject* a = Box({0, 1}, {1, 1}, RigidbodyType2D::Dynamic);
  a->transform().SetPosition({nan, 0, 0});
  GameObject* b = Box({2, 1}, {inf, 1}, RigidbodyType2D::Dynamic);
  GameObject* c = Box({4, 1}, {0, 0}, RigidbodyType2D::Dynamic);
  GameObject* d = Ball({6, 1}, 0);
  GameObject* e = GameObject::Create("Poly");
  e->AddComponent<PolygonCollider2D>()->SetPath(0, {{0, 0}, {1, nan}, {1, 1}});
  GameObject* f = GameObject::Create("Line");
  f->AddComponent<PolygonCollider2D>()->SetPath(0, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
  a->GetComponent<Rigidbody2D>()->SetVelocity({nan, 1});
  a->GetComponent<Rigidbody2D>()->AddForce({0, inf});
  a->GetComponent<Rigidbody2D>()->mass = -2;
  // A wheel whose wheel is destroyed.
  GameObject* chassis = Box({8, 1}, {1, 0.3f}, RigidbodyType2D::Dynamic);
  GameObject* wheel = Ball({8, 0.6f}, 0.2f);
  auto* wj = chassis->AddComponent<WheelJoint2D>();
  wj->connectedBody = wheel->GetComponent<Rigidbody2D>();
  wj->suspension.frequency = nan;
  Frames(2);
  ASSERT_NE(wj->joint(), nullptr);
  Destroy(wheel);
  Frames(2);
  EXPECT_EQ(wj->joint(), nullptr);
  EXPECT_FALSE(Physics2D::Raycast({nan, 0}, {1, 0}));
  EXPECT_EQ(Physics2D::OverlapBox({0, 0}, {inf, 1}, 0), nullptr);
  Frames(60);
  for (GameObject* go : {a, b, c, d})
    EXPECT_TRUE(std::isfinite(go->GetComponent<Rigidbody2D>()->position().x)) << go->name;
  EXPECT_EQ(b->GetComponent<Collider2D>()->shapeCount(), 0);
  EXPECT_EQ(c->GetComponent<Collider2D>()->shapeCount(), 0);
  EXPECT_EQ(d->GetComponent<Collider2D>()->shapeCount(), 0);
  EXPECT_EQ(e->GetComponent<Collider2D>()->shapeCount(), 0);
  EXPECT_EQ(f->GetComponent<Collider2D>()->shapeCount(), 0);
  for (const char* part : {"pose that is not finite", "size (inf, 1)", "size (0, 0)", "radius 0", "not finite",
                           "encloses no area", "velocity must be finite", "force must be finite",
                           "mass must be a number from", "connected body has been destroyed"})
    EXPECT_TRUE(log.Contains(part)) << part;
}

TEST_F(BodiesTest, BodyThatLeavesTheWorldStopsUntilMovedBack) {
  LogCapture log;
  GameObject* ball = Ball({0, -4999}, 0.2f);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetVelocity({0, -100});
  Frames(30);
  EXPECT_TRUE(log.Contains("left the world"));
  const Vector3 at = ball->transform().position();
  Frames(30);
  EXPECT_EQ(ball->transform().position(), at);
  ball->transform().SetPosition({0, 10, 0});
  rb->SetVelocity({0, 0});
  Frames(30);
  EXPECT_LT(Pos(ball).y, 10.0f);  // simulated again
  EXPECT_GT(Pos(ball).y, 0.0f);
}

class SettingsFileTest : public testsupport::RuntimeTest {
 protected:
  void TearDown() override {
    Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
    Physics2D::ReloadSettings();
    testsupport::RuntimeTest::TearDown();
  }
  void Load(const std::string& text) {
    auto dir = std::filesystem::temp_directory_path() / "inkbike_physics_settings";
    std::filesystem::create_directories(dir / "Configuration");
    std::ofstream(dir / "Configuration" / "Physics2D.json") << text;
    Resources::SetContentRoot(dir);
    Physics2D::ReloadSettings();
  }
};

TEST_F(SettingsFileTest, ReadsTheMatrixAndGravity) {
  Load(R"({"gravity": {"x": 1, "y": -5}, "ignoreLayerPairs": [[8, 9], [3, 3], [40, 1], "x"]})");
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(8, 9));
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(3, 3));
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 8));
  EXPECT_EQ(Physics2D::GetLayerCollisionMask(8), ~(1u << 9));
  EXPECT_EQ(Physics2D::gravity(), Vector2(1, -5));
}

TEST_F(SettingsFileTest, MalformedFileGivesDefaults) {
  for (const std::string& text : {std::string("{not json"), R"({"gravity":)" + testsupport::NestedArrays() + "}"}) {
    LogCapture log;
    Load(text);
    EXPECT_TRUE(log.Contains("Physics2D.json\" is not a JSON object"));
    EXPECT_EQ(Physics2D::gravity(), Vector2(0, -9.81f));
    EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 9));
  }
}

TEST(PhysicsSettings, ShippedFileLoadsCleanly) {
  Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
  LogCapture log;
  Physics2D::ReloadSettings();
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
  EXPECT_EQ(Physics2D::gravity(), Vector2(0, -9.81f));
}

}  // namespace physicstest
