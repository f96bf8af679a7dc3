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

// The solver's own polygon set-up, which stops the process on what it refuses; and what the
// collider layer relies on for a piece it was given: that the piece comes out of MakeValidPiece
// unchanged, and that the polygon worked out with the check is the solver's own.
inline void MakeShape(const engine::decompose::Piece& p, b2PolygonShape& shape) {
  if (p.size() < 3 || p.size() > b2_maxPolygonVertices) __builtin_trap();
  b2Vec2 v[b2_maxPolygonVertices];
  for (size_t i = 0; i < p.size(); i++) v[i].Set(p[i].x, p[i].y);
  shape.Set(v, static_cast<int32>(p.size()));
  engine::decompose::Piece again = p;
  if (!engine::decompose::MakeValidPiece(again) || again != p) __builtin_trap();
  engine::decompose::SolverPolygon polygon;
  if (!engine::decompose::SolverAccepts(p, &polygon) || polygon.count != shape.m_count) __builtin_trap();
  for (int i = 0; i < shape.m_count; i++)
    if (polygon.vertices[i] != engine::Vector2(shape.m_vertices[i].x, shape.m_vertices[i].y) ||
        polygon.normals[i] != engine::Vector2(shape.m_normals[i].x, shape.m_normals[i].y))
      __builtin_trap();
  if (polygon.centroid != engine::Vector2(shape.m_centroid.x, shape.m_centroid.y)) __builtin_trap();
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
