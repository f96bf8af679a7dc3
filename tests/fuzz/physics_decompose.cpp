// Any path, however broken, gives pieces the solver takes without stopping the process.
#include <cstdint>
#include <vector>

#include "solver_fuzz.h"

using engine::Vector2;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Pairs of 16-bit values scaled to a few metres, or raw floats when the first byte is odd.
  if (size < 1) return 0;
  bool raw = data[0] & 1;
  std::vector<Vector2> path = solverfuzz::ReadPoints(data + 1, size - 1, raw, 1 / 4096.0f, 512);
  auto pieces = engine::decompose::DecomposePath(path);
  b2World world(b2Vec2(0, -10));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* body = world.CreateBody(&def);
  for (const auto& p : pieces) {
    b2PolygonShape shape;
    solverfuzz::MakeShape(p, shape);
    body->CreateFixture(&shape, 0.0f);
  }
  solverfuzz::GiveUnitMass(body);
  world.Step(1.0f / 60, 8, 3);
  return 0;
}
