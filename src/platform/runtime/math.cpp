/*
 * Converts between quaternions and Euler angles in degrees by way of rotation matrices, and wraps
 * angles into fixed ranges.
 */
#include "platform/runtime/math.h"

#include <glm/gtx/euler_angles.hpp>

namespace engine {

Quaternion Euler(const Vector3& d) {
  glm::mat4 m = glm::eulerAngleYXZ(d.y * kDeg2Rad, d.x * kDeg2Rad, d.z * kDeg2Rad);
  return glm::normalize(glm::quat_cast(m));
}

Vector3 EulerAngles(const Quaternion& q) {
  float y, x, z;
  glm::extractEulerAngleYXZ(glm::mat4_cast(q), y, x, z);
  Vector3 r(x * kRad2Deg, y * kRad2Deg, z * kRad2Deg);
  // Snap tiny values so that a pure z rotation reads back as (0, 0, z).
  for (int i = 0; i < 3; i++) {
    if (std::fabs(r[i]) < 1e-4f) r[i] = 0;
    r[i] = Repeat360(r[i]);
  }
  return r;
}

float Repeat360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // A tiny negative such as -1e-6 plus 360 rounds to exactly 360 in float; this turns it into 0.
  if (r >= 360.0f) r -= 360.0f;
  return r;
}

float DeltaAngle(float a, float b) {
  float d = Repeat360(b - a);
  // From 10 to 350 the wrapped difference is 340, which becomes -20; from 350 to 10 it is 20 and
  // stays.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

}  // namespace engine
