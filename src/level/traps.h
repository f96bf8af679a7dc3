#pragma once
// Moving parts of the levels: a pressure button that fires the level's pistons and cannons once,
// the pistons, the cannons and their bullets.
#include <vector>

#include "platform/physics/collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/runtime/content.h"
#include "platform/runtime/object.h"

class MoveBlock : public engine::Component {
  ENGINE_COMPONENT(MoveBlock)
 public:
  float valueY = 0;  // distance along local y
  float time = 1;    // seconds, real time
  // Moves the piston by valueY along its local y, whatever the time scale.
  void active();
};

class Cannon : public engine::Component {
  ENGINE_COMPONENT(Cannon)
 public:
  engine::Asset<engine::Template> bullet;
  engine::Ref<engine::Transform> point;  // the muzzle
  float speed = 0;                       // force factor
  // Shoots one bullet from the muzzle, pushed away from the cannon for one physics step.
  void active();
};

class Bullet : public engine::Component {
  ENGINE_COMPONENT(Bullet)
 public:
  engine::Ref<engine::Rigidbody2D> rb;
  void Awake() override;
};

class RedButton : public engine::Component {
  ENGINE_COMPONENT(RedButton)
 public:
  engine::Ref<engine::Transform> button;  // the cap that sinks when pressed
  std::vector<engine::Ref<MoveBlock>> traps;
  std::vector<engine::Ref<Cannon>> Cannons;
  bool actived = false;

  void activeTrap();
  // The tags that press the button.
  static bool Presses(const std::string& tag);

  void OnTriggerEnter2D(engine::Collider2D& other) override;
};
