#include "level/types.h"

#include "level/animator.h"
#include "level/effects.h"
#include "level/game_play_manager.h"
#include "level/level_controller.h"
#include "level/moto_controller.h"
#include "level/orther_car.h"
#include "level/traps.h"

void RegisterLevelTypes() {
  AnimatorState::StaticType();
  Animator::StaticType();
  PlayOnShow::StaticType();
  GamePlayManager::StaticType();
  LevelController::StaticType();
  MotoController::StaticType();
  OrtherCar::StaticType();
  MoveBlock::StaticType();
  Cannon::StaticType();
  Bullet::StaticType();
  RedButton::StaticType();
}
