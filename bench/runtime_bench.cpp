// Frame overhead of the runtime against a plain loop of virtual calls, and template instantiation.
#include <benchmark/benchmark.h>

#include "platform/runtime/content.h"
#include "platform/runtime/object.h"
#include "platform/runtime/runtime.h"

using namespace engine;

// The baseline's classes have external linkage: inside an anonymous namespace the compiler knows every
// class there is and turns the virtual calls into nothing, so the loop would measure an empty loop.
namespace bench_baseline {
struct Base {
  virtual ~Base() = default;
  virtual void Update() {}
};
struct Derived : Base {
  void Update() override;
};
void Derived::Update() {}
// Made out of sight of the loop, so the calls stay virtual.
__attribute__((noinline)) std::unique_ptr<Base> MakeObject() { return std::make_unique<Derived>(); }
}  // namespace bench_baseline

namespace {
using bench_baseline::Base;
using bench_baseline::MakeObject;

class EmptyUpdate : public Component {
  ENGINE_COMPONENT(EmptyUpdate)
 public:
  float speed = 1;
  int count = 0;
  void Update() override {}
};
ENGINE_DEFINE_COMPONENT(EmptyUpdate, engine::Component, speed, count)

void BM_FrameOverhead(benchmark::State& state) {
  Runtime::Get().Reset();
  for (int i = 0; i < state.range(0); i++) GameObject::Create("o")->AddComponent<EmptyUpdate>();
  Runtime::Get().Step(1.0 / 60);
  for (auto _ : state) Runtime::Get().Step(1.0 / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
  Runtime::Get().Reset();
}
BENCHMARK(BM_FrameOverhead)->Arg(0)->Arg(2000);

void BM_VirtualCallLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<Base>> objs;
  for (int i = 0; i < state.range(0); i++) objs.push_back(MakeObject());
  for (auto _ : state) {
    for (auto& o : objs) {
      Base* b = o.get();
      benchmark::DoNotOptimize(b);
      b->Update();
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VirtualCallLoop)->Arg(2000);

// 50 objects with 100 components: a root with 7 groups of 7 children, two components each, plus the root's.
Json MakeTemplateJson() {
  Json root = {{"name", "Root"}, {"components", Json::array()}, {"children", Json::array()}};
  root["components"].push_back({{"type", "EmptyUpdate"}, {"fields", {{"speed", 2.5}}}});
  root["components"].push_back({{"type", "EmptyUpdate"}, {"fields", {{"count", 3}}}});
  for (int g = 0; g < 7; g++) {
    Json group = {{"name", "G" + std::to_string(g)}, {"position", {g, 0, 0}}, {"children", Json::array()}};
    group["components"] = Json::array({{{"type", "EmptyUpdate"}}, {{"type", "EmptyUpdate"}}});
    for (int c = 0; c < 6; c++) {
      Json child = {{"name", "C" + std::to_string(c)}, {"rotation", {0, 0, c * 10}}};
      child["components"] = Json::array(
          {{{"type", "EmptyUpdate"}, {"fields", {{"speed", c}}}}, {{"type", "EmptyUpdate"}}});
      group["children"].push_back(child);
    }
    root["children"].push_back(group);
  }
  return root;
}

void BM_InstantiateTemplate(benchmark::State& state) {
  Runtime::Get().Reset();
  std::string err;
  auto t = Template::Parse(MakeTemplateJson(), "bench", err);
  if (!t) {
    state.SkipWithError(err.c_str());
    return;
  }
  int n = 0;
  for (auto _ : state) {
    GameObject* go = Instantiate(*t);
    benchmark::DoNotOptimize(go);
    state.PauseTiming();
    DestroyImmediate(go);
    n++;
    state.ResumeTiming();
  }
  Runtime::Get().Reset();
}
BENCHMARK(BM_InstantiateTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
