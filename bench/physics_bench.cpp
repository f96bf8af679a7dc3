// One fixed step of a level-like scene through our physics layer and through the solver directly,
// and the decomposition of a long stroke outline.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>

#include "platform/physics/box_collider2d.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/decompose.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/polygon_collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/wheel_joint2d.h"
#include "platform/runtime/content.h"
#include "platform/runtime/runtime.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kStepsPerScene = 600;  // the scene is built again before the vehicle leaves the ground

// The outline of a wavy stroke with `points` outline points (half of them centre points).
std::vector<Vector2> StrokeOutline(int points, Vector2 start, float length) {
  int n = points / 2;
  std::vector<Vector2> c(n);
  for (int i = 0; i < n; i++) {
    float x = length * i / (n - 1);
    c[i] = start + Vector2(x, 0.3f * std::sin(x * 1.7f));
  }
  std::vector<Vector2> left(n), right(n);
  Vector2 nrm(0, 1);
  for (int i = 0; i < n; i++) {
    if (i + 1 < n) {
      Vector2 d = glm::normalize(c[i + 1] - c[i]);
      nrm = Vector2(d.y, -d.x);
    }
    float h = i + 1 < n ? (0.3f + (0.1f - 0.3f) * i / n) * 0.5f : 0.05f;
    right[i] = c[i] + nrm * h;
    left[i] = c[i] - nrm * h;
  }
  std::vector<Vector2> out;
  for (int i = n; i-- > 0;) out.push_back(left[i]);
  for (int i = 0; i < n; i++) out.push_back(right[i]);
  return out;
}

struct Layout {
  std::vector<Vector2> ground;  // centres of 1 x 0.5 pieces
  std::vector<Vector2> stroke = StrokeOutline(400, {30, 0.6f}, 12);
  Vector2 chassis{2, 1.2f};
  Vector2 wheelOffset[2] = {{0.6f, -0.45f}, {-0.6f, -0.45f}};
  Layout() {
    for (int i = 0; i < 200; i++) ground.push_back({i * 1.0f, -0.25f + 0.15f * std::sin(i * 0.3f)});
  }
};

PhysicsWorld* BuildOurs(const Layout& l) {
  Runtime::Get().Reset();
  for (Vector2 g : l.ground) {
    GameObject* go = GameObject::Create("Ground");
    go->transform().SetPosition(Vector3(g, 0));
    go->AddComponent<BoxCollider2D>()->size = {1, 0.5f};
  }
  GameObject* stroke = GameObject::Create("Stroke");
  stroke->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Static;
  stroke->AddComponent<PolygonCollider2D>()->SetPath(0, l.stroke);
  GameObject* chassis = GameObject::Create("Bike");
  chassis->transform().SetPosition(Vector3(l.chassis, 0));
  chassis->AddComponent<Rigidbody2D>();
  chassis->AddComponent<BoxCollider2D>()->size = {1.6f, 0.4f};
  for (Vector2 off : l.wheelOffset) {
    GameObject* w = GameObject::Create("Wheel");
    w->transform().SetPosition(Vector3(l.chassis + off, 0));
    auto* rb = w->AddComponent<Rigidbody2D>();
    w->AddComponent<CircleCollider2D>()->radius = 0.35f;
    auto* j = chassis->AddComponent<WheelJoint2D>();
    j->connectedBody = rb;
    j->anchor = off;
    j->SetMotor({-720, 40});
  }
  return &SceneManager::GetActiveScene().Extension<PhysicsWorld>();
}

// Fixtures of the bare world get the layer's default material, so both worlds simulate the same scene.
b2Fixture* AddFixture(b2Body* body, const b2Shape* shape, float density) {
  b2FixtureDef fd;
  fd.shape = shape;
  fd.density = density;
  fd.friction = PhysicsMaterial2D{}.friction;
  fd.restitution = PhysicsMaterial2D{}.bounciness;
  return body->CreateFixture(&fd);
}

std::unique_ptr<b2World> BuildBare(const Layout& l) {
  auto w = std::make_unique<b2World>(b2Vec2(0, -9.81f));
  for (Vector2 g : l.ground) {
    b2BodyDef d;
    d.position.Set(g.x, g.y);
    b2PolygonShape s;
    s.SetAsBox(0.5f, 0.25f);
    AddFixture(w->CreateBody(&d), &s, 1.0f);
  }
  b2BodyDef sd;
  b2Body* stroke = w->CreateBody(&sd);
  for (const auto& piece : decompose::DecomposePath(l.stroke)) {
    b2Vec2 v[8];
    for (size_t i = 0; i < piece.size(); i++) v[i].Set(piece[i].x, piece[i].y);
    b2PolygonShape s;
    s.Set(v, static_cast<int32>(piece.size()));
    AddFixture(stroke, &s, 1.0f);
  }
  b2BodyDef cd;
  cd.type = b2_dynamicBody;
  cd.position.Set(l.chassis.x, l.chassis.y);
  b2Body* chassis = w->CreateBody(&cd);
  b2PolygonShape box;
  box.SetAsBox(0.8f, 0.2f);
  AddFixture(chassis, &box, 1.0f);
  b2MassData md;
  chassis->GetMassData(&md);
  md.I *= 1.0f / md.mass;
  md.mass = 1;
  chassis->SetMassData(&md);
  for (Vector2 off : l.wheelOffset) {
    b2BodyDef wd;
    wd.type = b2_dynamicBody;
    wd.position.Set(l.chassis.x + off.x, l.chassis.y + off.y);
    b2Body* wheel = w->CreateBody(&wd);
    b2CircleShape c;
    c.m_radius = 0.35f;
    AddFixture(wheel, &c, 1.0f);
    b2MassData wm;
    wheel->GetMassData(&wm);
    wm.I *= 1.0f / wm.mass;
    wm.mass = 1;
    wheel->SetMassData(&wm);
    b2WheelJointDef jd;
    jd.Initialize(chassis, wheel, wheel->GetPosition(), b2Vec2(0, 1));
    jd.enableMotor = true;
    jd.motorSpeed = -720 * kDeg2Rad;
    jd.maxMotorTorque = 40;
    b2LinearStiffness(jd.stiffness, jd.damping, 2.0f, 0.7f, chassis, wheel);
    w->CreateJoint(&jd);
  }
  return w;
}

void BM_PhysicsStep_Scene(benchmark::State& state) {
  Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
  Layout l;
  // Each build is followed by one untimed step in both benchmarks: setting a scene up (shapes made from
  // the sizes just assigned, the first broad phase) is not part of a step.
  auto build = [&] {
    PhysicsWorld* built = BuildOurs(l);
    built->FixedStep(kDt);
    built->AfterFixedStep();
    return built;
  };
  PhysicsWorld* w = build();
  int steps = 0;
  for (auto _ : state) {
    if (++steps % kStepsPerScene == 0) {
      state.PauseTiming();
      w = build();
      state.ResumeTiming();
    }
    w->FixedStep(kDt);
    w->AfterFixedStep();
  }
  Runtime::Get().Reset();
}
BENCHMARK(BM_PhysicsStep_Scene);

void BM_Box2DStep_Bare(benchmark::State& state) {
  Layout l;
  auto build = [&] {
    auto built = BuildBare(l);
    built->Step(kDt, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
    return built;
  };
  auto w = build();
  int steps = 0;
  for (auto _ : state) {
    if (++steps % kStepsPerScene == 0) {
      state.PauseTiming();
      w = build();
      state.ResumeTiming();
    }
    w->Step(kDt, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
  }
}
BENCHMARK(BM_Box2DStep_Bare);

void BM_DecomposeBand(benchmark::State& state) {
  auto outline = StrokeOutline(static_cast<int>(state.range(0)), {0, 0}, 30);
  size_t pieces = 0;
  for (auto _ : state) {
    auto p = decompose::DecomposePath(outline);
    pieces = p.size();
    benchmark::DoNotOptimize(p.data());
  }
  state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_DecomposeBand)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

