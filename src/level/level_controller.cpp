/*
 * Prepares a level's objects for drawing, switches them over for the ride and turns the flag after
 * a win. InitThis makes the no-draw boxes solid, and ActiveTrigger later lets bodies pass through
 * them. Other methods show or hide the guide objects, while Update animates the flag from
 * runAnimFlag, which MotorWin raises for one second.
 */
#include "level/level_controller.h"

#include <algorithm>

#include "core/extensions.h"
#include "core/player_prefabs.h"
#include "level/game_play_manager.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"
#include "sound/sound_manager.h"

ENGINE_DEFINE_COMPONENT(LevelController, engine::Component, posCam, posStartMotor, flagObject, directionRotate,
                        speedRotate, speedEndR, runAnimFlag, tutLevelObject, tutLevelObject2, gameObjectHide, listBox)

void LevelController::OnEnable() {
  if (enabledOnce_) return;
  enabledOnce_ = true;
  speedEndR = speedRotate / 10;
}

void LevelController::InitThis() {
  if (tutLevelObject) {
    Extension::Hide(tutLevelObject.Get());
    GamePlayManager* manager = GamePlayManager::Instance();
    // The hint reappears only on the level it was asked for: with levelShowHint at 4 it shows at
    // index 4 and stays hidden at index 5. Without a manager it stays hidden.
    tutLevelObject->SetActive(manager && manager->levelShowHint == PlayerDataPrefabs::CURRENT_LEVEL());
  }
  for (auto& box : listBox)
    if (box) box->isTrigger = false;
  if (tutLevelObject2) Extension::Show(tutLevelObject2.Get());
}

void LevelController::ActiveTrigger() {
  for (auto& box : listBox)
    if (box) box->isTrigger = true;
}

void LevelController::HideTutorial() {
  if (tutLevelObject2) Extension::Hide(tutLevelObject2.Get());
}

void LevelController::ShowTutLevel() {
  if (tutLevelObject) Extension::Show(tutLevelObject.Get());
}

void LevelController::HideGameobject() {
  if (gameObjectHide) Extension::Hide(gameObjectHide.Get());
}

void LevelController::MotorWin() {
  Parlow::Sound::SoundManager::PlaySound(Parlow::Sound::SoundName::Flag);
  runAnimFlag = true;
  Extensions::StartDelayMethodRealTime(this, 1.0f, [this] { runAnimFlag = false; });
}

void LevelController::HideGuides() {
  // A second call would record the objects as hidden, and ShowGuides would then not bring them
  // back.
  if (guidesHidden_) return;
  guidesHidden_ = true;
  hintWasShown_ = tutLevelObject && tutLevelObject->activeSelf();
  tutorialWasShown_ = tutLevelObject2 && tutLevelObject2->activeSelf();
  if (tutLevelObject) Extension::Hide(tutLevelObject.Get());
  if (tutLevelObject2) Extension::Hide(tutLevelObject2.Get());
}

void LevelController::ShowGuides() {
  if (!guidesHidden_) return;
  guidesHidden_ = false;
  if (tutLevelObject && hintWasShown_) Extension::Show(tutLevelObject.Get());
  if (tutLevelObject2 && tutorialWasShown_) Extension::Show(tutLevelObject2.Get());
}

void LevelController::Update() {
  if (!flagObject) return;
  engine::Transform& flag = *flagObject;
  const float dt = engine::Time::deltaTime();
  if (runAnimFlag) {
    // With the default direction (0, 10, 0) and speed 100 this is 1000 a second about y, or 20 for
    // a frame of 0.02 s.
    flag.Rotate(directionRotate * speedRotate * dt);
    return;
  }
  engine::Vector3 angles = flag.localEulerAngles();
  if (glm::dot(angles, angles) < 1e-10f) return;
  speedEndR = speedEndR + speedEndR * -50.0f * dt;
  const float t = std::clamp(speedEndR, 0.0f, 1.0f);
  flag.SetLocalEulerAngles(angles + (engine::Vector3(0) - angles) * t);
}
