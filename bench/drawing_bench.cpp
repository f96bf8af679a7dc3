// The cost of a stroke as it is drawn: one more centre point on a long stroke (outline, prism mesh,
// collider path), and a whole stroke from its first point to its end. The "WithFixtures" variants also
// run the physics step that follows each point, which turns the new collider path into solver shapes.
#include <benchmark/benchmark.h>

#include <cmath>

#include "drawing/draw_mesh.h"
#include "drawing/stroke_outline.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/content.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"

using namespace engine;
using Stroke = DrawMesh::DrawMesh;

namespace {

constexpr float kStep = 1.0f / 60.0f;

// Settings like the shipped ones: a tapered prism with its collider kept while drawing.
std::shared_ptr<DrawMesh::DrawSettings> Settings() {
  auto s = std::make_shared<DrawMesh::DrawSettings>();
  s->drawMeshMode = DrawMesh::DrawMeshMode::Mode3D;
  s->stepLength = 0.08f;
  s->startWidth = 0.2f;
  s->endWidth = 0.16f;
  s->meshDepth = 0.5f;
  s->textureAllowScale = true;
  s->textureNormalizedWidth = 1;
  s->useDynamicMass = true;
  s->gravityScale = 1;
  s->freezeObjects = true;
  s->createColliderWhenDrawing = true;
  return s;
}

// A wavy centre line with points a step apart.
Vector2 CentrePoint(int i) {
  float x = 0.08f * i;
  return Vector2(x - 20, 0.6f * std::sin(x * 0.9f));
}

Stroke* NewStroke(const std::shared_ptr<DrawMesh::DrawSettings>& settings) {
  GameObject* go = GameObject::Create("StrokeTemplate");
  auto* s = go->AddComponent<Stroke>();
  go->AddComponent<MeshFilter>();
  go->AddComponent<MeshRenderer>();
  go->AddComponent<PolygonCollider2D>();
  go->AddComponent<Rigidbody2D>();
  s->Init(settings);
  return s;
}

struct Growing {
  std::vector<Vector2> centre, outline;
  std::vector<DrawMesh::WeightedPoint> weights;
  void Add(Stroke& s, const DrawMesh::DrawSettings& st, Vector2 p) {
    float d = centre.empty() ? 0 : glm::distance(p, centre.back());
    centre.push_back(p);
    if (centre.size() < 2) return;
    DrawMesh::BuildStrokeOutline(centre, st.startWidth, st.endWidth, outline, weights);
    s.SetPoints(outline, d);
  }
};

template <bool kFixtures>
void StrokeRebuild(benchmark::State& state) {
  Runtime::Get().Reset();
  auto settings = Settings();
  Stroke* stroke = NewStroke(settings);
  PhysicsWorld& world = SceneManager::GetActiveScene().Extension<PhysicsWorld>();
  Growing g;
  const int points = static_cast<int>(state.range(0));
  for (int i = 0; i < points - 1; i++) g.Add(*stroke, *settings, CentrePoint(i));
  world.Flush();
  // Each iteration adds the last point again, as the controller adds a new one.
  const Vector2 last = CentrePoint(points - 1);
  for (auto _ : state) {
    g.Add(*stroke, *settings, last);
    if constexpr (kFixtures) world.FixedStep(kStep);
    g.centre.pop_back();
    benchmark::DoNotOptimize(stroke->GetMesh()->vertices().data());
  }
  state.counters["vertices"] = stroke->GetMesh()->vertexCount();
  state.counters["shapes"] = stroke->Collider()->shapeCount();
  Runtime::Get().Reset();
}

template <bool kFixtures>
void StrokeWhole(benchmark::State& state) {
  Runtime::Get().Reset();
  auto settings = Settings();
  PhysicsWorld& world = SceneManager::GetActiveScene().Extension<PhysicsWorld>();
  const int points = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Stroke* stroke = NewStroke(settings);
    Growing g;
    for (int i = 0; i < points; i++) {
      g.Add(*stroke, *settings, CentrePoint(i));
      if constexpr (kFixtures) world.FixedStep(kStep);
    }
    stroke->EndDraw(DrawMesh::WeightedCenter(g.weights));
    world.Flush();
    benchmark::DoNotOptimize(stroke->Body()->mass);
    state.PauseTiming();
    DestroyImmediate(&stroke->gameObject());
    state.ResumeTiming();
  }
  Runtime::Get().Reset();
}

void BM_StrokeRebuild(benchmark::State& state) { StrokeRebuild<false>(state); }
void BM_StrokeRebuildWithFixtures(benchmark::State& state) { StrokeRebuild<true>(state); }
void BM_StrokeWhole(benchmark::State& state) { StrokeWhole<false>(state); }
void BM_StrokeWholeWithFixtures(benchmark::State& state) { StrokeWhole<true>(state); }

// 250, 1,000 and 2,000 points, so that the growth with the stroke's length shows.
BENCHMARK(BM_StrokeRebuild)->Arg(250)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrokeRebuildWithFixtures)->Arg(250)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StrokeWhole)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokeWholeWithFixtures)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
