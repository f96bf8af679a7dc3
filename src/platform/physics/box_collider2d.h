/*
 * A rectangular collider whose single setting, a size of 1 by 1 at first, shapes it.
 */
#pragma once
#include "platform/physics/collider2d.h"
#include "platform/runtime/math.h"

namespace engine {

class BoxCollider2D : public Collider2D {
  ENGINE_COMPONENT(BoxCollider2D)
 public:
  ColliderSetting<Vector2> size{this, Vector2(1, 1)};

 protected:
  void LocalShapes(std::vector<Shape>& out) override;
};

}  // namespace engine
