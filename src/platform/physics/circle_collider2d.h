/*
 * A round collider that gives the base class one circle, with radius 0.5 by default.
 */
#pragma once
#include "platform/physics/collider2d.h"

namespace engine {

class CircleCollider2D : public Collider2D {
  ENGINE_COMPONENT(CircleCollider2D)
 public:
  ColliderSetting<float> radius{this, 0.5f};

 protected:
  void LocalShapes(std::vector<Shape>& out) override;
};

}  // namespace engine
