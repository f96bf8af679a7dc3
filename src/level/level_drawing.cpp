/*
 * Connects the stroke controller and level play in both directions. ResetDrawing passes a level
 * change on to the controller, and LevelDrawPlay passes the controller's requests to the bike, the
 * level and the manager. Each request looks up its receiver when it arrives, so it reaches the
 * level in play now rather than one kept from an earlier attempt.
 */
#include "level/level_drawing.h"

#include "drawing/draw_controller.h"
#include "drawing/draw_play.h"
#include "level/game_play_manager.h"
#include "level/level_controller.h"
#include "level/moto_controller.h"

namespace level {

void ResetDrawing() {
  if (DrawMesh::DrawController* draw = DrawMesh::DrawController::Instance.Get()) draw->InitThis();
}

namespace {

LevelController* CurrentLevel() {
  GamePlayManager* manager = GamePlayManager::Instance();
  return manager && manager->CurrentMapLevel ? manager->CurrentMapLevel->GetComponent<LevelController>() : nullptr;
}

// What the stroke controller asks of level play.
class LevelDrawPlay : public DrawMesh::IDrawPlay {
 public:
  void RunBike() override {
    // Without a level set up there is no ride to start.
    if (!GamePlayManager::Instance()->LevelReady()) return;
    if (MotoController* bike = MotoController::Instance()) bike->Run();
  }
  void ActiveTrigger() override {
    if (LevelController* level = CurrentLevel()) level->ActiveTrigger();
  }
  void HideTutorial() override {
    if (LevelController* level = CurrentLevel()) level->HideTutorial();
  }
  void VibrateDraw() override { GamePlayManager::Instance()->VibrateDraw(); }
  void CancelVibrate() override { GamePlayManager::Instance()->CancelVibrate(); }
};

}  // namespace

void InstallDrawPlay() {
  // A function-local static lives until the program ends, so the installed pointer stays valid and
  // repeated calls install the same object.
  static LevelDrawPlay play;
  DrawMesh::IDrawPlay::Install(&play);
}

}  // namespace level
