#pragma once
// Surface of a collider: shared by reference between colliders and bodies ("asset:..." in content).
#include "platform/runtime/reflection.h"

namespace engine {

struct PhysicsMaterial2D {
  float friction = 0.4f;
  float bounciness = 0.0f;
  ENGINE_REFLECT(PhysicsMaterial2D)
};

}  // namespace engine
