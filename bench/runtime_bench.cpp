// Frame overhead of the runtime against a plain loop of virtual calls, template instantiation, and a
// scene change that tears down many objects.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/codecs.h"
#include "platform/runtime/content.h"
#include "platform/runtime/log.h"
#include "platform/runtime/object.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/template.h"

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
  // A template names its types: this file's own are known only once registered.
  RegisterTypes<EmptyUpdate>();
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

// A content folder holding one empty scene, so a scene change loads nothing and only the teardown counts.
class EmptySceneFolder {
 public:
  EmptySceneFolder() : dir_(std::filesystem::temp_directory_path() / ("bench_runtime_" + std::to_string(getpid()))) {
    std::filesystem::create_directories(dir_ / "Scenes");
    std::ofstream(dir_ / "Scenes" / "Empty.json") << R"({"name": "Empty", "objects": []})";
    Resources::SetContentRoot(dir_);
    SetConsoleLogLevel(LogLevel::Warning);  // one line per activation would drown the figures
  }
  ~EmptySceneFolder() {
    SetConsoleLogLevel(LogLevel::Info);
    Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_;
};

// Roots with a child each, both with a component in the hook lists, as a level's objects are.
void FillScene(int roots) {
  for (int i = 0; i < roots; i++) {
    GameObject* root = GameObject::Create("root");
    root->AddComponent<EmptyUpdate>();
    GameObject::Create("child", &root->transform())->AddComponent<EmptyUpdate>();
  }
  Runtime::Get().Step(1.0 / 60);
}

// The frame in which a scene change removes that many roots (and their children).
void BM_SceneChange(benchmark::State& state) {
  Runtime::Get().Reset();
  EmptySceneFolder folder;
  for (auto _ : state) {
    state.PauseTiming();
    FillScene(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    SceneManager::LoadScene("Empty");
    Runtime::Get().Step(1.0 / 60);
  }
  Runtime::Get().Reset();
}
BENCHMARK(BM_SceneChange)->Arg(10000)->Unit(benchmark::kMillisecond);

// An empty frame after a large teardown costs what an empty frame costs: nothing left behind is walked.
void BM_FrameAfterSceneChange(benchmark::State& state) {
  Runtime::Get().Reset();
  EmptySceneFolder folder;
  FillScene(static_cast<int>(state.range(0)));
  SceneManager::LoadScene("Empty");
  Runtime::Get().Step(1.0 / 60);
  for (auto _ : state) Runtime::Get().Step(1.0 / 60);
  Runtime::Get().Reset();
}
BENCHMARK(BM_FrameAfterSceneChange)->Arg(10000);

}  // namespace
