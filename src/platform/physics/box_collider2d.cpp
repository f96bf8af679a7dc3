/*
 * Turns the box's size into one counter-clockwise rectangle centred on the object, which the base
 * class then offsets, scales and checks.
 */
#include "platform/physics/box_collider2d.h"

#include <cmath>

#include "platform/physics/physics_setting_codec.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/math.h"
#include "platform/runtime/text.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(BoxCollider2D, Collider2D, size)

void BoxCollider2D::LocalShapes(std::vector<Shape>& out) {
  const Vector2 size = this->size.value();
  if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x == 0 || size.y == 0) {
    LogBadShape("size (" + FormatFloat(size.x) + ", " + FormatFloat(size.y) + ") has no area or is not finite");
    return;
  }
  // The sign of the size is ignored: (-2, 1) gives half extents 1 and 0.5.
  float hx = std::abs(size.x) * 0.5f, hy = std::abs(size.y) * 0.5f;
  Shape s;
  s.points = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  out.push_back(std::move(s));
}

}  // namespace engine
