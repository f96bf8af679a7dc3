/*
 * Keeps one process-wide gravity and layer collision matrix, filled from content the first time
 * either is needed, and answers point, ray and box queries against the loaded scenes' physics
 * worlds. Each query checks its input, has LoadedWorlds flush pending changes, then passes a
 * callback object to the solver in one world after another. The callbacks map fixtures back to
 * colliders, apply the layer mask and hold the hit that the facade method returns. Overlap queries
 * stop at the first world with a hit, while ray casts compare hits from all of them.
 */
#include "platform/physics/physics2d.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "platform/physics/collider2d.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/pose.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/runtime/content.h"
#include "platform/runtime/json_text.h"
#include "platform/runtime/log.h"
#include "platform/runtime/scene.h"

namespace engine {

namespace {

bool IsLayer(int layer) { return layer >= 0 && layer < kLayerCount; }
// Out-of-range layers give no bit, which also avoids an undefined shift by a negative or too large
// count.
uint32_t LayerBit(int layer) { return IsLayer(layer) ? (1u << layer) : 0u; }

// The all-layers mask is tested first so that it also accepts an object whose layer is out of
// range, for which LayerBit gives 0.
bool InMask(const Collider2D* c, int mask) {
  return mask == Physics2D::kAllLayers || (static_cast<uint32_t>(mask) & LayerBit(c->gameObject().layer)) != 0;
}

// ---- Settings: gravity and the layer matrix.

struct Settings {
  bool loaded = false;
  Vector2 gravity{0, -9.81f};
  // Bit b of mask[a] is set when layers a and b collide. Writers change both halves, so mask[a]
  // bit b equals mask[b] bit a. The array is filled by LoadSettings, so go through Loaded() to
  // read it.
  uint32_t mask[kLayerCount];
};

Settings& S() {
  static Settings s;
  return s;
}

void LoadSettings() {
  Settings& s = S();
  // Set before the file is read, so a missing or malformed file is logged once and the defaults
  // stay, rather than being retried on every access.
  s.loaded = true;
  s.gravity = Vector2(0, -9.81f);
  for (uint32_t& m : s.mask) m = 0xFFFFFFFFu;
  const std::string logical = "Configuration/Physics2D";
  auto file = Resources::Resolve(logical, {".json"});
  if (!file) {
    LogWarning("[Physics2D] no \"" + logical + ".json\"; every layer collides with every other");
    return;
  }
  auto text = Resources::ReadFile(*file);
  Json j = text ? ParseJsonText(*text) : Json();
  if (!text || j.is_discarded() || !j.is_object()) {
    LogError("[Physics2D] \"" + logical + ".json\" is not a JSON object; every layer collides with every other");
    return;
  }
  if (j.contains("gravity")) {
    const Json& g = j["gravity"];
    // value() with a null default makes an absent key fail is_number() instead of throwing. The
    // is_object() test has to come first, because value() throws on other types.
    if (g.is_object() && g.value("x", Json()).is_number() && g.value("y", Json()).is_number() &&
        std::isfinite(g["x"].get<float>()) && std::isfinite(g["y"].get<float>()))
      s.gravity = Vector2(g["x"].get<float>(), g["y"].get<float>());
    else
      LogError("[Physics2D] \"" + logical + "\": gravity must be {\"x\": number, \"y\": number}");
  }
  if (j.contains("ignoreLayerPairs")) {
    const Json& pairs = j["ignoreLayerPairs"];
    if (!pairs.is_array()) {
      LogError("[Physics2D] \"" + logical + "\": ignoreLayerPairs must be an array of [layer, layer]");
      return;
    }
    for (size_t i = 0; i < pairs.size(); i++) {
      const Json& p = pairs[i];
      bool ok = p.is_array() && p.size() == 2 && p[0].is_number_integer() && p[1].is_number_integer();
      int a = ok ? p[0].get<int>() : -1, b = ok ? p[1].get<int>() : -1;
      if (!ok || !IsLayer(a) || !IsLayer(b)) {
        LogError("[Physics2D] \"" + logical + "\": ignoreLayerPairs[" + std::to_string(i) +
                 "] is not a pair of layers 0 to " + std::to_string(kLayerCount - 1) + "; skipped");
        continue;
      }
      // For the pair [8, 9] this clears bit 9 of mask[8] and the next line clears bit 8 of
      // mask[9]. For [8, 8] both lines clear the same bit.
      s.mask[a] &= ~(1u << b);
      s.mask[b] &= ~(1u << a);
    }
  }
}

Settings& Loaded() {
  if (!S().loaded) LoadSettings();
  return S();
}

std::vector<PhysicsWorld*> LoadedWorlds() {
  std::vector<PhysicsWorld*> out;
  for (Scene* s : SceneManager::LoadedScenes())
    if (auto* w = s->FindExtension<PhysicsWorld>()) {
      // Flushed before any query runs, so that fixtures match the current fields and transforms.
      w->Flush();
      out.push_back(w);
    }
  return out;
}

}  // namespace

// ---- Collision records.

const std::string& Collision2D::tag() const {
  // The function returns a reference, so the case without an object needs a string that outlives
  // the call.
  static const std::string none;
  return gameObject ? gameObject->tag : none;
}
Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
Transform* RaycastHit2D::transform() const { return collider ? &collider->transform() : nullptr; }

// ---- Facade.

Vector2 Physics2D::gravity() { return Loaded().gravity; }
void Physics2D::SetGravity(Vector2 g) {
  if (!pose::Finite(g)) {
    LogError("[Physics2D] gravity must be finite; kept");
    return;
  }
  // Loaded() reads the file first if needed; otherwise a later first load would overwrite this
  // value.
  Loaded().gravity = g;
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!IsLayer(a) || !IsLayer(b)) {
    LogError("[Physics2D] IgnoreLayerCollision: layers must be 0 to " + std::to_string(kLayerCount - 1));
    return;
  }
  Settings& s = Loaded();
  if (ignore) {
    s.mask[a] &= ~(1u << b);
    s.mask[b] &= ~(1u << a);
  } else {
    s.mask[a] |= 1u << b;
    s.mask[b] |= 1u << a;
  }
  // Contacts already made are filtered again.
  for (Scene* sc : SceneManager::LoadedScenes())
    if (auto* w = sc->FindExtension<PhysicsWorld>())
      for (Collider2D* c : w->colliders())
        for (b2Fixture* f : c->fixtures()) f->Refilter();
}

// An out-of-range layer counts as ignored, since LayersCollide is false for it.
bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return !LayersCollide(a, b); }

uint32_t Physics2D::GetLayerCollisionMask(int layer) {
  return IsLayer(layer) ? Loaded().mask[layer] : 0u;
}

bool Physics2D::LayersCollide(int a, int b) {
  if (!IsLayer(a) || !IsLayer(b)) return false;
  // One half is enough because the matrix is kept symmetric.
  return (Loaded().mask[a] & (1u << b)) != 0;
}

void Physics2D::ReloadSettings() { LoadSettings(); }

namespace {

class PointQuery : public b2QueryCallback {
 public:
  PointQuery(b2Vec2 p, int mask) : p_(p), mask_(mask) {}
  bool ReportFixture(b2Fixture* f) override {
    Collider2D* c = Collider2D::Of(f);
    // The solver reports fixtures whose bounding boxes overlap, so TestPoint decides on the real
    // shape. Returning true continues the search and false ends it.
    if (!c || !InMask(c, mask_) || !f->TestPoint(p_)) return true;
    found = c;
    return false;
  }
  Collider2D* found = nullptr;

 private:
  b2Vec2 p_;
  int mask_;
};

class RayQuery : public b2RayCastCallback {
 public:
  explicit RayQuery(int mask) : mask_(mask) {}
  float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
    Collider2D* c = Collider2D::Of(f);
    // To the solver, -1 means skip this fixture and carry on with the ray unchanged.
    if (!c || !InMask(c, mask_)) return -1;
    if (!hit || fraction < best) {
      hit = c;
      best = fraction;
      this->point = Vector2(point.x, point.y);
      this->normal = Vector2(normal.x, normal.y);
    }
    // Returning the fraction clips the ray to this hit, so later reports can only be as near or
    // nearer. Fixtures arrive in no particular order, so stopping at the first would not give the
    // closest.
    return fraction;
  }
  Collider2D* hit = nullptr;
  float best = 2;
  Vector2 point{0, 0}, normal{0, 0};

 private:
  int mask_;
};

class BoxQuery : public b2QueryCallback {
 public:
  BoxQuery(const b2PolygonShape& box, int mask) : box_(box), mask_(mask) {}
  bool ReportFixture(b2Fixture* f) override {
    Collider2D* c = Collider2D::Of(f);
    if (!c || !InMask(c, mask_)) return true;
    // Exact shapes, without the solver's skin around polygons.
    b2DistanceInput in;
    in.proxyA.Set(&box_, 0);
    in.proxyB.Set(f->GetShape(), 0);
    // The box's vertices are already in world coordinates, so only the fixture needs its body's
    // transform.
    in.transformA.SetIdentity();
    in.transformB = f->GetBody()->GetTransform();
    in.useRadii = false;
    b2SimplexCache cache;
    // A zero count tells b2Distance that there is no earlier result to start from.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    // With radii left out, a circle is measured from its centre, so its radius is compared here. A
    // circle of radius 0.5 whose centre is 0.5 from the box still counts as touching.
    float r = f->GetShape()->GetType() == b2Shape::e_circle ? f->GetShape()->m_radius : 0.0f;
    if (out.distance > r + 1e-6f) return true;
    found = c;
    return false;
  }
  Collider2D* found = nullptr;

 private:
  // Held by reference, so the box must outlive the query.
  const b2PolygonShape& box_;
  int mask_;
};

}  // namespace

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
  if (!pose::Finite(point)) {
    LogWarning("[Physics2D] OverlapPoint: the point is not finite; nothing found");
    return nullptr;
  }
  b2Vec2 p(point.x, point.y);
  b2AABB box;
  // The small margin only widens the candidate search; PointQuery still tests the exact point.
  box.lowerBound = p - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = p + b2Vec2(1e-4f, 1e-4f);
  for (PhysicsWorld* w : LoadedWorlds()) {
    PointQuery q(p, layerMask);
    w->world().QueryAABB(&q, box);
    if (q.found) return q.found;
  }
  return nullptr;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
  RaycastHit2D hit;
  if (!pose::Finite(origin) || !pose::Finite(direction) || std::isnan(distance)) {
    LogWarning("[Physics2D] Raycast: origin, direction and distance must be numbers; nothing found");
    return hit;
  }
  // Handled before normalising, which would divide by zero, and before the distance check, so a
  // point test works with any distance that is a number.
  if (direction.x == 0 && direction.y == 0) {
    hit.collider = OverlapPoint(origin, layerMask);
    hit.point = origin;
    return hit;
  }
  if (distance <= 0) return hit;
  // The solver needs a finite segment; the world is far smaller than this.
  float length = std::min(distance, 1e6f);
  Vector2 d = glm::normalize(direction);
  b2Vec2 p1(origin.x, origin.y), p2(origin.x + d.x * length, origin.y + d.y * length);
  // The solver stops on a ray without length; far out a short ray rounds to none.
  if (!p2.IsValid() || !((p2 - p1).LengthSquared() > 0)) return hit;
  for (PhysicsWorld* w : LoadedWorlds()) {
    RayQuery q(layerMask);
    w->world().RayCast(&q, p1, p2);
    // The direction has unit length, so fraction times length is the distance: 0.25 of a ray of 10
    // is 2.5. Every world gets the same segment, which makes their hits comparable.
    if (q.hit && (!hit.collider || q.best * length < hit.distance)) {
      hit.collider = q.hit;
      hit.point = q.point;
      hit.normal = q.normal;
      hit.distance = q.best * length;
      hit.fraction = q.best;
    }
  }
  return hit;
}

RaycastHit2D Physics2D::GetRayIntersection(Vector3 origin, Vector3 direction, float distance, int layerMask) {
  RaycastHit2D hit;
  // One infinite or NaN component makes the sum non-finite, as opposite infinities add up to NaN.
  if (!std::isfinite(origin.x + origin.y + origin.z) || !std::isfinite(direction.x + direction.y + direction.z) ||
      std::isnan(distance)) {
    LogWarning("[Physics2D] GetRayIntersection: the ray is not finite; nothing found");
    return hit;
  }
  float len = glm::length(direction);
  if (len == 0) return hit;
  // A ray parallel to the plane meets it only when it lies in it, and is then an ordinary 2D ray.
  if (direction.z == 0) {
    if (origin.z != 0) return hit;
    return Raycast(Vector2(origin), Vector2(direction), distance, layerMask);
  }
  // t counts lengths of direction, which need not be normalised. From z = -10 with direction (0,
  // 0, 2), t is 5 and the distance is 5 * 2 = 10. A negative t means the plane is behind the
  // origin.
  float t = -origin.z / direction.z;
  if (t < 0 || t * len > distance) return hit;
  Vector3 p = origin + direction * t;
  hit.collider = OverlapPoint(Vector2(p.x, p.y), layerMask);
  hit.point = Vector2(p.x, p.y);
  hit.distance = t * len;
  return hit;
}

Collider2D* Physics2D::OverlapBox(Vector2 center, Vector2 size, float angle, int layerMask) {
  if (!pose::Finite(center) || !pose::Finite(size) || !std::isfinite(angle)) {
    LogWarning("[Physics2D] OverlapBox: centre, size and angle must be finite; nothing found");
    return nullptr;
  }
  // A box with no width still tests the segment it spans.
  float hx = std::max(std::abs(size.x) * 0.5f, 1e-4f), hy = std::max(std::abs(size.y) * 0.5f, 1e-4f);
  b2PolygonShape box;
  box.SetAsBox(hx, hy, b2Vec2(center.x, center.y), angle * kDeg2Rad);
  // Removes the polygon skin before ComputeAABB, which would otherwise grow the bounds by it.
  box.m_radius = 0;
  b2AABB aabb;
  b2Transform id;
  id.SetIdentity();
  box.ComputeAABB(&aabb, id, 0);
  for (PhysicsWorld* w : LoadedWorlds()) {
    BoxQuery q(box, layerMask);
    w->world().QueryAABB(&q, aabb);
    if (q.found) return q.found;
  }
  return nullptr;
}

}  // namespace engine
