#pragma once
// The 2D physics facade: gravity, the layer collision matrix and queries.
//
// Layers 0 to 31 collide with each other unless the matrix says otherwise. The matrix is read from
// content "Configuration/Physics2D" on first use:
//   {"gravity": {"x": 0, "y": -9.81}, "ignoreLayerPairs": [[8, 9], [8, 8]]}
// A missing or malformed file is logged and every pair collides.
//
// Queries see every loaded scene (the active one and the one of objects kept across loads), and
// pending changes of bodies, colliders and transforms are applied before they run. Triggers are
// hit by queries. A layer mask has bit n set for layer n.
#include <cstdint>
#include <limits>

#include "platform/physics/collision2d.h"
#include "platform/runtime/math.h"

namespace engine {

class Collider2D;

class Physics2D {
 public:
  static constexpr int kAllLayers = -1;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static Vector2 gravity();
  static void SetGravity(Vector2 g);

  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  static uint32_t GetLayerCollisionMask(int layer);
  static bool LayersCollide(int layerA, int layerB);
  // Reads the settings file again (tests; the game reads it once).
  static void ReloadSettings();

  // The first collider along the ray within `distance`. A zero direction is a point test: the
  // collider that contains `origin` is reported with distance 0.
  static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                              int layerMask = kAllLayers);
  // A ray in 3D (a camera ray) met with the physics plane z = 0, then a point test there.
  static RaycastHit2D GetRayIntersection(Vector3 origin, Vector3 direction, float distance = kInfinity,
                                         int layerMask = kAllLayers);
  static Collider2D* OverlapPoint(Vector2 point, int layerMask = kAllLayers);
  // A box of `size` centred on `center`, turned by `angle` degrees.
  static Collider2D* OverlapBox(Vector2 center, Vector2 size, float angle, int layerMask = kAllLayers);
};

}  // namespace engine
