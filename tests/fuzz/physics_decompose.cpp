// Any path, however broken, gives pieces the solver takes without stopping the process.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/physics/decompose.h"

using engine::Vector2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pairs of 16-bit values scaled to a few metres, or raw floats when the first byte is odd.
  std::vector<Vector2> path;
  if (size < 1) return 0;
  bool raw = data[0] & 1;
  data++, size--;
  if (raw) {
    for (size_t i = 0; i + 8 <= size && path.size() < 512; i += 8) {
      float x, y;
      std::memcpy(&x, data + i, 4);
      std::memcpy(&y, data + i + 4, 4);
      path.emplace_back(x, y);
    }
  } else {
    for (size_t i = 0; i + 4 <= size && path.size() < 512; i += 4) {
      int16_t x, y;
      std::memcpy(&x, data + i, 2);
      std::memcpy(&y, data + i + 2, 2);
      path.emplace_back(x / 4096.0f, y / 4096.0f);
    }
  }
  auto pieces = engine::decompose::DecomposePath(path);
  b2World world(b2Vec2(0, -10));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* body = world.CreateBody(&def);
  for (const auto& p : pieces) {
    if (p.size() < 3 || p.size() > 8) __builtin_trap();
    b2Vec2 v[8];
    for (size_t i = 0; i < p.size(); i++) v[i].Set(p[i].x, p[i].y);
    b2PolygonShape shape;
    shape.Set(v, static_cast<int32>(p.size()));
    // Density 0, as the collider layer makes its fixtures: the layer sums masses itself, since
    // Box2D's own sum asserts for small shapes far from the body's origin.
    body->CreateFixture(&shape, 0.0f);
  }
  b2MassData md;
  md.mass = 1;
  md.center.SetZero();
  md.I = 1;
  body->SetMassData(&md);
  world.Step(1.0f / 60, 8, 3);
  return 0;
}
