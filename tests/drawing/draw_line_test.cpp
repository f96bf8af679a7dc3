// The simple line drawers: when a line starts, when a segment is refused, when a line is dropped.
#include <nlohmann/json.hpp>

#include "drawing/draw_line.h"
#include "drawing_fixture.h"
#include "platform/physics/box_collider2d.h"
#include "platform/runtime/template.h"
#include "platform/runtime/transform.h"

namespace drawtest {
namespace {

using ::DrawMesh::DrawLine;
using ::DrawMesh::DrawLineBase;

// Checks two line drawers by moving the pointer and reading back the objects they fill: DrawLine,
// which creates a line from a template while the pointer is held and gives it its collider and
// mass at release, and DrawLineBase, which adds points to a line renderer it is given. Pointer
// positions pass through a camera, so the camera has to exist before the first press. Presses and
// boxes are placed so that one condition at a time decides the result.
class LineDrawers : public DrawingTest {
 protected:
  DrawLine* MakeDrawLine() {
    MakeCamera();
    std::string error;
    auto tmpl = Template::Parse(Json::parse(R"({"name": "Line", "components": [
        {"type": "LineRenderer", "fields": {"positions": [[0, 0, 0], [0, 0, 0]]}},
        {"type": "PolygonCollider2D", "enabled": false},
        {"type": "Rigidbody", "fields": {"useGravity": false}}]})"),
                                "Line", error);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
    // in a function that returns a pointer.
    EXPECT_TRUE(tmpl) << error;
    auto* d = GameObject::Create("Drawer")->AddComponent<DrawLine>();
    d->lineTemplate.ptr = tmpl;
    Frames(1);
    return d;
  }
  static GameObject* Box(Vector2 center, Vector2 size) {
    GameObject* go = GameObject::Create("Box");
    go->transform().SetPosition(Vector3(center, 0));
    go->AddComponent<BoxCollider2D>()->size = size;
    return go;
  }
};

TEST_F(LineDrawers, ALineStartsOnlyOffCollidersAndPastTheFirstTenth) {
  DrawLine* d = MakeDrawLine();
  Box({0, 0}, {2, 2});
  Down({0, 0});
  Move({0.5f, 0.5f});
  EXPECT_EQ(d->CurrentLine(), nullptr) << "the pointer is over a collider";
  Up({0.5f, 0.5f});
  Down({2, 2});
  Move({2.05f, 2});
  EXPECT_EQ(d->CurrentLine(), nullptr) << "not yet 0.1 from the press";
  Move({2.2f, 2});
  ASSERT_NE(d->CurrentLine(), nullptr);
  EXPECT_EQ(d->Condition(), 2);
  auto* lr = d->CurrentLine()->GetComponent<LineRenderer>();
  EXPECT_EQ(lr->positionCount(), 2);
  // The line begins at the finger where the 0.1 threshold was passed, not at the press at x = 2.
  EXPECT_NEAR(lr->GetPosition(0).x, 2.2f, 1e-4f);
  EXPECT_EQ(d->FingerPosition().size(), 2u);
  EXPECT_EQ(d->CurrentLine()->transform().parent(), &d->transform());
}

TEST_F(LineDrawers, ASegmentAcrossAColliderIsRefused) {
  DrawLine* d = MakeDrawLine();
  Box({0, 0}, {1, 1});
  Down({-2, 0});
  Move({-1.5f, 0});
  ASSERT_NE(d->CurrentLine(), nullptr);
  auto* lr = d->CurrentLine()->GetComponent<LineRenderer>();
  int count = lr->positionCount();
  // The straight path from (-1.5, 0) to (2, 0) runs through the box, which spans x from -0.5 to
  // 0.5; holding for three frames shows that retries are refused too.
  Move({2, 0}, 3);
  EXPECT_TRUE(d->CheckHit());
  EXPECT_EQ(lr->positionCount(), count) << "the box lies between the line's end and the finger";
  Move({-1.5f, 1.5f});
  EXPECT_FALSE(d->CheckHit());
  EXPECT_EQ(lr->positionCount(), count + 1);
  // The collider path runs along one side and back along the other: 4 points per segment.
  auto* collider = d->CurrentLine()->GetComponent<PolygonCollider2D>();
  // Three positions make two segments, hence 8 points.
  EXPECT_EQ(collider->GetPath(0).size(), static_cast<size_t>(4 * (lr->positionCount() - 1)));
}

TEST_F(LineDrawers, AtReleaseAShortLineIsDroppedAndALongOneGetsItsBody) {
  DrawLine* d = MakeDrawLine();
  Down({-2, 2});
  Move({-1.8f, 2});
  // A Ref tests false once its object is destroyed, so it can be checked after the frame where a
  // plain pointer would dangle.
  Ref<GameObject> shortLine = d->CurrentLine();
  ASSERT_TRUE(shortLine);
  Up({-1.8f, 2});
  Frames(1);
  EXPECT_FALSE(shortLine) << "its last two points are within 0.1 of the release";

  Down({-2, -2});
  Move({-1.8f, -2});
  Move({-1, -2});
  Move({0, -2});
  Ref<GameObject> line = d->CurrentLine();
  ASSERT_TRUE(line);
  auto* lr = line->GetComponent<LineRenderer>();
  // The line opens with two points at -1.8, then gains -1 and 0.
  ASSERT_EQ(lr->positionCount(), 4);
  EXPECT_FALSE(line->GetComponent<PolygonCollider2D>()->enabled());
  Up({0, -2});
  Frames(1);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->GetComponent<PolygonCollider2D>()->enabled());
  // Mass comes from the last segment alone: from x = -1 to 0 is 1, so 800, however long the rest
  // of the line is.
  EXPECT_FLOAT_EQ(line->GetComponent<Rigidbody>()->mass, 800 * glm::distance(lr->GetPosition(2), lr->GetPosition(3)));
  EXPECT_FLOAT_EQ(lr->startWidth, 0.1f);
}

TEST_F(LineDrawers, TheBaseRecorderKeepsEveryPointOfEveryPress) {
  GameObject* cam = MakeCamera();
  GameObject* go = GameObject::Create("Recorder");
  auto* lr = go->AddComponent<LineRenderer>();
  auto* rec = go->AddComponent<DrawLineBase>();
  rec->camera = cam->GetComponent<Camera>();
  rec->lineRenderer = lr;
  Frames(1);
  Down({0, 0});
  Move({0.01f, 0});  // below the minimum distance
  Move({1, 0});
  Up({1, 0});
  Down({2, 2});
  Move({3, 2});
  Up({3, 2});
  // Both presses end up in one list, with no break between (1, 0) and (2, 2).
  const std::vector<Vector2> want = {{0, 0}, {1, 0}, {2, 2}, {3, 2}};
  ASSERT_EQ(rec->Points().size(), want.size());
  ASSERT_EQ(lr->positionCount(), 4);
  for (size_t i = 0; i < want.size(); i++) {
    EXPECT_NEAR(lr->GetPosition(static_cast<int>(i)).x, want[i].x, 1e-4f) << i;
    EXPECT_NEAR(lr->GetPosition(static_cast<int>(i)).y, want[i].y, 1e-4f) << i;
    EXPECT_NEAR(lr->GetPosition(static_cast<int>(i)).z, 0, 1e-4f) << "10 in front of the camera";
  }
}

}  // namespace
}  // namespace drawtest
