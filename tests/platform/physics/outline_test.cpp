// The collider outline view draws each shape's edges while it is shown.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/input/input.h"
#include "platform/physics/physics_debug.h"
#include "platform/render/debug_draw.h"
#include "platform/render/renderer.h"

namespace physicstest {

namespace {
// Reads the frame's debug lines after the outline view has added them.
class LineProbe : public Component {
  ENGINE_COMPONENT(LineProbe)
 public:
  int lines = -1;
  void LateUpdate() override { lines = DebugDraw::pendingCount(); }
};
ENGINE_DEFINE_COMPONENT(LineProbe, Component)
}  // namespace

class OutlineTest : public testsupport::RuntimeTest {
 protected:
  void TearDown() override {
    PhysicsDebug::ShowOutlines(false);
    testsupport::RuntimeTest::TearDown();
  }
};

TEST_F(OutlineTest, DrawsEveryShapeEdgeOnlyWhileShown) {
  ASSERT_TRUE(Renderer::Get().OpenOffscreen(64, 64));
  Box({0, 0}, {2, 1}, RigidbodyType2D::Static, "Untagged", false);
  GameObject* cup = GameObject::Create("Cup");
  cup->AddComponent<PolygonCollider2D>()->SetPath(0, {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  auto* probe = GameObject::Create("Probe")->AddComponent<LineProbe>();
  Frames(1);
  EXPECT_EQ(probe->lines, 0);
  PhysicsDebug::ShowOutlines(true);
  Frames(1);
  int cupEdges = 0;
  for (b2Fixture* f : cup->GetComponent<Collider2D>()->fixtures())
    cupEdges += static_cast<b2PolygonShape*>(f->GetShape())->m_count;
  EXPECT_GT(cupEdges, 8);  // more than one piece
  EXPECT_EQ(probe->lines, 4 + cupEdges);
  PhysicsDebug::ShowOutlines(false);
  Frames(1);
  EXPECT_EQ(probe->lines, 0);
}

TEST_F(OutlineTest, F9TurnsTheViewOnAndOff) {
  EXPECT_FALSE(PhysicsDebug::outlinesShown());
  for (bool expected : {true, false}) {
    Input::InjectKey(KeyCode::F9, true);
    Frames(1);
    EXPECT_EQ(PhysicsDebug::outlinesShown(), expected);
    Input::InjectKey(KeyCode::F9, false);
    Frames(1);
    EXPECT_EQ(PhysicsDebug::outlinesShown(), expected) << "held, not pressed again";
  }
}

}  // namespace physicstest
