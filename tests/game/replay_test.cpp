// Every level is played headless with its recorded solution and must be won, and the bike rides on
// past the flag without crashing until the win window would hide it; with only a short dash drawn
// away from it, it must be lost; and the solution shifted by 0.1 in each of the four directions must
// still win at least three times out of four.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "game_session.h"
#include "platform/runtime/log.h"
#include "platform/runtime/reflection.h"

namespace {

struct LevelCase {
  int level = 0;
  engine::Json solution;
  engine::Json dash;
  friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level; }
};

std::vector<LevelCase> Cases() {
  std::vector<LevelCase> out;
  const std::string dir = gametest::SolutionsDir();
  engine::Json index = gametest::ReadJson(dir + "index.json");
  if (index.is_discarded()) return out;
  for (const auto& entry : index["levels"]) {
    LevelCase c;
    c.level = entry["level"].get<int>();
    c.solution = gametest::ReadJson(dir + entry["solution"].get<std::string>());
    c.dash = entry["dash"];
    out.push_back(std::move(c));
  }
  return out;
}

// The script moved by (dx, dy) in world units.
engine::Json Shifted(engine::Json script, float dx, float dy) {
  for (auto& e : script["events"]) {
    e["x"] = e["x"].get<float>() + dx;
    e["y"] = e["y"].get<float>() + dy;
  }
  return script;
}

// `crashedAfterWin`, when given: whether the bike died in the 1.5 s after a win, before the win
// window hides it (a crash there sounds the explosion over the win).
level::LevelOutcome Play(int level, const engine::Json& script, bool* crashedAfterWin = nullptr) {
  gametest::GameSession s;
  if (!s.Start(level, script.dump())) {
    ADD_FAILURE() << "level " << level << " was not set up " << s.error;
    return level::LevelOutcome::None;
  }
  const level::LevelOutcome outcome = s.RunUntilEnd();
  if (crashedAfterWin && outcome == level::LevelOutcome::Win) {
    engine::Runtime::Get().StepFrames(90);
    *crashedAfterWin = s.Bike()->death;
  }
  return outcome;
}

class Replay : public ::testing::TestWithParam<LevelCase> {};

TEST_P(Replay, SolutionWinsAndRidesOnADashLosesAndSmallShiftsMostlyWin) {
  const LevelCase& c = GetParam();
  ASSERT_FALSE(c.solution.is_discarded());
  {
    engine::LogCapture log;
    bool crashed = true;
    EXPECT_EQ(Play(c.level, c.solution, &crashed), level::LevelOutcome::Win) << "the recorded solution";
    EXPECT_FALSE(crashed) << "the road goes on past the flag";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "the level plays without errors";
  }
  const int firstFrame = c.solution["events"][0]["frame"].get<int>();
  EXPECT_EQ(Play(c.level, gametest::DashScript(c.dash, firstFrame)), level::LevelOutcome::Lose)
      << "a dash away from it";
  int wins = 0;
  std::string missed;
  for (auto [dx, dy, name] : {std::tuple{-0.1f, 0.0f, "left"}, {0.1f, 0.0f, "right"}, {0.0f, 0.1f, "up"},
                              {0.0f, -0.1f, "down"}}) {
    if (Play(c.level, Shifted(c.solution, dx, dy)) == level::LevelOutcome::Win) wins++;
    else missed += std::string(" ") + name;
  }
  EXPECT_GE(wins, 3) << "shifted by 0.1, lost:" << missed;
}

INSTANTIATE_TEST_SUITE_P(Levels, Replay, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<LevelCase>& i) {
                           return "level" + std::to_string(i.param.level);
                         });

}  // namespace
