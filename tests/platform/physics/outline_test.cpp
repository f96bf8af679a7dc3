// The solver's shapes reach a drawer in world coordinates, each with how it takes part.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/physics_debug.h"
#include "platform/runtime/transform.h"

namespace physicstest {

namespace {

using State = PhysicsDebugDraw::State;

struct Recorder : PhysicsDebugDraw {
  struct Shape {
    std::vector<Vector2> points;  // polygon vertices, or the centre and centre + radius * axis
    bool circle;
    float z;
    State state;
  };
  std::vector<Shape> shapes;
  void DrawPolygon(const Vector2* v, int count, float z, State state) override {
    shapes.push_back({std::vector<Vector2>(v, v + count), false, z, state});
  }
  void DrawCircle(Vector2 c, float r, Vector2 axis, float z, State state) override {
    shapes.push_back({{c, c + r * axis}, true, z, state});
  }
};

bool Near(Vector2 a, Vector2 b, float within = 1e-4f) { return glm::length(a - b) < within; }

}  // namespace

class OutlineTest : public testsupport::RuntimeTest {};

TEST_F(OutlineTest, EveryShapeReachesTheDrawerInWorldCoordinates) {
  // A turned static box at depth 2, a trigger, a wheel turned by a quarter, a body asleep on the
  // ground and a concave cup of several pieces.
  GameObject* box = Box({3, 1}, {2, 1}, RigidbodyType2D::Static, "Untagged", false);
  box->transform().SetPositionAndRotation({3, 1, 2}, Quaternion(Vector3(0, 0, 90 * kDeg2Rad)));
  GameObject* zone = Box({-5, 5}, {1, 1}, RigidbodyType2D::Static, "Untagged", false);
  zone->GetComponent<BoxCollider2D>()->isTrigger = true;
  GameObject* wheel = Ball({0, 8}, 0.5f);
  wheel->GetComponent<Rigidbody2D>()->gravityScale = 0;
  wheel->transform().SetRotation(Quaternion(Vector3(0, 0, 90 * kDeg2Rad)));
  Box({10, -0.5f}, {4, 1}, RigidbodyType2D::Static, "Untagged", false);
  GameObject* sleeper = Box({10, 0.5f}, {1, 1}, RigidbodyType2D::Dynamic);
  GameObject* cup = GameObject::Create("Cup");
  cup->transform().SetPosition({20, 0, 0});
  cup->AddComponent<PolygonCollider2D>()->SetPath(0, {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  Frames(90);
  ASSERT_FALSE(sleeper->GetComponent<Rigidbody2D>()->IsAwake());
  Recorder r;
  PhysicsDebug::DrawShapes(r);
  int cupPieces = cup->GetComponent<Collider2D>()->shapeCount();
  ASSERT_GT(cupPieces, 1);
  ASSERT_EQ(r.shapes.size(), 5u + cupPieces);
  auto find = [&](Vector2 p, float within = 1e-4f) -> const Recorder::Shape* {
    for (auto& s : r.shapes)
      for (Vector2 q : s.points)
        if (Near(p, q, within)) return &s;
    return nullptr;
  };
  // The box 2 x 1 turned upright: its corner (+1, +0.5) is now at (-0.5, +1) from its centre.
  const Recorder::Shape* b = find({2.5f, 2});
  ASSERT_TRUE(b);
  EXPECT_FALSE(b->circle);
  EXPECT_EQ(b->points.size(), 4u);
  EXPECT_FLOAT_EQ(b->z, 2);
  EXPECT_EQ(b->state, State::Solid);
  const Recorder::Shape* z = find({-4.5f, 5.5f});
  ASSERT_TRUE(z);
  EXPECT_EQ(z->state, State::Trigger);
  const Recorder::Shape* w = find({0, 8});
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->circle);
  EXPECT_TRUE(Near(w->points[1], {0, 8.5f}));  // a quarter turn points the axis up
  const Recorder::Shape* s = find({10.5f, 1}, 0.02f);  // resting a solver's skin deep
  ASSERT_TRUE(s);
  EXPECT_EQ(s->state, State::Asleep);
  int cupShapes = 0;
  for (auto& shape : r.shapes)
    cupShapes += shape.points[0].x >= 20 - 1e-4f ? 1 : 0;
  EXPECT_EQ(cupShapes, cupPieces);
}

}  // namespace physicstest
