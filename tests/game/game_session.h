#pragma once
// Plays the game scene in process: a level set up as the game does it, a pointer script, frames until
// the level's outcome is decided.
#include <nlohmann/json.hpp>

#include <fstream>
#include <string>

#include "core/player_prefabs.h"
#include "level/game_play_manager.h"
#include "level/level_controller.h"
#include "level/level_run.h"
#include "level/moto_controller.h"
#include "platform/input/input.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "platform/store/temp_data_folder.h"

namespace gametest {

inline engine::Json ReadJson(const std::string& path) {
  std::ifstream in(path);
  return engine::Json::parse(in, nullptr, false);
}

// Where the recorded solutions are, with index.json naming each level's solution and dash.
inline std::string SolutionsDir() { return std::string(INKBIKE_SOURCE_DIR) + "/tests/game/solutions/"; }

// A straight stroke between the two world points of `dash`, drawn like the solutions are, from
// `firstFrame` on.
inline engine::Json DashScript(const engine::Json& dash, int firstFrame) {
  engine::Json ev = engine::Json::array();
  const float x0 = dash[0][0], y0 = dash[0][1], x1 = dash[1][0], y1 = dash[1][1];
  const int steps = 8;
  int f = firstFrame;
  for (int i = 0; i <= steps; i++) {
    const float t = static_cast<float>(i) / steps;
    ev.push_back({{"frame", f++},
                  {"type", i == 0 ? "down" : "move"},
                  {"x", x0 + (x1 - x0) * t},
                  {"y", y0 + (y1 - y0) * t},
                  {"space", "world"}});
  }
  for (int i = 0; i < 8; i++)
    ev.push_back({{"frame", f++}, {"type", "move"}, {"x", x1}, {"y", y1}, {"space", "world"}});
  ev.push_back({{"frame", f}, {"type", "up"}, {"x", x1}, {"y", y1}, {"space", "world"}});
  return {{"from_scene", "GamePlay"}, {"events", ev}};
}

class GameSession {
 public:
  GameSession() = default;
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;
  // The scene goes with the session, while the data folder still exists.
  ~GameSession() { engine::Runtime::Get().Reset(); }

  // Loads the game scene with the level of that one-based number and runs until it is in place.
  // `script`: a pointer script (JSON text) whose frames count from this start, as in a run of the binary.
  bool Start(int levelNumber, const std::string& script = "") {
    engine::Runtime::Get().Reset();
    engine::Input::ClearScript();
    if (!script.empty() && !engine::Input::LoadScriptText(script, &error)) return false;
    engine::Time::SetTimeScale(1);
    PlayerDataPrefabs::SetCURRENT_LEVEL(levelNumber - 1);
    if (!engine::SceneManager::LoadScene("GamePlay")) return false;
    for (int i = 0; i < 20; i++) {
      engine::Runtime::Get().StepFrames(1);
      if (level::LevelRun::levelNumber() == levelNumber) return true;
    }
    return false;
  }
  // Frames until a win or a loss is decided, at most `maxFrames`.
  level::LevelOutcome RunUntilEnd(int maxFrames = 3600) {
    for (int i = 0; i < maxFrames && level::LevelRun::outcome() == level::LevelOutcome::None; i++)
      engine::Runtime::Get().StepFrames(1);
    return level::LevelRun::outcome();
  }
  std::string error;
  static MotoController* Bike() { return GamePlayManager::Instance()->motor.Get(); }
  static LevelController* Level() {
    auto* m = GamePlayManager::Instance();
    return m->CurrentMapLevel ? m->CurrentMapLevel->GetComponent<LevelController>() : nullptr;
  }

 private:
  testsupport::TempDataFolder data_;
};

}  // namespace gametest
