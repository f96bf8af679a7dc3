/*
 * Moves the level one step at a time while experience overflows or runs short. Each step clamps
 * the level, refreshes the cached requirement and raises its own up or down event. The public
 * methods note the level before they start, so a carry across several levels ends in a single
 * change event.
 */
#include "model/base_level.h"

#include "core/wrap32.h"
#include "platform/runtime/codecs.h"

ENGINE_DEFINE_COMPONENT(BaseLevel, engine::Component, _Level, _LevelMin, _LevelMax, _expCurrent, _expRequired)

void BaseLevel::Awake() { _expRequired = GetExpRequiredForLevel(_Level); }

void BaseLevel::ModifyExp(int32_t amount) {
  _expCurrent = Add32(_expCurrent, amount);
  OnEntityExpGain.Raise(this, ExpGainEventArgs(amount));
  CheckCurrentExp();
}

void BaseLevel::SetCurrentExp(int32_t value) {
  const int32_t gained = Sub32(value, _expCurrent);
  _expCurrent = value;
  OnEntityExpGain.Raise(this, ExpGainEventArgs(gained));
  CheckCurrentExp();
}

void BaseLevel::CheckCurrentExp() {
  const int32_t before = _Level;
  Carry();
  RaiseLevelChange(before);
}

void BaseLevel::IncreaseCurrentLevel() {
  const int32_t before = _Level;
  LevelUpStep();
  RaiseLevelChange(before);
}

void BaseLevel::DecreaseCurrentLevel() {
  const int32_t before = _Level;
  LevelDownStep();
  RaiseLevelChange(before);
}

void BaseLevel::SetLevel(int32_t targetLevel, bool clearExp) {
  const int32_t before = _Level;
  _Level = targetLevel;
  // Carry compares against this cached value, so it must match the new level first.
  _expRequired = GetExpRequiredForLevel(targetLevel);
  if (clearExp) SetCurrentExp(0);
  else Carry();
  RaiseLevelChange(before);
}

void BaseLevel::Carry() {
  for (;;) {
    if (_expCurrent >= _expRequired) {
      _expCurrent = Sub32(_expCurrent, _expRequired);
      // At the cap the experience equals the requirement again, so another pass would step up
      // forever.
      if (LevelUpStep()) return;
    } else if (_expCurrent < 0) {
      // The level below lends its requirement: -20 at level 3, with level 2 needing 100, becomes
      // 80 at level 2.
      _expCurrent = Add32(_expCurrent, GetExpRequiredForLevel(Sub32(_Level, 1)));
      LevelDownStep();
    } else {
      return;
    }
  }
}

bool BaseLevel::LevelUpStep() {
  const int32_t old = _Level;
  _Level = Add32(_Level, 1);
  bool capped = false;
  if (_Level > _LevelMax) {
    _Level = _LevelMax;
    _expCurrent = GetExpRequiredForLevel(_LevelMax);
    capped = true;
  }
  _expRequired = GetExpRequiredForLevel(_Level);
  OnEntityLevelUp.Raise(this, LevelChangeEventArgs(_Level, old));
  return capped;
}

void BaseLevel::LevelDownStep() {
  const int32_t old = _Level;
  _Level = Sub32(_Level, 1);
  if (_Level < _LevelMin) {
    _Level = _LevelMin;
    // Debt left at the minimum is dropped, since no lower level can cover it.
    _expCurrent = 0;
  }
  _expRequired = GetExpRequiredForLevel(_Level);
  OnEntityLevelDown.Raise(this, LevelChangeEventArgs(_Level, old));
}

void BaseLevel::RaiseLevelChange(int32_t oldLevel) {
  if (_Level != oldLevel) OnEntityLevelChange.Raise(this, LevelChangeEventArgs(_Level, oldLevel));
}
