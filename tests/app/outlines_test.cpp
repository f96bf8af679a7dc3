// The collider outline view: lines for every shape edge while shown, and F9 through the input layer.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "app/physics_outlines.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider2d.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/polygon_collider2d.h"
#include "platform/render/debug_draw.h"
#include "platform/render/renderer.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/transform.h"
#include "support/runtime_fixture.h"

namespace {

using namespace engine;

// Reads the frame's debug lines after the outline view has added them.
class LineProbe : public Component {
  ENGINE_COMPONENT(LineProbe)
 public:
  // Stays -1 until the first LateUpdate, so a probe that never ran cannot pass for a frame with 0
  // lines.
  int lines = -1;
  void LateUpdate() override { lines = DebugDraw::pendingCount(); }
};
ENGINE_DEFINE_COMPONENT(LineProbe, Component)

class OutlinesTest : public testsupport::RuntimeTest {
 protected:
  void SetUp() override {
    testsupport::RuntimeTest::SetUp();
    app::PhysicsOutlines::Install();
  }
  void TearDown() override {
    // The switch is static, not part of the fixture, so it is turned off here; the F9 test starts
    // by expecting it off.
    app::PhysicsOutlines::Show(false);
    testsupport::RuntimeTest::TearDown();
  }
};

TEST_F(OutlinesTest, DrawsEveryShapeEdgeOnlyWhileShown) {
  ASSERT_TRUE(Renderer::Get().OpenOffscreen(64, 64));
  GameObject::Create("Box")->AddComponent<BoxCollider2D>()->size = {2, 1};
  GameObject* wheel = GameObject::Create("Wheel");
  wheel->transform().SetPosition({5, 0, 0});
  wheel->AddComponent<CircleCollider2D>()->radius = 0.5f;
  GameObject* cup = GameObject::Create("Cup");
  // A U shape with 8 corners. Box2D polygons are convex, so this takes several fixtures, and each
  // cut adds edges beyond the outline's 8.
  cup->AddComponent<PolygonCollider2D>()->SetPath(0, {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  auto* probe = GameObject::Create("Probe")->AddComponent<LineProbe>();
  Frames(1);
  EXPECT_EQ(probe->lines, 0);
  app::PhysicsOutlines::Show(true);
  Frames(1);
  int cupEdges = 0;
  // Summed per fixture, so an edge shared by two pieces counts twice, as in the lines drawn. The
  // cast needs every fixture here to hold a polygon.
  for (b2Fixture* f : cup->GetComponent<Collider2D>()->fixtures())
    cupEdges += static_cast<b2PolygonShape*>(f->GetShape())->m_count;
  EXPECT_GT(cupEdges, 8);  // more than one piece
  EXPECT_EQ(probe->lines, 4 + 21 + cupEdges);  // a circle is 20 segments and its turn
  app::PhysicsOutlines::Show(false);
  Frames(1);
  EXPECT_EQ(probe->lines, 0);
}

TEST_F(OutlinesTest, F9TurnsTheViewOnAndOff) {
  EXPECT_FALSE(app::PhysicsOutlines::shown());
  // Each pass is one frame with the key down and one with it up. Only the press flips the view, to
  // true and then back to false; the release leaves it alone.
  for (bool expected : {true, false}) {
    Input::InjectKey(KeyCode::F9, true);
    Frames(1);
    EXPECT_EQ(app::PhysicsOutlines::shown(), expected);
    Input::InjectKey(KeyCode::F9, false);
    Frames(1);
    EXPECT_EQ(app::PhysicsOutlines::shown(), expected) << "held, not pressed again";
  }
}

}  // namespace
