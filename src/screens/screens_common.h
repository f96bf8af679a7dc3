#pragma once
// What the screens share: the level flow of the scene and the frame their windows open on.
#include "level/game_play_manager.h"
#include "platform/ui/screen_frame.h"
#include "screens/ui_controller.h"

namespace screens {

// The scene's level manager, or nullptr when the scene has none (never made on demand: a new one
// would start loading levels of its own).
inline GamePlayManager* LevelManager() { return GamePlayManager::IsNull() ? nullptr : GamePlayManager::Instance(); }

// A win or a loss is under way: the level must not be changed under it.
inline bool AttemptEnding() {
  GamePlayManager* m = LevelManager();
  return m && (m->CheckWin || m->Explosion);
}

// The frame held by the UI facade (the frame's own instance when the facade has none).
inline engine::UIFrame* ScreenFrame() {
  UIController* c = UIController::Instance();
  return c && c->UiFrame ? c->UiFrame.Get() : engine::UIFrame::Instance();
}

// The intro of an end window's main block: its label fades in while the block grows from a flat
// line and rises 50 units back to where it was (scaled time, the default ease).
void IntroMainBlock(engine::Transform& block);

}  // namespace screens
