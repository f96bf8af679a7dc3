#pragma once
// The outcome of the level in play, as the headless runner reports it: which level was set up last,
// whether a win or a loss has been decided, and in which frame.
#include <cstdint>
#include <string>

namespace level {

enum class LevelOutcome { None, Win, Lose };

class LevelRun {
 public:
  // A level was set up: its one-based number; the outcome goes back to none.
  static void Started(int32_t levelNumber);
  // The first decision of an attempt counts; a win already decided stays a win.
  static void Decided(LevelOutcome outcome);
  static int32_t levelNumber();
  static LevelOutcome outcome();
  static int64_t outcomeFrame();  // -1 while undecided
  static std::string OutcomeName(LevelOutcome outcome);  // "win", "lose", "none"
  // Adds "level", "outcome", "outcome_frame" and "bike_position" to the run report.
  static void WriteReport();
  static void Reset();
};

}  // namespace level
