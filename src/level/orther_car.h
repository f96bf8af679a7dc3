#pragma once
// An opponent car: frozen while the player draws, then driven forward by its wheel motors; it blows
// up when it touches anything while upside down.
#include "level/animator.h"
#include "platform/physics/box_collider2d.h"
#include "platform/physics/collision2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/wheel_joint2d.h"
#include "platform/runtime/content.h"

class OrtherCar : public engine::Component {
  ENGINE_COMPONENT(OrtherCar)
 public:
  // The up direction's downward part above which the car counts as upside down (about 98.6 degrees).
  static constexpr float kUpsideDown = 0.15f;

  engine::Ref<engine::WheelJoint2D> fontWheel;
  engine::Ref<engine::WheelJoint2D> backWheel;
  engine::JointMotor2D motorFont;
  engine::JointMotor2D motorBack;
  float speedF = 0;
  float speedB = 0;
  float torqueF = 0;
  float torqueB = 0;
  bool TractionFont = true;
  bool TractionBack = true;
  engine::Ref<Animator> animator;
  engine::Asset<engine::Template> Explosion;
  engine::Ref<engine::Rigidbody2D> rb;
  engine::Ref<engine::Rigidbody2D> FontRB;
  engine::Ref<engine::Rigidbody2D> BackRB;
  bool checkLock = false;
  engine::Ref<engine::BoxCollider2D> boxCantDraw;
  bool boom = false;

  void OnEnable() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  bool enabledOnce_ = false;
};
