/*
 * Converts points between world space and screen pixels, and keeps the list of enabled cameras
 * that main and allCameras choose from. WorldToScreenPoint goes through camera space to a -1 to 1
 * view and then to pixels; ScreenToWorldPoint takes the same path backwards, and ScreenPointToRay
 * builds on it. Both directions use aspect and viewScale, so a change to one projection has to be
 * mirrored in the other.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/render/screen.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/math.h"
#include "platform/runtime/transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(Camera, engine::Component, orthographic, orthographicSize, fieldOfView, nearClipPlane,
                        farClipPlane, depth, backgroundColor, cullingMask)

namespace {
std::vector<Camera*>& Enabled() {
  static auto* cams = new std::vector<Camera*>();  // never destroyed: cameras may outlive statics
  return *cams;
}
uint64_t g_enableCounter = 0;
}  // namespace

Plane::Plane(const Vector3& n, const Vector3& point) {
  float len = glm::length(n);
  normal = len > 0 ? n / len : Vector3(0, 0, 1);
  // Points on the plane satisfy dot(normal, p) + distance = 0: normal (0, 1, 0) through (0, 5, 0)
  // gives -5.
  distance = -glm::dot(normal, point);
}

bool Plane::Raycast(const Ray& ray, float& enter) const {
  float denom = glm::dot(ray.direction, normal);
  float num = -glm::dot(ray.origin, normal) - distance;
  if (std::fabs(denom) < 1e-7f) {
    enter = 0;
    return false;
  }
  // From (0, 8, 0) straight down onto the plane y = 5: num is -3, denom is -1, so enter is 3. A
  // plane behind the origin returns false but still leaves its negative distance in enter.
  enter = num / denom;
  return enter > 0;
}

void Camera::OnEnable() {
  // Zero means never enabled, which is why the counter is incremented before use. Disabling keeps
  // the number, so a camera switched off and on again does not lose its turn in main.
  if (!enableOrder_) enableOrder_ = ++g_enableCounter;  // first enabling fixes its place
  auto& c = Enabled();
  if (std::find(c.begin(), c.end(), this) == c.end()) c.push_back(this);
}

void Camera::OnDisable() { std::erase(Enabled(), this); }

Camera::~Camera() { std::erase(Enabled(), this); }

Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : Enabled())
    if (c->gameObject().activeInHierarchy() && !c->gameObject().IsDestroyed() && c->CompareTag("MainCamera") &&
        (!best || c->enableOrder_ < best->enableOrder_))
      best = c;
  return best;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Enabled())
    if (c->gameObject().activeInHierarchy() && !c->gameObject().IsDestroyed()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    return a->enableOrder_ < b->enableOrder_;
  });
  return out;
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / h : 1.0f;
}

float Camera::viewScale() const {
  float a = aspect();
  // On a screen narrower than the reference the view grows taller, which keeps its width: at half
  // the reference aspect the scale is 2, and scale times aspect is again the reference.
  return a > 0 && a < kReferenceAspect ? kReferenceAspect / a : 1.0f;
}

Matrix4 Camera::cameraToWorldMatrix() const {
  const Transform& t = transform();
  return glm::translate(Matrix4(1), t.position()) * glm::mat4_cast(t.rotation());
}

Matrix4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // The inverse of cameraToWorldMatrix: the translation is undone first, then the rotation, whose
  // conjugate is its inverse for a unit quaternion. Scale is left out of both.
  return glm::mat4_cast(glm::conjugate(t.rotation())) * glm::translate(Matrix4(1), -t.position());
}

Vector3 Camera::CameraToNdc(const Vector3& v) const {
  float a = aspect(), k = viewScale();
  if (orthographic) {
    float s = orthographicSize != 0 ? orthographicSize * k : 1e-6f;
    return {v.x / (s * a), v.y / s, v.z};
  }
  float t = std::tan(fieldOfView * 0.5f * kDeg2Rad) * k;
  float z = v.z != 0 ? v.z : 1e-6f;
  return {v.x / (z * t * a), v.y / (z * t), v.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  Vector3 v = Vector3(worldToCameraMatrix() * Vector4(world, 1));
  Vector3 ndc = CameraToNdc(v);
  // On an 800 pixel wide screen, x = 0 lands on 400. The z returned is the distance along the
  // camera's forward axis, as ScreenToWorldPoint expects it.
  return {(ndc.x + 1) * 0.5f * pixelWidth(), (ndc.y + 1) * 0.5f * pixelHeight(), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  float w = static_cast<float>(std::max(1, pixelWidth())), h = static_cast<float>(std::max(1, pixelHeight()));
  float nx = screen.x / w * 2 - 1, ny = screen.y / h * 2 - 1;
  float a = aspect(), k = viewScale();
  Vector3 v;
  if (orthographic) {
    float s = orthographicSize * k;
    v = {nx * s * a, ny * s, screen.z};
  } else {
    float t = std::tan(fieldOfView * 0.5f * kDeg2Rad) * k;
    // The offset grows with depth, so at z = 0 every pixel gives the camera's own position.
    v = {nx * screen.z * t * a, ny * screen.z * t, screen.z};
  }
  return Vector3(cameraToWorldMatrix() * Vector4(v, 1));
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  Vector3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  Ray r;
  r.origin = nearPoint;
  if (orthographic) {
    r.direction = transform().forward();
  } else {
    // Perspective rays fan out from the camera through the near-plane point. With a near plane of
    // 0 the two coincide, and forward is used instead.
    Vector3 d = nearPoint - transform().position();
    float len = glm::length(d);
    r.direction = len > 0 ? d / len : transform().forward();
  }
  r.direction = glm::normalize(r.direction);
  return r;
}

}  // namespace engine
