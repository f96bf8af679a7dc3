#include "level/types.h"

#include "drawing/types.h"
#include "level/animator.h"
#include "level/effects.h"
#include "level/game_play_manager.h"
#include "level/level_controller.h"
#include "level/moto_controller.h"
#include "level/orther_car.h"
#include "level/traps.h"

void RegisterLevelTypes() {
  // The libraries below this one that have their own list (the rest register statically for now).
  RegisterDrawingTypes();
  AnimatorState::StaticType();
  Animator::StaticType();
  PlayOnShow::StaticType();
  GamePlayManager::StaticType();
  LevelController::StaticType();
  MotoController::StaticType();
  BikeWheel::StaticType();
  OrtherCar::StaticType();
  MoveBlock::StaticType();
  Cannon::StaticType();
  Bullet::StaticType();
  RedButton::StaticType();
}
