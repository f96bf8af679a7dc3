/*
 * Runs the traps a button sets off. A trigger contact with an accepted tag reaches RedButton,
 * which latches itself, sinks its cap and calls active on its pistons and then its cannons; a
 * cannon creates a bullet and pushes it.
 */
#include "level/traps.h"

#include "platform/runtime/codecs.h"
#include "platform/runtime/template.h"
#include "platform/runtime/transform.h"
#include "platform/tween/tween.h"
#include "sound/sound_manager.h"

using Parlow::Sound::SoundManager;
using Parlow::Sound::SoundName;

ENGINE_DEFINE_COMPONENT(MoveBlock, engine::Component, valueY, time)
ENGINE_DEFINE_COMPONENT(Cannon, engine::Component, bullet, point, speed)
ENGINE_DEFINE_COMPONENT(Bullet, engine::Component, rb)
ENGINE_DEFINE_COMPONENT(RedButton, engine::Component, button, traps, Cannons, actived)

void MoveBlock::active() {
  SoundManager::PlaySound(SoundName::Piston);
  // The target is relative to where the piston is now: from 1 with valueY 2 it goes to 3.
  const float y = transform().localPosition().y;
  engine::Tweens::LocalMoveY(transform(), y + valueY, time).SetUpdate(true);
}

void Cannon::active() {
  if (!bullet || !point) return;
  const engine::Vector3 muzzle = point->position();
  engine::GameObject* shot = engine::Instantiate(*bullet, muzzle, bullet->root.rotation, transform().parent());
  engine::Rigidbody2D* body = nullptr;
  if (auto* b = shot->GetComponent<Bullet>()) body = b->rb.Get();
  // Used when the shot has no Bullet component or its rb is empty.
  if (!body) body = shot->GetComponent<engine::Rigidbody2D>();
  if (!body) return;
  // Not normalised, so the muzzle's distance scales the shot: an offset of (2, 0) with speed 300
  // gives a force of (600, 0).
  const engine::Vector3 d = muzzle - transform().position();
  body->AddForce(engine::Vector2(d.x, d.y) * speed);
}

void Bullet::Awake() { rb = GetComponent<engine::Rigidbody2D>(); }

bool RedButton::Presses(const std::string& tag) {
  return tag == "Player" || tag == "OrtherCar" || tag == "Boom" || tag == "Line";
}

void RedButton::OnTriggerEnter2D(engine::Collider2D& other) {
  // actived is never cleared here, so further contacts do nothing.
  if (!Presses(other.gameObject().tag) || actived) return;
  actived = true;
  // Unlike the pistons, the cap goes to a fixed local height, 0.02, wherever it starts.
  if (button) engine::Tweens::LocalMoveY(*button, 0.02f, 0.2f);
  activeTrap();
}

void RedButton::activeTrap() {
  for (auto& piston : traps)
    if (piston) piston->active();
  for (auto& cannon : Cannons)
    if (cannon) cannon->active();
}
