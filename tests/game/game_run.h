#pragma once
// A run of the whole game in process, started as the binary starts it: a data folder of its own, a
// fresh runtime and level run, the log watched, an input script, the level reached, the ad layer's
// start-up hooks, then the first scene.
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "ads/ads_startup.h"
#include "core/player_prefabs.h"
#include "level/level_run.h"
#include "platform/input/input.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"
#include "platform/store/temp_data_folder.h"

namespace gametest {

inline const std::string kSolutions = std::string(INKBIKE_SOURCE_DIR) + "/tests/game/solutions/";

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
inline engine::Json ReadJson(const std::string& path) { return engine::Json::parse(ReadText(path), nullptr, false); }

// Steps frames until `done` holds, at most `max`.
template <class F>
bool Until(F done, int max) {
  for (int i = 0; i < max && !done(); i++) engine::Runtime::Get().StepFrames(1);
  return done();
}

class GameRun {
 public:
  GameRun() {
    engine::Runtime::Get().Reset();
    level::LevelRun::Reset();
  }
  // The scene goes before the data folder and the process's static objects, however the test ends.
  ~GameRun() { engine::Runtime::Get().Reset(); }
  GameRun(const GameRun&) = delete;
  GameRun& operator=(const GameRun&) = delete;

  // `level` is one-based; `script` an input script (JSON text). False, with `error`, when the script
  // is refused or the scene cannot be loaded.
  bool Start(const std::string& scene, int level, const std::string& script) {
    PlayerDataPrefabs::SetCURRENT_LEVEL(level - 1);
    return StartAtStoredLevel(scene, script);
  }
  // The same at the level the preferences already hold.
  bool StartAtStoredLevel(const std::string& scene, const std::string& script = R"({"events": []})") {
    if (!engine::Input::LoadScriptText(script, &error)) return false;
    RunAdsStartupHooks();
    if (engine::SceneManager::LoadScene(scene)) return true;
    error = "the scene \"" + scene + "\" was not loaded";
    return false;
  }

  engine::LogCapture log;
  std::string error;

 private:
  testsupport::TempDataFolder data_;
};

}  // namespace gametest
