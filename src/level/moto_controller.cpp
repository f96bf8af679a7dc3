/*
 * Drives the bike: Init holds it at rest for drawing, Run releases it, and FixedUpdate turns its
 * wheels and watches for the finish, a rollover and a fall. Crossing the flag goes to
 * GamePlayManager::WinGame, while a crash goes through Die, which hides the bike, leaves a ragdoll
 * and calls MotorExplosion. The flags finish and death make each ending happen once per attempt,
 * and Init clears them. Awake stores the wheels' starting poses, which each Init restores. Skin
 * and trail come from the player record or a SelectSkin event.
 */
#include "level/moto_controller.h"

#include <any>

#include "core/event_dispatcher.h"
#include "core/extensions.h"
#include "core/game_manager.h"
#include "core/player_prefabs.h"
#include "data/data_skin.h"
#include "level/game_play_manager.h"
#include "level/level_controller.h"
#include "level/level_screens.h"
#include "level/wheels.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/transform.h"
#include "sound/sound_manager.h"

using engine::Vector3;
using Parlow::Sound::SoundManager;
using Parlow::Sound::SoundName;

ENGINE_DEFINE_COMPONENT(MotoController, engine::Component, fontWheel, backWheel, motorFont, motorBack, speedF, speedB,
                        torqueF, torqueB, TractionFont, TractionBack, doneDrawing, animator, boxCantDraw, finish, boom,
                        death, human, tire_front, tire_back, motorList, trailList, camShopTranform)
ENGINE_DEFINE_COMPONENT(BikeWheel, engine::Component)

void BikeWheel::OnCollisionEnter2D(const engine::Collision2D& collision) {
  // The search starts at the wheel's parent, and the contact then counts as the bike's own; a
  // wheel with no parent or under a hidden bike reports nothing.
  engine::Transform* parent = transform().parent();
  MotoController* bike = parent ? parent->gameObject().GetComponentInParent<MotoController>() : nullptr;
  if (bike && bike->gameObject().activeInHierarchy()) bike->OnCollisionEnter2D(collision);
}

void MotoController::Awake() {
  if (!fontWheel) fontWheel = level::JointTo(gameObject(), tire_front.Get());
  if (!backWheel) backWheel = level::JointTo(gameObject(), tire_back.Get());
  // Comes after the joints have been looked up, as a joint that is still null would be neither
  // remembered nor restored.
  RememberWheel(fontWheel.Get());
  RememberWheel(backWheel.Get());
  EventDispatcherExtension::RegisterListener(this, EventID::SelectSkin, [this](engine::Component*, const std::any& p) {
    const auto* skin = std::any_cast<DataSkin>(&p);
    if (!skin) return;
    if (skin->type == TypeSkin::Trail) SetTrail(skin->id);
    else if (skin->type == TypeSkin::Skin) SetModelMotor(skin->id);
  });
}

void MotoController::RememberWheel(engine::WheelJoint2D* joint) {
  if (!joint || !joint->connectedBody) return;
  const engine::Transform& wheel = joint->connectedBody->transform();
  WheelStart start{joint,         wheel.localPosition(),  wheel.localRotation(),
                   joint->anchor, joint->connectedAnchor, joint->connectedBody->gravityScale};
  // The axle is where the content put the wheel, not wherever the wheel happens to be when a hidden
  // bike's joint is made again.
  if (joint->autoConfigureConnectedAnchor) {
    // The anchor in world space, seen from the wheel. At unit scale with no rotation, a bike at
    // (5, 2) with anchor (1, 0) puts the axle at (6, 2), and a wheel centred there gets (0, 0).
    const Vector3 axle = wheel.InverseTransformPoint(transform().TransformPoint(Vector3(joint->anchor, 0)));
    start.connectedAnchor = engine::Vector2(axle.x, axle.y);
    joint->autoConfigureConnectedAnchor = false;
  }
  joint->connectedAnchor = start.connectedAnchor;
  wheelStarts_.push_back(start);
}

void MotoController::RestoreWheels() {
  for (const WheelStart& start : wheelStarts_) {
    engine::WheelJoint2D* joint = start.joint.Get();
    engine::Rigidbody2D* wheel = joint ? joint->connectedBody.Get() : nullptr;
    if (!wheel) continue;
    joint->anchor = start.anchor;
    joint->connectedAnchor = start.connectedAnchor;
    wheel->transform().SetLocalPosition(start.localPosition);
    wheel->transform().SetLocalRotation(start.localRotation);
    wheel->SetVelocity(engine::Vector2(0));
    wheel->SetAngularVelocity(0);
    // Undoes what AutoAdjustLevel set during the last ride, if this is the front wheel's body.
    wheel->gravityScale = start.gravityScale;
  }
}

engine::Rigidbody2D* MotoController::Body() const { return GetComponent<engine::Rigidbody2D>(); }

void MotoController::FreezeAtRest() {
  if (engine::Rigidbody2D* rb = Body()) {
    // FreezeAll keeps gravity and contacts from moving the body; the velocities are cleared as
    // well so that no earlier motion is left when Run lifts the constraints.
    rb->constraints = engine::RigidbodyConstraints2D::FreezeAll;
    rb->SetVelocity(engine::Vector2(0));
    rb->SetAngularVelocity(0);
  }
}

void MotoController::Init() {
  if (boxCantDraw) boxCantDraw->isTrigger = false;
  finish = boom = death = doneDrawing = false;
  // A new attempt starts at rest: nothing of the last ride carries over.
  FreezeAtRest();
  RestoreWheels();
  if (animator) animator->Play("Player_Idle");
  SoundManager::StopMusic(SoundName::BikeMove);
  SoundManager::PlaySound(SoundName::BikeIdle);
  GameManager* manager = GameManager::Instance();
  const DataCreatePlayer fallback;
  const DataCreatePlayer& record = manager && manager->dataCreatePlayer ? *manager->dataCreatePlayer : fallback;
  SetModelMotor(record.currentSkinSelected);
  SetTrail(record.currentTrailSelected);
}

// Unlike Init, keeps the wheels, the skin and the finish, boom and death flags as they are.
void MotoController::Hold() {
  doneDrawing = false;
  FreezeAtRest();
  SoundManager::StopMusic(SoundName::BikeMove);
}

void MotoController::Run() {
  AutoAdjustLevel();
  if (boxCantDraw) boxCantDraw->isTrigger = true;
  doneDrawing = true;
  if (engine::Rigidbody2D* rb = Body()) rb->constraints = engine::RigidbodyConstraints2D::None;
  if (animator) animator->Play("Player_Static");
  SoundManager::StopMusic(SoundName::BikeIdle);
  SoundManager::PlaySound(SoundName::BikeMove);
  level::LevelScreens::HideShopButton();
}

void MotoController::AutoAdjustLevel() {
  if (!tire_front) return;
  if (auto* rb = tire_front->GetComponent<engine::Rigidbody2D>()) {
    const int32_t index = PlayerDataPrefabs::CURRENT_LEVEL();
    // The index counts from zero, so the levels numbered 15 and 28 get half the front wheel
    // gravity of the others.
    rb->gravityScale = index == 14 || index == 27 ? 1.0f : 2.0f;
  }
}

void MotoController::SetModelMotor(int32_t id) {
  if (id < 0 || id >= static_cast<int32_t>(motorList.size())) {
    engine::LogWarning("[MotoController] skin " + std::to_string(id) + " is not one of the " +
                       std::to_string(motorList.size()) + " skins; skin 0 is shown");
    id = 0;
  }
  for (auto& model : motorList)
    if (model) Extension::Hide(model.Get());
  // The bound is tested again because with an empty list the fallback id 0 is out of range too.
  if (id < static_cast<int32_t>(motorList.size()) && motorList[id]) Extension::Show(motorList[id].Get());
  const std::string path = "MotorRagdoll/" + std::to_string(id);
  // The ragdoll goes with the skin: id 3 loads "MotorRagdoll/3". If nothing is loaded, human stays
  // empty and ActiveRagdoll creates no body.
  human.ptr = engine::Resources::Load<engine::Template>(path);
  human.path = human.ptr ? path : "";
  shownSkin_ = id;
}

void MotoController::SetTrail(int32_t id) {
  // Trail ids begin at kFirstTrail: with 11, the number in the warning, id 13 is index 2, while id
  // 10 gives -1 and falls back to the first trail.
  const int32_t index = id - kFirstTrail;
  if (index < 0 || index >= static_cast<int32_t>(trailList.size())) {
    engine::LogWarning("[MotoController] trail " + std::to_string(id) + " is not one of the " +
                       std::to_string(trailList.size()) + " trails; trail 11 is shown");
    id = kFirstTrail;
  }
  for (auto& trail : trailList)
    if (trail) Extension::Hide(trail.Get());
  const int32_t shown = id - kFirstTrail;
  if (shown < static_cast<int32_t>(trailList.size()) && trailList[shown]) Extension::Show(trailList[shown].Get());
  shownTrail_ = id;
}

void MotoController::FixedUpdate() {
  const float axis = engine::Input::GetAxisRaw("Horizontal");
  // After Run the bike drives forward whatever the input, so the branch for a negative axis is
  // reached only while doneDrawing is false.
  if (axis > 0 || doneDrawing) {
    level::Drive(fontWheel.Get(), motorFont, TractionFont, speedF * kFrontFactor, torqueF * kFrontFactor);
    level::Drive(backWheel.Get(), motorBack, TractionBack, speedF, torqueF);
  } else if (axis < 0) {
    level::Drive(fontWheel.Get(), motorFont, TractionFont, speedB, torqueB);
    level::Drive(backWheel.Get(), motorBack, TractionBack, speedB, torqueB);
  } else {
    level::Coast(fontWheel.Get(), backWheel.Get());
  }

  // The dot product is -1 upright, 0 on its side and 1 fully upside down. Being upside down does
  // not kill by itself: OnCollisionEnter2D reads this flag at the next contact.
  boom = glm::dot(transform().up(), Vector3(0, -1, 0)) > kUpsideDown;

  GamePlayManager* manager = GamePlayManager::Instance();
  // Between a load that found no level and the next set-up nothing is decided.
  if (!manager || !manager->LevelReady()) return;
  LevelController* level =
      manager->CurrentMapLevel ? manager->CurrentMapLevel->GetComponent<LevelController>() : nullptr;
  // Only x is compared, so passing high above the flag also wins.
  if (level && level->flagObject && !finish && transform().position().x > level->flagObject->position().x) {
    finish = true;
    // WinGame raises CheckWin, so if the bike also falls below the limit in this same step,
    // MotorExplosion does not turn the win into a loss.
    manager->WinGame();
    level->MotorWin();
  }
  if (transform().localPosition().y < kFallHeight && !death) Die();
}

void MotoController::OnCollisionEnter2D(const engine::Collision2D& collision) {
  GamePlayManager* manager = GamePlayManager::Instance();
  if (!manager || !manager->LevelReady()) return;
  // Taken before the first Die, so a "Boom" object touched by an upside-down bike is still hidden,
  // while one touched by a bike that was dead already is left alone.
  const bool wasDead = death;
  if (boom && !death) Die();
  // A deadly object goes off even when the bike was already upside down; the bike dies once.
  if (collision.gameObject && collision.gameObject->CompareTag("Boom") && !wasDead) {
    Extension::Hide(collision.gameObject);
    if (!death) Die();
  }
}

// Does not test death itself, so callers must; a second call would create another ragdoll and
// report the crash again.
void MotoController::Die() {
  death = true;
  Extension::Hide(&gameObject());
  ActiveRagdoll();
  if (GamePlayManager* manager = GamePlayManager::Instance()) manager->MotorExplosion(transform().position());
}

void MotoController::ActiveRagdoll() {
  SoundManager::StopAllMusic();
  if (!human) return;
  // Placed under the level, the ragdoll is destroyed together with it; without a level it gets no
  // parent.
  engine::Transform* parent = nullptr;
  if (GamePlayManager* manager = GamePlayManager::Instance())
    if (manager->CurrentMapLevel) parent = &manager->CurrentMapLevel->transform();
  engine::GameObject* ragdoll =
      engine::Instantiate(*human, transform().position(), engine::QuaternionIdentity(), parent);
  if (auto* rb = ragdoll->GetComponent<engine::Rigidbody>()) rb->AddForce(Vector3(0, kRagdollForce, 0));
}
