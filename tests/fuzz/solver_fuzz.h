#pragma once
// What the solver-facing fuzz targets share: points read from the input, and solver shapes made
// from pieces the way the collider layer makes them.
#include <box2d/box2d.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/physics/decompose.h"

namespace solverfuzz {

// Pairs of raw floats (NaN, infinities and huge values included), or pairs of 16-bit values times
// `unit`; at most `most` points.
inline std::vector<engine::Vector2> ReadPoints(const uint8_t* data, size_t size, bool raw, float unit, size_t most) {
  std::vector<engine::Vector2> points;
  if (raw) {
    for (size_t i = 0; i + 8 <= size && points.size() < most; i += 8) {
      float x, y;
      std::memcpy(&x, data + i, 4);
      std::memcpy(&y, data + i + 4, 4);
      points.emplace_back(x, y);
    }
  } else {
    for (size_t i = 0; i + 4 <= size && points.size() < most; i += 4) {
      int16_t x, y;
      std::memcpy(&x, data + i, 2);
      std::memcpy(&y, data + i + 2, 2);
      points.emplace_back(x * unit, y * unit);
    }
  }
  return points;
}

// The solver's own polygon set-up, which stops the process on what it refuses.
inline void MakeShape(const engine::decompose::Piece& p, b2PolygonShape& shape) {
  if (p.size() < 3 || p.size() > b2_maxPolygonVertices) __builtin_trap();
  b2Vec2 v[b2_maxPolygonVertices];
  for (size_t i = 0; i < p.size(); i++) v[i].Set(p[i].x, p[i].y);
  shape.Set(v, static_cast<int32>(p.size()));
}

// Fixtures are made with density 0, as the collider layer makes them (it sums masses itself, since
// the solver's own sum asserts for small shapes far from the body's origin); the body is then given
// a plain mass.
inline void GiveUnitMass(b2Body* body) {
  b2MassData md;
  md.mass = 1;
  md.center.SetZero();
  md.I = 1;
  body->SetMassData(&md);
}

}  // namespace solverfuzz
