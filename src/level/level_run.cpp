/*
 * Keeps one shared record of the level in play and writes it to the run report. Started replaces
 * the whole record, Decided fills in the outcome and its frame once, and WriteReport reads them
 * together with the bike's present position. Started or Reset has to run between two attempts,
 * otherwise the earlier outcome stands.
 */
#include "level/level_run.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/singleton.h"
#include "level/game_play_manager.h"
#include "level/moto_controller.h"
#include "platform/runtime/run_report.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"

namespace level {

namespace {
struct State {
  int32_t level = 0;
  LevelOutcome outcome = LevelOutcome::None;
  int64_t frame = -1;
};
State& S() { return ::detail::StaticState<State>(); }
}  // namespace

void LevelRun::Started(int32_t levelNumber) {
  S() = State{levelNumber, LevelOutcome::None, -1};
}

void LevelRun::Decided(LevelOutcome outcome) {
  // The first decision wins: a Lose after a Win changes neither the outcome nor the frame.
  if (S().outcome != LevelOutcome::None) return;
  S().outcome = outcome;
  S().frame = engine::Time::frameCount();
}

int32_t LevelRun::levelNumber() { return S().level; }
LevelOutcome LevelRun::outcome() { return S().outcome; }
int64_t LevelRun::outcomeFrame() { return S().frame; }

std::string LevelRun::OutcomeName(LevelOutcome outcome) {
  switch (outcome) {
    case LevelOutcome::Win: return "win";
    case LevelOutcome::Lose: return "lose";
    default: return "none";
  }
}

void LevelRun::WriteReport() {
  engine::RunReport::Set("level", S().level);
  engine::RunReport::Set("outcome", OutcomeName(S().outcome));
  engine::RunReport::Set("outcome_frame", S().frame);
  // Stays JSON null when there is no manager or no bike, so the key is written either way.
  engine::Json position = nullptr;
  if (!GamePlayManager::IsNull())
    if (MotoController* bike = GamePlayManager::Instance()->motor.Get()) {
      engine::Vector3 p = bike->transform().position();
      // Rounds to four decimals in double: 1.23456 becomes 12345.6, then 12346, then 1.2346.
      auto round4 = [](float v) { return std::round(static_cast<double>(v) * 1e4) / 1e4; };
      position = engine::Json::array({round4(p.x), round4(p.y)});
    }
  engine::RunReport::Set("bike_position", position);
}

void LevelRun::Reset() { S() = State{}; }

}  // namespace level
