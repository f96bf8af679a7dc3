// Level play, headless: one frame in the middle of a ride on the busiest level, loading and setting up
// a level (template read from disk, and already cached), and replaying every level's solution.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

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

// Steps frames until `done` holds, for at most `limit` frames. Every wait here is bounded, so a case
// whose game never gets there ends with an error instead of spinning.
template <class F>
bool FramesUntil(F done, int limit) {
  for (int i = 0; i < limit && !done(); i++) Runtime::Get().StepFrames(1);
  return done();
}

// Ten seconds of game time: far more than a level takes to load.
constexpr int kLoadFrames = 600;
// A minute of game time: every recorded solution decides its level well before.
constexpr int kRideFrames = 3600;

// The game scene with the level in place and its solution script loaded; false, with the reason in
// `why`, when the level never comes.
bool Start(int level, std::string& why) {
  Runtime::Get().Reset();
  engine::Input::ClearScript();
  engine::Input::LoadScriptText(Solution(level));
  PlayerDataPrefabs::SetCURRENT_LEVEL(level - 1);
  engine::SceneManager::LoadScene("GamePlay");
  if (FramesUntil([&] { return level::LevelRun::levelNumber() == level; }, kLoadFrames)) return true;
  why = "level " + std::to_string(level) + " was not in place after " + std::to_string(kLoadFrames) + " frames";
  return false;
}

// The frames from the start until the level is decided; -1, with the reason in `why`, when it is not
// decided, or not won, within a minute of game time.
int64_t FramesToWin(int level, std::string& why) {
  if (!Start(level, why)) return -1;
  if (!FramesUntil([] { return level::LevelRun::outcome() != level::LevelOutcome::None; }, kRideFrames)) {
    why = "level " + std::to_string(level) + "'s solution did not decide it within " + std::to_string(kRideFrames) +
          " frames";
    return -1;
  }
  if (level::LevelRun::outcome() != level::LevelOutcome::Win) {
    why = "level " + std::to_string(level) + "'s solution did not win it";
    return -1;
  }
  return engine::Time::frameCount();
}

// Ends the case with `why`: the runtime is left empty for the next case.
void Fail(benchmark::State& state, const std::string& why) {
  state.SkipWithError(why.c_str());
  Runtime::Get().Reset();
}

void BM_GameplayFrame(benchmark::State& state) {
  Once();
  std::string why;
  // Frames around the middle of the ride: after the stroke, before the flag.
  const int64_t end = FramesToWin(kBusiestLevel, why);
  if (end < 0) return Fail(state, why);
  const int64_t from = end / 2 - 30, to = end / 2 + 30;
  auto rewind = [&] {
    return Start(kBusiestLevel, why) && FramesUntil([&] { return engine::Time::frameCount() >= from; }, kRideFrames);
  };
  if (!rewind()) return Fail(state, why);
  for (auto _ : state) {
    Runtime::Get().Step(1.0 / 60.0);
    if (engine::Time::frameCount() >= to) {
      state.PauseTiming();
      bool ok = rewind();
      state.ResumeTiming();
      if (!ok) return Fail(state, why);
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
  std::string why;
  if (!Start(kBusiestLevel, why)) return Fail(state, why);
  GamePlayManager* manager = GamePlayManager::Instance();
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      engine::Resources::UnloadAll();
      state.ResumeTiming();
    }
    engine::GameObject* before = manager->CurrentMapLevel.Get();
    manager->InitThis();
    if (!FramesUntil([&] { return manager->CurrentMapLevel.Get() != before; }, kLoadFrames))
      return Fail(state, "the reloaded level was not in place after " + std::to_string(kLoadFrames) + " frames");
  }
  Runtime::Get().Reset();
}
BENCHMARK(BM_LevelLoad)->Arg(1)->Arg(0)->ArgName("cold")->Unit(benchmark::kMillisecond);

// Every level played headless with its recorded solution until it is won. "realtime" is how many
// times faster than the game's own clock (frames at 60 per second) the replay runs.
void BM_ReplayAllLevels(benchmark::State& state) {
  Once();
  int64_t frames = 0;
  double seconds = 0;
  std::string why;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int level = 1; level <= kLevels; level++) {
      int64_t n = FramesToWin(level, why);
      if (n < 0) return Fail(state, why);
      frames += n;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["realtime"] = static_cast<double>(frames) / 60.0 / seconds;
  Runtime::Get().Reset();
}
BENCHMARK(BM_ReplayAllLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
