/*
 * Runs an opponent car that takes its start signal from the player's bike. OnEnable finds the
 * bodies and joints and freezes them; FixedUpdate polls the bike's doneDrawing, releases the
 * bodies once and then drives both wheels. It also updates boom, which the contact handler reads
 * to decide whether a touch blows the car up.
 */
#include "level/orther_car.h"

#include "core/extensions.h"
#include "level/game_play_manager.h"
#include "level/moto_controller.h"
#include "level/wheels.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/transform.h"
#include "sound/sound_manager.h"

using engine::Rigidbody2D;
using engine::RigidbodyConstraints2D;

ENGINE_DEFINE_COMPONENT(OrtherCar, engine::Component, fontWheel, backWheel, motorFont, motorBack, speedF, speedB,
                        torqueF, torqueB, TractionFont, TractionBack, animator, Explosion, rb, FontRB, BackRB,
                        checkLock, boxCantDraw, boom)

namespace {
Rigidbody2D* ChildBody(engine::Transform& t, int index) {
  return index < t.childCount() ? t.GetChild(index)->gameObject().GetComponent<Rigidbody2D>() : nullptr;
}
void Freeze(Rigidbody2D* body, RigidbodyConstraints2D c) {
  if (body) body->constraints = c;
}
}  // namespace

void OrtherCar::OnEnable() {
  // Enabling the car again must not repeat the set-up, which would freeze a car that is already
  // driving.
  if (enabledOnce_) return;
  enabledOnce_ = true;
  boom = false;
  rb = GetComponent<Rigidbody2D>();
  // The order of the children matters: the first must be the front wheel and the second the back
  // wheel. A missing child gives null, which the later steps skip.
  FontRB = ChildBody(transform(), 0);
  BackRB = ChildBody(transform(), 1);
  if (!fontWheel && FontRB) fontWheel = level::JointTo(gameObject(), &FontRB->gameObject());
  if (!backWheel && BackRB) backWheel = level::JointTo(gameObject(), &BackRB->gameObject());
  for (Rigidbody2D* body : {rb.Get(), FontRB.Get(), BackRB.Get()}) Freeze(body, RigidbodyConstraints2D::FreezeAll);
  checkLock = false;
}

void OrtherCar::FixedUpdate() {
  MotoController* bike = MotoController::Instance();
  if (bike && bike->doneDrawing) {
    if (boxCantDraw && !boxCantDraw->isTrigger) boxCantDraw->isTrigger = true;
    // checkLock makes the release happen once, in the first step that finds the drawing done.
    if (!checkLock) {
      checkLock = true;
      for (Rigidbody2D* body : {rb.Get(), FontRB.Get(), BackRB.Get()}) Freeze(body, RigidbodyConstraints2D::None);
    }
    // The same speed and torque on both wheels: the car's front wheel has no factor.
    level::Drive(fontWheel.Get(), motorFont, TractionFont, speedF, torqueF);
    level::Drive(backWheel.Get(), motorBack, TractionBack, speedF, torqueF);
  } else {
    level::Coast(fontWheel.Get(), backWheel.Get());
  }
  // The limit is a little higher than the bike's: at 97 degrees the value is about 0.122, enough
  // for the bike's 0.12 but not for 0.15 here.
  boom = glm::dot(transform().up(), engine::Vector3(0, -1, 0)) > kUpsideDown;
}

void OrtherCar::OnCollisionEnter2D(const engine::Collision2D&) {
  // Uses the tilt of the last fixed step; a touch while upright does nothing.
  if (!boom) return;
  Parlow::Sound::SoundManager::PlaySound(Parlow::Sound::SoundName::Explosion);
  Extension::Hide(&gameObject());
  // The sound and the hiding come first, so a car without an explosion template still disappears.
  if (!Explosion) return;
  engine::Transform* parent = nullptr;
  if (GamePlayManager* manager = GamePlayManager::Instance())
    if (manager->CurrentMapLevel) parent = &manager->CurrentMapLevel->transform();
  engine::Instantiate(*Explosion, transform().position(), engine::QuaternionIdentity(), parent);
}
