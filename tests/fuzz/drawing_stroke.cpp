// Any centre line a pointer can trace gives a stroke whose collider pieces the solver takes without
// stopping the process: as the stroke grows point by point, and once it is finished and shrunk.
#include <cstdint>
#include <vector>

#include "drawing/stroke_outline.h"
#include "solver_fuzz.h"

using engine::Vector2;
namespace decompose = engine::decompose;

// Input: two width bytes (full widths in steps of 0.002, 0 allowed), a flags byte (bit 0: points
// are raw floats, else 16-bit values in steps of 1/2048; bit 1: every prefix of the line is built,
// as while drawing), then the centre points.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const float startWidth = data[0] / 500.0f, endWidth = data[1] / 500.0f;
  const bool raw = data[2] & 1, grow = data[2] & 2;
  const std::vector<Vector2> centre = solverfuzz::ReadPoints(data + 3, size - 3, raw, 1 / 2048.0f, 96);
  std::vector<Vector2> line, outline;
  std::vector<DrawMesh::WeightedPoint> weights;
  std::vector<decompose::Piece> pieces;
  for (size_t n = grow ? 2 : centre.size(); n <= centre.size(); n++) {
    line.assign(centre.begin(), centre.begin() + static_cast<std::ptrdiff_t>(n));
    DrawMesh::BuildStrokeOutline(line, startWidth, endWidth, outline, weights);
    pieces = decompose::DecomposePath(outline);
    for (const auto& p : pieces) {
      b2PolygonShape shape;
      solverfuzz::MakeShape(p, shape);
    }
  }
  // The finished stroke shrinks by 2 % about the origin, and its pieces are checked again after.
  b2World world(b2Vec2(0, -9.81f));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  b2Body* body = world.CreateBody(&def);
  for (auto p : pieces) {
    for (Vector2& v : p) v *= 0.98f;
    if (!decompose::MakeValidPiece(p)) continue;
    b2PolygonShape shape;
    solverfuzz::MakeShape(p, shape);
    body->CreateFixture(&shape, 0.0f);
  }
  solverfuzz::GiveUnitMass(body);
  // Something to land on, so contacts between the pieces and the ground are made too.
  b2BodyDef groundDef;
  b2Body* ground = world.CreateBody(&groundDef);
  b2PolygonShape box;
  box.SetAsBox(50, 1, b2Vec2(0, -3), 0);
  ground->CreateFixture(&box, 0.0f);
  for (int i = 0; i < 3; i++) world.Step(1.0f / 60, 8, 3);
  return 0;
}
