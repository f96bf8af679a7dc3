#pragma once
// Pose conversions between transforms (3D, degrees) and solver bodies (2D, radians).
#include <cmath>

#include "platform/runtime/math.h"

namespace engine::pose {

// Beyond this distance from the origin single precision no longer holds the solver together, so
// bodies and shapes are kept within it.
constexpr float kWorldLimit = 5000.0f;

inline bool InWorld(float x, float y) { return std::abs(x) <= kWorldLimit && std::abs(y) <= kWorldLimit; }

// Rotation about z in degrees; exact for a pure z rotation.
inline float ZAngle(const Quaternion& q) {
  if (std::abs(q.x) < 1e-7f && std::abs(q.y) < 1e-7f) return 2.0f * std::atan2(q.z, q.w) * kRad2Deg;
  return EulerAngles(q).z;
}

inline Quaternion RotZ(float radians) { return Quaternion(std::cos(radians * 0.5f), 0, 0, std::sin(radians * 0.5f)); }

// What is left of q once its rotation about z is taken out; identity for a flat object.
inline Quaternion Tilt(const Quaternion& q, float zDegrees) {
  Quaternion t = q * glm::conjugate(RotZ(zDegrees * kDeg2Rad));
  if (std::abs(t.x) < 1e-6f && std::abs(t.y) < 1e-6f) return Quaternion(1, 0, 0, 0);
  return glm::normalize(t);
}

inline bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace engine::pose
