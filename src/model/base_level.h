#pragma once
// Level and experience of a game entity. Experience beyond the current level's requirement carries
// over into the next levels, several at once; negative experience carries back down; the level
// stays between a minimum and a maximum. How much a level needs is the subclass's.
#include <cstdint>

#include "model/handler_list.h"
#include "platform/runtime/object.h"

class ExpGainEventArgs {
 public:
  explicit ExpGainEventArgs(int32_t expGained) : expGained(expGained) {}
  // Negative for a loss.
  int32_t ExpGained() const { return expGained; }

 private:
  int32_t expGained;
};

class LevelChangeEventArgs {
 public:
  LevelChangeEventArgs(int32_t newLevel, int32_t oldLevel) : newLevel(newLevel), oldLevel(oldLevel) {}
  int32_t NewLevel() const { return newLevel; }
  int32_t OldLevel() const { return oldLevel; }

 private:
  int32_t newLevel;
  int32_t oldLevel;
};

class BaseLevel : public engine::Component {
  ENGINE_COMPONENT(BaseLevel)
 public:
  // Handlers get the component and the event data; values are already changed when they run.
  HandlerList<BaseLevel*, const ExpGainEventArgs&> OnEntityExpGain;
  HandlerList<BaseLevel*, const LevelChangeEventArgs&> OnEntityLevelChange;
  // One per step, also when the step was held at a bound: a gain at the maximum raises
  // up (max, max), a loss at the minimum down (min, min). OnEntityLevelChange only when the level moved.
  HandlerList<BaseLevel*, const LevelChangeEventArgs&> OnEntityLevelUp;
  HandlerList<BaseLevel*, const LevelChangeEventArgs&> OnEntityLevelDown;

  // The experience that completes `level`. The carry may ask for any level from LevelMin - 1 up.
  virtual int32_t GetExpRequiredForLevel(int32_t level) = 0;

  // Plain stores: no event, nothing recomputed.
  int32_t Level() const { return _Level; }
  void SetLevelValue(int32_t v) { _Level = v; }
  int32_t LevelMin() const { return _LevelMin; }
  void SetLevelMin(int32_t v) { _LevelMin = v; }
  int32_t LevelMax() const { return _LevelMax; }
  void SetLevelMax(int32_t v) { _LevelMax = v; }
  int32_t ExpCurrent() const { return _expCurrent; }
  int32_t ExpRequired() const { return _expRequired; }

  // The requirement of the starting level.
  void Awake() override;

  // Adds `amount`, raises OnEntityExpGain with it, then carries over.
  void ModifyExp(int32_t amount);
  // Sets the experience, raises OnEntityExpGain with the difference (also 0), then carries over.
  void SetCurrentExp(int32_t value);
  // Carries over; raises OnEntityLevelChange when that changed the level.
  void CheckCurrentExp();
  // One step up or down, without carry; OnEntityLevelChange when the level changed.
  void IncreaseCurrentLevel();
  void DecreaseCurrentLevel();
  // Sets the level as given (not clamped), then clears the experience or only carries over.
  void SetLevel(int32_t targetLevel) { SetLevel(targetLevel, true); }
  void SetLevel(int32_t targetLevel, bool clearExp);

 protected:
  int32_t _Level = 0;
  int32_t _LevelMin = 0;
  int32_t _LevelMax = 100;
  int32_t _expCurrent = 0;
  int32_t _expRequired = 0;

 private:
  void Carry();
  // True when the step was capped at the maximum.
  bool LevelUpStep();
  void LevelDownStep();
  void RaiseLevelChange(int32_t oldLevel);
};
