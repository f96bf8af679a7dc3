// Level play, headless: one frame in the middle of a ride on the busiest level, loading and setting up
// a level (template read from disk, and already cached), and replaying every level's solution.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/player_prefabs.h"
#include "level/game_play_manager.h"
#include "level/level_run.h"
#include "platform/input/input.h"
#include "platform/runtime/app_options.h"
#include "platform/runtime/content.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "platform/store/prefs.h"

namespace fs = std::filesystem;
using engine::Runtime;

namespace {

// The level with the most moving parts: a button that opens a trapdoor and fires a cannon.
constexpr int kBusiestLevel = 30;
constexpr int kLevels = 30;

struct Setup {
  Setup() {
    engine::SetConsoleLogLevel(engine::LogLevel::Error);
    engine::Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
    engine::Resources::SetDeterministicAsync(true);
    dir = fs::temp_directory_path() / ("bench_level_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::Options().dataDir = dir;
    engine::Options().mute = true;
    engine::PlayerPrefs::Reload();
  }
  ~Setup() {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

Setup& Once() {
  static Setup s;
  return s;
}

std::string Solution(int level) {
  std::ifstream in(std::string(INKBIKE_SOURCE_DIR) + "/tests/game/solutions/level" + std::to_string(level) + ".json");
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The game scene with the level in place and its solution script loaded.
void Start(int level) {
  Runtime::Get().Reset();
  engine::Input::ClearScript();
  engine::Input::LoadScriptText(Solution(level));
  PlayerDataPrefabs::SetCURRENT_LEVEL(level - 1);
  engine::SceneManager::LoadScene("GamePlay");
  while (level::LevelRun::levelNumber() != level) Runtime::Get().StepFrames(1);
}

int64_t FramesToEnd(int level) {
  Start(level);
  while (level::LevelRun::outcome() == level::LevelOutcome::None && engine::Time::frameCount() < 3600)
    Runtime::Get().StepFrames(1);
  return engine::Time::frameCount();
}

void BM_GameplayFrame(benchmark::State& state) {
  Once();
  // Frames around the middle of the ride: after the stroke, before the flag.
  const int64_t end = FramesToEnd(kBusiestLevel);
  const int64_t from = end / 2 - 30, to = end / 2 + 30;
  auto rewind = [&] {
    Start(kBusiestLevel);
    while (engine::Time::frameCount() < from) Runtime::Get().StepFrames(1);
  };
  rewind();
  for (auto _ : state) {
    Runtime::Get().Step(1.0 / 60.0);
    if (engine::Time::frameCount() >= to) {
      state.PauseTiming();
      rewind();
      state.ResumeTiming();
    }
  }
  Runtime::Get().Reset();
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond);

// A replay press: the level manager loads the level again and sets it up. `cold` drops the content
// cache first, so the template is read and parsed from disk.
void BM_LevelLoad(benchmark::State& state) {
  Once();
  const bool cold = state.range(0) != 0;
  Start(kBusiestLevel);
  GamePlayManager* manager = GamePlayManager::Instance();
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      engine::Resources::UnloadAll();
      state.ResumeTiming();
    }
    engine::GameObject* before = manager->CurrentMapLevel.Get();
    manager->InitThis();
    while (manager->CurrentMapLevel.Get() == before) Runtime::Get().StepFrames(1);
  }
  Runtime::Get().Reset();
}
BENCHMARK(BM_LevelLoad)->Arg(1)->Arg(0)->ArgName("cold")->Unit(benchmark::kMillisecond);

// Every level played headless with its recorded solution until it is decided.
void BM_ReplayAllLevels(benchmark::State& state) {
  Once();
  int64_t frames = 0;
  for (auto _ : state)
    for (int level = 1; level <= kLevels; level++) frames += FramesToEnd(level);
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  Runtime::Get().Reset();
}
BENCHMARK(BM_ReplayAllLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
