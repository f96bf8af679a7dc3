// Scratch: rides level 1 on a stroke body made by hand and prints how the bike moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "game_session.h"
#include "platform/physics/polygon_collider2d.h"
#include "platform/physics/rigidbody2d.h"
#include "platform/render/polygon_renderer.h"
#include "platform/runtime/content.h"

using namespace engine;

namespace {
// Turns a centre line into a closed outline by pushing each point half the width to both sides.
// The line needs two or more points, none equal to its neighbour, because every direction comes
// from a difference that is then normalised.
GameObject* Stroke(std::vector<Vector2> line, float width, bool dynamic) {
  std::vector<Vector2> left, right;
  for (size_t i = 0; i < line.size(); i++) {
    // The last point has no successor, so it reuses the direction of the segment before it. For
    // the flat line at y -1.3 with width 0.2 the normal is (0, 1), which puts the left side at
    // -1.2 and the right side at -1.4.
    Vector2 d = i + 1 < line.size() ? line[i + 1] - line[i] : line[i] - line[i - 1];
    d = glm::normalize(d);
    Vector2 n(-d.y, d.x);
    left.push_back(line[i] + n * width * 0.5f);
    right.push_back(line[i] - n * width * 0.5f);
  }
  // One side runs forward and the other backward, so the outline goes round once without crossing
  // itself.
  std::vector<Vector2> poly(right.begin(), right.end());
  for (auto it = left.rbegin(); it != left.rend(); ++it) poly.push_back(*it);
  GameObject* go = GameObject::Create("Stroke");
  go->tag = "Line";
  go->layer = 9;
  auto* rb = go->AddComponent<Rigidbody2D>();
  rb->bodyType = dynamic ? RigidbodyType2D::Dynamic : RigidbodyType2D::Static;
  rb->useAutoMass = true;
  auto* pc = go->AddComponent<PolygonCollider2D>();
  pc->SetPoints(poly);
  auto* pr = go->AddComponent<PolygonRenderer>();
  pr->points = poly;
  pr->color = Color{0.1f, 0.1f, 0.1f, 1};
  // The points are scene coordinates, so the scale also pulls the stroke toward the origin: an end
  // at x 1.7 lands at 1.666.
  go->transform().SetLocalScale(Vector3(0.98f));
  return go;
}
}  // namespace

TEST(Tune, Level1) {
  gametest::GameSession s;
  ASSERT_TRUE(s.Start(1));
  Runtime::Get().StepFrames(30);
  Stroke({{-1.7f, -1.3f}, {0.f, -1.3f}, {1.7f, -1.3f}}, 0.2f, true);
  s.Bike()->Run();
  // Ends at the first win or loss, or after 600 frames. The outcome is only printed; the one thing
  // asserted is that the level starts.
  for (int f = 0; f < 600 && level::LevelRun::outcome() == level::LevelOutcome::None; f++) {
    Runtime::Get().StepFrames(1);
    if (f % 15 == 0) {
      auto* rb = s.Bike()->GetComponent<Rigidbody2D>();
      Vector3 p = s.Bike()->transform().position();
      std::printf("f %3d x %6.2f y %6.2f rot %7.1f vx %5.2f vy %5.2f\n", f, p.x, p.y, rb->rotation(), rb->velocity().x,
                  rb->velocity().y);
    }
  }
  std::printf("outcome %s frame %lld\n", level::LevelRun::OutcomeName(level::LevelRun::outcome()).c_str(),
              (long long)level::LevelRun::outcomeFrame());
}
