/*
 * Supplies one circle centred on the object; the base class applies offset and scale later.
 */
#include "platform/physics/circle_collider2d.h"

#include <cmath>

#include "platform/physics/physics_setting_codec.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/text.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(CircleCollider2D, Collider2D, radius)

void CircleCollider2D::LocalShapes(std::vector<Shape>& out) {
  const float radius = this->radius.value();
  // NaN fails every comparison, so radius <= 0 alone would let it through.
  if (!std::isfinite(radius) || radius <= 0) {
    LogBadShape("radius " + FormatFloat(radius) + " is not a positive number");
    return;
  }
  Shape s;
  s.circle = true;
  s.radius = radius;
  out.push_back(std::move(s));
}

}  // namespace engine
