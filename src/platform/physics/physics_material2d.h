#pragma once
// Surface of a collider: shared by reference between colliders and bodies ("asset:..." in content).
// A change of its values reaches every collider that uses it before the next step.
#include <vector>

#include "platform/physics/physics_setting.h"
#include "platform/runtime/reflection.h"

namespace engine {

class Collider2D;

struct PhysicsMaterial2D {
  PhysicsSetting<PhysicsMaterial2D, float> friction;
  PhysicsSetting<PhysicsMaterial2D, float> bounciness;

  PhysicsMaterial2D(float friction = 0.4f, float bounciness = 0.0f);
  // Copies are new materials with the same values, used by nobody yet.
  PhysicsMaterial2D(const PhysicsMaterial2D& o);
  PhysicsMaterial2D& operator=(const PhysicsMaterial2D& o);
  ~PhysicsMaterial2D();

  // Physics-layer use: the colliders whose shapes carry these values.
  void AddUser(Collider2D* c);
  void RemoveUser(Collider2D* c);
  void MarkChanged(PhysicsChange);

  ENGINE_REFLECT(PhysicsMaterial2D)

 private:
  std::vector<Collider2D*> users_;
};

}  // namespace engine
