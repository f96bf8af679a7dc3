// The shipped drawing content driven by a scripted pointer through real frames, as a player would.
#include "drawing/freeze_moving.h"
#include "drawing_fixture.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/transform.h"

namespace drawtest {
namespace {

class ShippedDrawing : public DrawingTest {};

TEST_F(ShippedDrawing, AScriptedDragInWorldCoordinatesMakesABody) {
  MakeCamera();
  auto tmpl = Resources::Load<Template>("Scenes/Parts/Drawing");
  ASSERT_TRUE(tmpl);
  Instantiate(*tmpl);
  // The pointer goes down at frame 5, moves once a frame through frame 45, then rests at (2, 0)
  // until the release at frame 60. That pause gives the trailing pen time to close in on the
  // pointer.
  std::string events = R"({"frame": 5, "type": "down", "x": -2, "y": 1, "space": "world"})";
  // The path bows above the straight line from (-2, 1) to (2, 0): at i = 20, t is 0.5, so x is 0
  // and y is 1 - 0.5 + 0.2 = 0.7.
  for (int i = 1; i <= 40; i++) {
    float t = i / 40.0f;
    events += ", {\"frame\": " + std::to_string(5 + i) + R"(, "type": "move", "x": )" + std::to_string(-2 + 4 * t) +
              R"(, "y": )" + std::to_string(1 - t + 0.8f * t * (1 - t)) + R"(, "space": "world"})";
  }
  events += R"(, {"frame": 60, "type": "up", "x": 2, "y": 0, "space": "world"})";
  std::string error;
  ASSERT_TRUE(Input::LoadScriptText("{\"events\": [" + events + "]}", &error)) << error;

  // Thirty frames end between the press and the release, so the stroke is still in progress here;
  // the 40 further on carry the run past frame 60.
  Frames(30);
  DrawController* c = DrawController::Instance.Get();
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(c->isDrawing());
  EXPECT_NE(c->drawingMesh()->GetMesh()->vertexCount(), 0) << "the stroke shows while it is drawn";
  EXPECT_EQ(c->drawingMesh()->GetComponent<MeshRenderer>()->material.name, "Wet Ink");
  Frames(40);
  ASSERT_FALSE(c->isDrawing());
  Stroke* stroke = c->CurrentLineMesh();
  ASSERT_NE(stroke, nullptr);
  EXPECT_EQ(stroke->gameObject().name, "Drawed0");
  // The vibration call has to come first, while the bike's start may come anywhere in the recorded
  // calls.
  EXPECT_EQ(play.calls.front(), "VibrateDraw");
  EXPECT_NE(std::find(play.calls.begin(), play.calls.end(), "RunBike"), play.calls.end());

  // Expected values come from the controller's own settings, so retuning the shipped width, layers
  // or body type does not break these checks.
  const DrawSettings& s = c->DrawSettings();
  const auto& points = c->drawLineVertices();
  ASSERT_GE(points.size(), 20u) << "a steady drag gives a smooth stroke";
  // The first point must match the press almost exactly, but the last may lag the pointer by up to
  // 0.3 units.
  EXPECT_NEAR(glm::distance(points.front(), Vector2(-2, 1)), 0, 1e-4f);
  EXPECT_LT(glm::distance(points.back(), Vector2(2, 0)), 0.3f) << "the pen caught up with the finger";
  EXPECT_EQ(stroke->Body()->bodyType, s.staticBody ? RigidbodyType2D::Static : RigidbodyType2D::Dynamic);
  EXPECT_GT(stroke->Collider()->shapeCount(), 0);
  EXPECT_EQ(stroke->gameObject().layer, s.drawedMeshLayer);
  EXPECT_EQ(stroke->GetComponent<MeshRenderer>()->material.name, "Ink");
  EXPECT_NE(stroke->GetComponent<MeshRenderer>()->material.mainTexture.get(), nullptr);
}

TEST_F(ShippedDrawing, TheGameSceneHasOneReadyController) {
  ASSERT_TRUE(SceneManager::LoadScene("GamePlay"));
  Frames(2);
  auto controllers = FindObjectsOfType<DrawController>();
  ASSERT_EQ(controllers.size(), 1u);
  DrawController* c = controllers[0];
  EXPECT_EQ(DrawController::Instance.Get(), c);
  ASSERT_TRUE(c->mouseTarget);
  ASSERT_TRUE(c->drawMeshTemplate);
  EXPECT_FALSE(c->drawMeshTemplate->gameObject().activeSelf()) << "the template is kept inactive";
  EXPECT_NE(c->drawMeshTemplate->GetComponent<Stroke>(), nullptr);
  // A pen of the stroke's tip size on the drawing layer.
  const DrawSettings& s = c->DrawSettings();
  EXPECT_FLOAT_EQ(c->mouseTarget->transform().localScale().x, s.endWidth * c->mouseTarget->scaleChange);
  EXPECT_EQ(c->mouseTarget->gameObject().layer, s.drawingMeshLayer);
  // Pen and unfinished stroke share this one layer, so the layer is tested against itself.
  EXPECT_FALSE(Physics2D::LayersCollide(s.drawingMeshLayer, s.drawingMeshLayer))
      << "the pen must not collide with the stroke it draws";
}

}  // namespace
}  // namespace drawtest
