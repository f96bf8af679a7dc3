#pragma once
// The player's motorbike with its rider: frozen at the start while the player draws, then driven
// by its two wheel motors every fixed step; it reports the win at the flag and dies when it falls,
// touches anything upside down or touches a deadly ("Boom") object, throwing the rider up as a
// ragdoll. It shows the skin and trail of the player record and follows the shop's selection.
#include <memory>
#include <vector>

#include "core/singleton.h"
#include "level/animator.h"
#include "platform/physics/box_collider2d.h"
#include "platform/physics/collision2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/physics/wheel_joint2d.h"
#include "platform/runtime/content.h"

class MotoController : public SingletonMono<MotoController> {
  ENGINE_COMPONENT(MotoController)
 public:
  static constexpr float kFrontFactor = 1.3f;
  // The up direction's downward part above which the bike counts as upside down (about 96.9 degrees).
  static constexpr float kUpsideDown = 0.12f;
  static constexpr float kFallHeight = -5.0f;
  static constexpr float kRagdollForce = 2000.0f;
  static constexpr int32_t kFirstTrail = 11;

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
  bool doneDrawing = false;
  engine::Ref<Animator> animator;
  engine::Ref<engine::BoxCollider2D> boxCantDraw;
  bool finish = false;
  bool boom = false;
  bool death = false;
  engine::Asset<engine::Template> human;
  engine::Ref<engine::GameObject> tire_front;
  engine::Ref<engine::GameObject> tire_back;
  std::vector<engine::Ref<engine::GameObject>> motorList;
  std::vector<engine::Ref<engine::GameObject>> trailList;
  engine::Ref<engine::Transform> camShopTranform;

  void Init();
  void Run();
  // Stops where it is, frozen and at rest, and drives no more (a set-up that found no level).
  void Hold();
  void SetModelMotor(int32_t id);
  void SetTrail(int32_t id);
  void AutoAdjustLevel();
  void ActiveRagdoll();
  // The id shown by the last SetModelMotor and SetTrail (after any fallback).
  int32_t shownSkin() const { return shownSkin_; }
  int32_t shownTrail() const { return shownTrail_; }

  void Awake() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  // A wheel as the content made it: every set-up puts it back so, and nothing of the last ride
  // (where the wheel had slid to on its suspension, how it turned, its tyre's gravity) carries over.
  struct WheelStart {
    engine::Ref<engine::WheelJoint2D> joint;
    engine::Vector3 localPosition{0};
    engine::Quaternion localRotation{1, 0, 0, 0};
    engine::Vector2 anchor{0, 0};
    engine::Vector2 connectedAnchor{0, 0};
    float gravityScale = 1;  // AutoAdjustLevel changes the front tyre's for the ride
  };
  void RememberWheel(engine::WheelJoint2D* joint);
  void RestoreWheels();
  void FreezeAtRest();
  void Die();
  engine::Rigidbody2D* Body() const;
  std::vector<WheelStart> wheelStarts_;
  int32_t shownSkin_ = -1;
  int32_t shownTrail_ = -1;
};

// On each of the bike's wheels: a wheel is a body of its own, and what it touches is touched by the
// bike, so its contacts are the bike's contacts.
class BikeWheel : public engine::Component {
  ENGINE_COMPONENT(BikeWheel)
 public:
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
};
