#pragma once
// The component on the root of every level template: the level's poses (camera, the bike's start,
// the finish flag), its hint and tutorial objects and its no-draw boxes; it spins the flag when the
// level is won.
#include <vector>

#include "platform/physics/box_collider2d.h"
#include "platform/runtime/math.h"
#include "platform/runtime/object.h"

class LevelController : public engine::Component {
  ENGINE_COMPONENT(LevelController)
 public:
  engine::Ref<engine::Transform> posCam;
  engine::Ref<engine::Transform> posStartMotor;
  engine::Ref<engine::Transform> flagObject;
  engine::Vector3 directionRotate{0, 10, 0};
  float speedRotate = 100;
  float speedEndR = 0;
  bool runAnimFlag = false;
  engine::Ref<engine::GameObject> tutLevelObject;
  engine::Ref<engine::GameObject> tutLevelObject2;
  engine::Ref<engine::GameObject> gameObjectHide;
  std::vector<engine::Ref<engine::BoxCollider2D>> listBox;

  // Set-up right after the level is created: hint, tutorial and solid no-draw boxes.
  void InitThis();
  // The stroke is finished: the no-draw boxes become triggers.
  void ActiveTrigger();
  void HideTutorial();
  void ShowTutLevel();
  void HideGameobject();
  // The bike passed the flag: flag sound and a one-second spin.
  void MotorWin();
  // The shop's showroom is open over the level: the hint and the tutorial are out of sight until it
  // closes, and then come back as they were.
  void HideGuides();
  void ShowGuides();

  void OnEnable() override;
  void Update() override;

 private:
  bool enabledOnce_ = false;
  bool guidesHidden_ = false;
  bool hintWasShown_ = false;
  bool tutorialWasShown_ = false;
};
