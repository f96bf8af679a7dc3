// One fixed step of level-like scenes through our physics layer and through the solver directly,
// and the decomposition of a long stroke outline.
//
// Each pair of step benchmarks builds one layout twice: through our components, and as a bare
// solver world holding the same bodies, shapes and joints. Their set-up checks that, after a
// warm-up, both worlds hold the same bodies, shapes and contacts, so the pair compares like with
// like; the ratio of the two is the layer's cost per step.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "platform/physics/box_collider2d.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/decompose.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/polygon_collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/wheel_joint2d.h"
#include "platform/runtime/content.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/transform.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60.0f;
// Long enough for everything to have landed and the vehicle to drive; short enough that the two
// worlds, which differ only in the last bits of a few sums, still agree on every contact.
constexpr int kWarmUp = 60;

// A stroke outline as the drawing makes one: the left edge from the tip back to the start, then the
// right edge out again, the width tapering from 0.3 to 0.1.
std::vector<Vector2> StrokeOutline(const std::vector<Vector2>& centre) {
  size_t n = centre.size();
  std::vector<Vector2> left(n), right(n);
  Vector2 nrm(0, 1);
  for (size_t i = 0; i < n; i++) {
    if (i + 1 < n) {
      Vector2 d = glm::normalize(centre[i + 1] - centre[i]);
      nrm = Vector2(d.y, -d.x);
    }
    float h = (0.3f + (0.1f - 0.3f) * static_cast<float>(i) / static_cast<float>(n)) * 0.5f;
    right[i] = centre[i] + nrm * h;
    left[i] = centre[i] - nrm * h;
  }
  std::vector<Vector2> out(left.rbegin(), left.rend());
  out.insert(out.end(), right.begin(), right.end());
  return out;
}

struct Layout {
  struct Ground {
    Vector2 centre, size;
  };
  std::vector<Ground> ground;
  std::vector<Vector2> stroke;
  bool dynamicStroke = false;
  bool vehicle = false;
  Vector2 chassis{2, 0.9f};
  Vector2 wheelOffset[2] = {{0.6f, -0.45f}, {-0.6f, -0.45f}};
  // Off: nothing falls asleep, so a resting scene still does the work it would do while touched.
  bool allowSleep = true;
};

float GroundTop(float x) { return 0.04f * std::sin(x * 0.3f); }

// The vehicle drives over 200 ground pieces onto a static stroke that rises from the ground as a
// ramp, and is still on it when the scene is built again.
Layout RideLayout() {
  Layout l;
  for (int i = 0; i < 200; i++) l.ground.push_back({{i * 1.0f, GroundTop(i * 1.0f) - 0.25f}, {1, 0.5f}});
  std::vector<Vector2> centre;
  for (int i = 0; i < 200; i++) {
    float x = 16 + 28.0f * i / 199, s = (x - 16) / 28;
    centre.push_back({x, -0.12f + 2.0f * s * s + 0.03f * std::sin(x * 1.7f)});
  }
  l.stroke = StrokeOutline(centre);
  l.vehicle = true;
  return l;
}

// A long dynamic stroke lying across 200 ground boxes: hundreds of contacts every step.
Layout StrokeOnBoxesLayout() {
  Layout l;
  for (int i = 0; i < 200; i++) l.ground.push_back({{0.25f * i, -0.25f}, {0.25f, 0.5f}});
  std::vector<Vector2> centre;
  for (int i = 0; i < 400; i++) {
    float t = static_cast<float>(i) / 400;
    centre.push_back({0.05f + 49.7f * i / 399, 0.155f + (0.1f - 0.3f) * t * 0.5f});
  }
  l.stroke = StrokeOutline(centre);
  l.dynamicStroke = true;
  l.allowSleep = false;
  return l;
}

constexpr int kStepsPerRide = 600;  // the ride layout is built again before the vehicle leaves the stroke

// ---- Through our components.

struct Ours {
  PhysicsWorld* world;
  GameObject* chassis;
};

Ours BuildOurs(const Layout& l) {
  Runtime::Get().Reset();
  for (const auto& g : l.ground) {
    GameObject* go = GameObject::Create("Ground");
    go->transform().SetPosition(Vector3(g.centre, 0));
    go->AddComponent<BoxCollider2D>()->size = g.size;
  }
  GameObject* stroke = GameObject::Create("Stroke");
  auto* srb = stroke->AddComponent<Rigidbody2D>();
  srb->bodyType = l.dynamicStroke ? RigidbodyType2D::Dynamic : RigidbodyType2D::Static;
  srb->useAutoMass = true;
  stroke->AddComponent<PolygonCollider2D>()->SetPath(0, l.stroke);
  GameObject* chassis = nullptr;
  if (l.vehicle) {
    chassis = GameObject::Create("Bike");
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
  }
  PhysicsWorld* w = &SceneManager::GetActiveScene().Extension<PhysicsWorld>();
  w->world().SetAllowSleeping(l.allowSleep);
  // Setting a scene up (shapes made from the sizes just assigned, the first broad phase) is not part
  // of a step: one untimed step, as the bare world gets.
  w->FixedStep(kDt);
  w->AfterFixedStep();
  return {w, chassis};
}

void StepOurs(PhysicsWorld* w) {
  w->FixedStep(kDt);
  w->AfterFixedStep();
}

// ---- The same bodies straight into the solver.

b2Fixture* AddFixture(b2Body* body, const b2Shape* shape, float density) {
  b2FixtureDef fd;
  fd.shape = shape;
  fd.density = density;
  fd.friction = PhysicsMaterial2D{}.friction;
  fd.restitution = PhysicsMaterial2D{}.bounciness;
  return body->CreateFixture(&fd);
}

// A body of mass 1 whatever its shapes' area, as a Rigidbody2D of the default mass has.
void UnitMass(b2Body* b) {
  b2MassData md;
  b->GetMassData(&md);
  md.I *= 1.0f / md.mass;
  md.mass = 1;
  b->SetMassData(&md);
}

std::unique_ptr<b2World> BuildBare(const Layout& l) {
  auto w = std::make_unique<b2World>(b2Vec2(0, -9.81f));
  w->SetAllowSleeping(l.allowSleep);
  for (const auto& g : l.ground) {
    b2BodyDef d;
    d.position.Set(g.centre.x, g.centre.y);
    b2PolygonShape s;
    s.SetAsBox(g.size.x / 2, g.size.y / 2);
    AddFixture(w->CreateBody(&d), &s, 0);
  }
  b2BodyDef sd;
  sd.type = l.dynamicStroke ? b2_dynamicBody : b2_staticBody;
  b2Body* stroke = w->CreateBody(&sd);
  for (const auto& piece : decompose::DecomposePath(l.stroke)) {
    b2Vec2 v[b2_maxPolygonVertices];
    for (size_t i = 0; i < piece.size(); i++) v[i].Set(piece[i].x, piece[i].y);
    b2PolygonShape s;
    s.Set(v, static_cast<int32>(piece.size()));
    AddFixture(stroke, &s, 1.0f);
  }
  if (l.vehicle) {
    b2BodyDef cd;
    cd.type = b2_dynamicBody;
    cd.position.Set(l.chassis.x, l.chassis.y);
    b2Body* chassis = w->CreateBody(&cd);
    b2PolygonShape box;
    box.SetAsBox(0.8f, 0.2f);
    AddFixture(chassis, &box, 1.0f);
    UnitMass(chassis);
    for (Vector2 off : l.wheelOffset) {
      b2BodyDef wd;
      wd.type = b2_dynamicBody;
      wd.position.Set(l.chassis.x + off.x, l.chassis.y + off.y);
      b2Body* wheel = w->CreateBody(&wd);
      b2CircleShape c;
      c.m_radius = 0.35f;
      AddFixture(wheel, &c, 1.0f);
      UnitMass(wheel);
      b2WheelJointDef jd;
      jd.Initialize(chassis, wheel, wheel->GetPosition(), b2Vec2(0, 1));
      jd.enableMotor = true;
      jd.motorSpeed = -720 * kDeg2Rad;
      jd.maxMotorTorque = 40;
      b2LinearStiffness(jd.stiffness, jd.damping, 2.0f, 0.7f, chassis, wheel);
      w->CreateJoint(&jd);
    }
  }
  w->Step(kDt, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
  return w;
}

void StepBare(b2World* w) { w->Step(kDt, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations); }

// ---- Both worlds hold the same things.

struct BodyPrint {
  const b2Body* body;
  b2BodyType type;
  b2Vec2 position;
  float mass, inertia;
  std::vector<std::vector<b2Vec2>> shapes;  // local vertices (a circle: its centre and radius), sorted
};

std::vector<BodyPrint> Prints(b2World& w) {
  std::vector<BodyPrint> out;
  for (b2Body* b = w.GetBodyList(); b; b = b->GetNext()) {
    if (!b->GetFixtureList()) continue;  // the layer's ground for joints, when made
    BodyPrint p{b, b->GetType(), b->GetPosition(), b->GetMass(), b->GetInertia(), {}};
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      std::vector<b2Vec2> v;
      if (f->GetType() == b2Shape::e_circle) {
        auto* c = static_cast<b2CircleShape*>(f->GetShape());
        v = {c->m_p, b2Vec2(c->m_radius, 0)};
      } else {
        auto* poly = static_cast<b2PolygonShape*>(f->GetShape());
        v.assign(poly->m_vertices, poly->m_vertices + poly->m_count);
        std::sort(v.begin(), v.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
      }
      p.shapes.push_back(std::move(v));
    }
    std::sort(p.shapes.begin(), p.shapes.end(), [](const auto& a, const auto& b) {
      return a[0].x < b[0].x || (a[0].x == b[0].x && a[0].y < b[0].y);
    });
    out.push_back(std::move(p));
  }
  return out;
}

bool Near(b2Vec2 a, b2Vec2 b, float within) { return (a - b).Length() <= within; }

bool SameShapes(const BodyPrint& a, const BodyPrint& b) {
  if (a.shapes.size() != b.shapes.size()) return false;
  for (size_t i = 0; i < a.shapes.size(); i++) {
    if (a.shapes[i].size() != b.shapes[i].size()) return false;
    for (size_t k = 0; k < a.shapes[i].size(); k++)
      if (!Near(a.shapes[i][k], b.shapes[i][k], 1e-5f)) return false;
  }
  return true;
}

using BodyPair = std::pair<const b2Body*, const b2Body*>;

BodyPair Ordered(const b2Body* a, const b2Body* b) { return std::less<const b2Body*>()(a, b) ? BodyPair(a, b) : BodyPair(b, a); }

// The pairs of bodies whose shapes touch, each pair once however many pieces touch.
std::vector<BodyPair> TouchingPairs(b2World& w, const std::map<const b2Body*, const b2Body*>* rename = nullptr) {
  std::vector<BodyPair> out;
  for (b2Contact* c = w.GetContactList(); c; c = c->GetNext()) {
    if (!c->IsTouching()) continue;
    const b2Body* a = c->GetFixtureA()->GetBody();
    const b2Body* b = c->GetFixtureB()->GetBody();
    if (rename) a = rename->at(a), b = rename->at(b);
    out.push_back(Ordered(a, b));
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// Empty when both worlds hold the same bodies (type, shapes, mass, where they are) and the same
// pairs of them touch.
std::string Compare(b2World& ours, b2World& bare) {
  auto a = Prints(ours), b = Prints(bare);
  if (a.size() != b.size())
    return "bodies: " + std::to_string(a.size()) + " against " + std::to_string(b.size());
  std::map<const b2Body*, const b2Body*> copyOf;
  std::vector<bool> used(b.size(), false);
  for (const BodyPrint& p : a) {
    for (size_t i = 0; i < b.size(); i++) {
      const BodyPrint& q = b[i];
      if (used[i] || p.type != q.type || !Near(p.position, q.position, 0.05f) || !SameShapes(p, q)) continue;
      if (std::abs(p.mass - q.mass) > 1e-4f * q.mass || std::abs(p.inertia - q.inertia) > 1e-3f * q.inertia)
        return "a body's mass or inertia differs";
      used[i] = true;
      copyOf[p.body] = q.body;
      break;
    }
    if (!copyOf.count(p.body))
      return "no copy of the body at (" + std::to_string(p.position.x) + ", " + std::to_string(p.position.y) + ")";
  }
  auto touchingOurs = TouchingPairs(ours, &copyOf), touchingBare = TouchingPairs(bare);
  if (touchingOurs != touchingBare)
    return "touching pairs: " + std::to_string(touchingOurs.size()) + " against " + std::to_string(touchingBare.size());
  if (touchingOurs.empty()) return "nothing touches";
  return {};
}

// Builds both worlds, warms them up and compares them; for the ride, also checks that the vehicle
// gets onto the stroke. Empty when all holds.
std::string CheckLayout(const Layout& l) {
  Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
  Ours ours = BuildOurs(l);
  auto bare = BuildBare(l);
  for (int i = 0; i < kWarmUp; i++) {
    StepOurs(ours.world);
    StepBare(bare.get());
  }
  std::string diff = Compare(ours.world->world(), *bare);
  if (!diff.empty()) return "the bare world is not a copy of the layer's: " + diff;
  if (l.vehicle) {
    for (int i = kWarmUp; i < kStepsPerRide - 1; i++) StepOurs(ours.world);
    Vector3 at = ours.chassis->transform().position();
    if (at.x < 36 || at.y < 1.5f)
      return "the vehicle did not ride up the stroke (it is at x " + std::to_string(at.x) + ", y " +
             std::to_string(at.y) + ")";
  }
  Runtime::Get().Reset();
  return {};
}

bool Checked(benchmark::State& state, const Layout& l) {
  std::string error = CheckLayout(l);
  if (error.empty()) return true;
  state.SkipWithError(error.c_str());
  return false;
}

void RunOurs(benchmark::State& state, const Layout& l, int stepsPerScene) {
  if (!Checked(state, l)) return;
  PhysicsWorld* w = BuildOurs(l).world;
  int steps = 0;
  for (auto _ : state) {
    if (stepsPerScene > 0 && ++steps % stepsPerScene == 0) {
      state.PauseTiming();
      w = BuildOurs(l).world;
      state.ResumeTiming();
    }
    StepOurs(w);
  }
  Runtime::Get().Reset();
}

void RunBare(benchmark::State& state, const Layout& l, int stepsPerScene) {
  if (!Checked(state, l)) return;
  auto w = BuildBare(l);
  int steps = 0;
  for (auto _ : state) {
    if (stepsPerScene > 0 && ++steps % stepsPerScene == 0) {
      state.PauseTiming();
      w = BuildBare(l);
      state.ResumeTiming();
    }
    StepBare(w.get());
  }
}

void BM_PhysicsStep_Scene(benchmark::State& state) { RunOurs(state, RideLayout(), kStepsPerRide); }
BENCHMARK(BM_PhysicsStep_Scene);
void BM_Box2DStep_Bare(benchmark::State& state) { RunBare(state, RideLayout(), kStepsPerRide); }
BENCHMARK(BM_Box2DStep_Bare);

// A resting scene that stays as it is: built once.
void BM_PhysicsStep_StrokeOnBoxes(benchmark::State& state) { RunOurs(state, StrokeOnBoxesLayout(), 0); }
BENCHMARK(BM_PhysicsStep_StrokeOnBoxes);
void BM_Box2DStep_StrokeOnBoxes(benchmark::State& state) { RunBare(state, StrokeOnBoxesLayout(), 0); }
BENCHMARK(BM_Box2DStep_StrokeOnBoxes);

void BM_DecomposeBand(benchmark::State& state) {
  std::vector<Vector2> centre;
  int n = static_cast<int>(state.range(0)) / 2;
  for (int i = 0; i < n; i++) {
    float x = 30.0f * i / (n - 1);
    centre.push_back({x, 0.3f * std::sin(x * 1.7f)});
  }
  auto outline = StrokeOutline(centre);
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
