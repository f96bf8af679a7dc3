/*
 * Registers the types that levels use, in one call. The engine modules come first, then the game's
 * libraries, and last the level's own components, each through its StaticType.
 */
#include "level/types.h"

#include "ads/types.h"
#include "analytics/types.h"
#include "core/types.h"
#include "data/types.h"
#include "drawing/types.h"
#include "level/animator.h"
#include "level/effects.h"
#include "level/game_play_manager.h"
#include "level/level_controller.h"
#include "level/moto_controller.h"
#include "level/orther_car.h"
#include "level/traps.h"
#include "platform/device/types.h"
#include "platform/input/types.h"
#include "platform/physics/types.h"
#include "platform/render/types.h"
#include "platform/runtime/types.h"
#include "platform/tween/types.h"
#include "platform/ui/types.h"
#include "sound/types.h"

void RegisterLevelTypes() {
  engine::RegisterRuntimeTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterRenderTypes();
  engine::RegisterUiTypes();
  engine::RegisterTweenTypes();
  engine::RegisterDeviceTypes();
  engine::RegisterInputTypes();
  RegisterCoreTypes();
  RegisterDataTypes();
  RegisterSoundTypes();
  RegisterAnalyticsTypes();
  RegisterAdsTypes();
  RegisterDrawingTypes();
  // The results are dropped; the calls are made for their effect. The list goes by class and not
  // by file, so BikeWheel has its own line beside MotoController, and a new level component needs
  // one too.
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
