#pragma once
// The camera: a view of the world from its object's position and rotation, looking along its local
// +z with y up. Screen points at this API are window pixels with the origin at the bottom-left, y up;
// a screen point's z is a distance in front of the camera (along its forward axis).
#include "platform/runtime/math.h"
#include "platform/runtime/object.h"

namespace engine {

struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct Plane {
  Vector3 normal{0, 0, 1};  // unit length
  float distance = 0;       // signed distance of the world origin along -normal: dot(n, p) + distance = 0
  Plane() = default;
  Plane(const Vector3& normal, const Vector3& point);
  // Distance along the ray to the plane. False when the ray is parallel to it or points away from
  // it; then `enter` is 0 (parallel) or the negative distance behind the origin.
  bool Raycast(const Ray& ray, float& enter) const;
  float GetDistanceToPoint(const Vector3& p) const { return glm::dot(normal, p) + distance; }
};

// The game is made for a 9:16 screen. On a wider screen the view keeps its height and shows more at
// the sides; on a narrower one it keeps the width it has at 9:16 and shows more above and below, so
// nothing made for 9:16 is ever cut off at the sides.
class Camera : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  static constexpr float kReferenceAspect = 9.0f / 16.0f;

  bool orthographic = false;
  float orthographicSize = 5;  // half the view's height in world units on a 9:16 or wider screen
  float fieldOfView = 60;      // vertical, degrees, on a 9:16 or wider screen
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;             // cameras draw in increasing depth; the lowest clears the screen
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1};
  int cullingMask = -1;        // object layers this camera draws (bit per layer)

  // The enabled camera on an active object tagged "MainCamera" that was enabled first; nullptr when none.
  static Camera* main();
  // Enabled cameras on active objects, by increasing depth (then the order they were first enabled).
  static std::vector<Camera*> allCameras();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  // How much taller than orthographicSize (or fieldOfView) says the view is: 1 on a 9:16 or wider
  // screen, more on a narrower one.
  float viewScale() const;

  // x, y in screen pixels (bottom-left origin); z the distance in front of the camera.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // The world point at screen (x, y) and distance z in front of the camera.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // From the near plane through the screen point (z ignored).
  Ray ScreenPointToRay(const Vector3& screen) const;

  // World to camera space (x right, y up, z forward), without the object's scale.
  Matrix4 worldToCameraMatrix() const;
  Matrix4 cameraToWorldMatrix() const;
  // Camera space to normalised device coordinates (-1..1, y up); for perspective, divide by z.
  Vector3 CameraToNdc(const Vector3& cam) const;

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;

 private:
  uint64_t enableOrder_ = 0;
};

}  // namespace engine
