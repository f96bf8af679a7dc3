/*
 * Integrates a simple 3D body without the solver. Enabling registers it with its scene's
 * PhysicsWorld, which calls Step once per fixed step; Step turns the gathered force and gravity
 * into velocity and moves the transform.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/physics/physics_world.h"
#include "platform/physics/pose.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/math.h"
#include "platform/runtime/transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Rigidbody, Component, mass, useGravity, isKinematic)

Rigidbody::~Rigidbody() {
  if (world_ && !world_->dying()) world_->Remove(this);
}

void Rigidbody::OnEnable() {
  if (world_) return;
  world_ = &PhysicsWorld::Of(gameObject());
  world_->Add(this);
}

void Rigidbody::OnDisable() {
  if (world_) world_->Remove(this);
  world_ = nullptr;
}

void Rigidbody::OnDestroy() { OnDisable(); }

void Rigidbody::SetVelocity(Vector3 v) {
  if (!pose::Finite(v)) {
    LogError("[Physics] Rigidbody on '" + name() + "': velocity must be finite; ignored");
    return;
  }
  velocity_ = v;
}

void Rigidbody::AddForce(Vector3 f) {
  if (!pose::Finite(f)) {
    LogError("[Physics] Rigidbody on '" + name() + "': force must be finite; ignored");
    return;
  }
  force_ += f;
}

void Rigidbody::Step(float dt, Vector2 gravity2d) {
  // The new world is joined here, but the body moves again only when that world steps it; its
  // velocity and force are kept.
  if (world_ && gameObject().scene() != &world_->scene()) {
    // Moved to another scene: stepped by that scene's world from now on.
    OnDisable();
    OnEnable();
    return;
  }
  // Taken before the kinematic test, so forces don't pile up on a kinematic body.
  Vector3 force = force_;
  force_ = Vector3(0);
  if (isKinematic) return;
  float m = mass;
  // Written as !(m > 0) so that NaN is caught too.
  if (!(m > 0) || !std::isfinite(m)) {
    LogError("[Physics] Rigidbody on '" + name() + "': mass must be a positive number; 1 is used");
    mass = m = 1;
  }
  Vector3 a = force / m;
  if (useGravity) a += Vector3(gravity2d.x, gravity2d.y, 0);
  // The new velocity moves the body: from rest, a = -10 and dt = 0.02 give velocity -0.2 and a
  // move of -0.004.
  velocity_ += a * dt;
  Transform& t = transform();
  Vector3 p = t.position() + velocity_ * dt;
  if (pose::Finite(p)) t.SetPosition(p);
}

}  // namespace engine
