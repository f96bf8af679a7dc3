// Camera projection: screen points to rays to the drawing plane and back, for both kinds of camera.
#include <gtest/gtest.h>

#include "platform/render/camera.h"
#include "platform/runtime/app_options.h"
#include "platform/runtime/transform.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace {

class CameraTest : public testsupport::RuntimeTest {
 protected:
  // Sets both the orthographic size and the field of view, whichever kind is asked for, so that a
  // test can use one set of values for both kinds.
  Camera* Make(bool ortho, Vector3 pos, Vector3 euler, const char* tag = "MainCamera") {
    auto* go = GameObject::Create("cam");
    go->tag = tag;
    go->transform().SetPosition(pos);
    go->transform().SetEulerAngles(euler);
    auto* c = go->AddComponent<Camera>();
    c->orthographic = ortho;
    c->orthographicSize = 6;
    c->fieldOfView = 60;
    return c;
  }
};

TEST_F(CameraTest, ScreenRayPlaneScreenRoundTrips) {
  // Headless: the virtual screen is the default 540x960.
  ASSERT_EQ(Options().windowWidth, 540);
  struct Case {
    bool ortho;
    Vector3 pos, euler;
  } cases[] = {
      {true, {0, 0, -10}, {0, 0, 0}},
      {true, {3, -2, -10}, {0, 0, 30}},
      {false, {0, 0, -10}, {0, 0, 0}},
      {false, {4, 1, -12}, {10, -15, 5}},
  };
  // Two opposite corners, the centre and two uneven points, so that a swapped or mirrored axis
  // shows up.
  const Vector2 screens[] = {{0, 0}, {270, 480}, {540, 960}, {12.5f, 900}, {500, 33}};
  // The plane sits at z = -0.5 rather than 0, so that an offset lost in the plane's own arithmetic
  // would be noticed.
  Plane plane(Vector3(0, 0, -1), Vector3(0, 0, -0.5f));
  for (const Case& c : cases) {
    Camera* cam = Make(c.ortho, c.pos, c.euler);
    for (Vector2 s : screens) {
      Ray ray = cam->ScreenPointToRay(Vector3(s, 0));
      float enter = 0;
      ASSERT_TRUE(plane.Raycast(ray, enter)) << c.ortho << " " << s.x << "," << s.y;
      Vector3 hit = ray.GetPoint(enter);
      EXPECT_NEAR(hit.z, -0.5f, 1e-4f);
      // Besides x and y, this yields the depth of the hit in z, which ScreenToWorldPoint takes
      // below to find the same point without the plane.
      Vector3 back = cam->WorldToScreenPoint(hit);
      EXPECT_NEAR(back.x, s.x, 0.02f) << "ortho " << c.ortho << " at " << s.x << "," << s.y;
      EXPECT_NEAR(back.y, s.y, 0.02f) << "ortho " << c.ortho << " at " << s.x << "," << s.y;
      // The same point found by distance in front of the camera.
      Vector3 again = cam->ScreenToWorldPoint(Vector3(s, back.z));
      EXPECT_NEAR(glm::length(again - hit), 0, 1e-3f);
    }
    // Removed at once so that no camera of an earlier case is left when the next one is made.
    DestroyImmediate(&cam->gameObject());
  }
}

TEST_F(CameraTest, ProjectionMatchesTheViewVolume) {
  // An axis-aligned camera 9.5 units from the plane: the screen's edges land where the lens says.
  Camera* persp = Make(false, {0, 0, -10}, {0, 0, 0});
  Plane plane(Vector3(0, 0, -1), Vector3(0, 0, -0.5f));
  float enter;
  Ray top = persp->ScreenPointToRay({270, 960, 0});
  ASSERT_TRUE(plane.Raycast(top, enter));
  // The field of view is the full vertical angle, so the top edge is at half of it: 9.5 * tan(30
  // degrees), about 5.48.
  EXPECT_NEAR(top.GetPoint(enter).y, 9.5f * std::tan(30 * kDeg2Rad), 1e-3f);
  EXPECT_NEAR(top.GetPoint(enter).x, 0, 1e-4f);
  Ray right = persp->ScreenPointToRay({540, 480, 0});
  ASSERT_TRUE(plane.Raycast(right, enter));
  // The horizontal extent follows from the vertical one by the screen's aspect: 5.48 * 540 / 960,
  // about 3.09.
  EXPECT_NEAR(right.GetPoint(enter).x, 9.5f * std::tan(30 * kDeg2Rad) * 540 / 960, 1e-3f);
  EXPECT_GT(persp->WorldToScreenPoint({0, 0, 5}).z, 0) << "z is the distance in front";
  DestroyImmediate(&persp->gameObject());

  Camera* ortho = Make(true, {1, 2, -10}, {0, 0, 0});
  // The third value is the distance in front of the camera, not a world z: -10 + 10 gives the 0
  // expected below.
  Vector3 corner = ortho->ScreenToWorldPoint({540, 960, 10});
  // The orthographic size is half the visible height. Half the width is 6 * 540 / 960 = 3.375,
  // which puts the right edge at 4.375 for a camera at x = 1.
  EXPECT_NEAR(corner.x, 1 + 6.0f * 540 / 960, 1e-4f);
  EXPECT_NEAR(corner.y, 2 + 6, 1e-4f);
  EXPECT_NEAR(corner.z, 0, 1e-4f);
  Ray r = ortho->ScreenPointToRay({0, 0, 0});
  EXPECT_NEAR(glm::length(r.direction - Vector3(0, 0, 1)), 0, 1e-6f) << "parallel rays along forward";
}

TEST_F(CameraTest, PlaneRaycastMissesBehindAndParallel) {
  // The normal has length 2 on purpose: from z = -1 to the plane at z = 1 the distance must still
  // come out as 2, not scaled by the normal.
  Plane plane(Vector3(0, 0, 2), Vector3(0, 0, 1));
  float enter = 99;
  EXPECT_TRUE(plane.Raycast({{0, 0, -1}, {0, 0, 1}}, enter));
  EXPECT_FLOAT_EQ(enter, 2);
  EXPECT_FALSE(plane.Raycast({{0, 0, 3}, {0, 0, 1}}, enter));
  // A plane behind the start counts as a miss, yet enter still receives the signed distance, here
  // 1 - 3 = -2. A parallel ray sets it to 0, so callers must test the return value and not enter.
  EXPECT_FLOAT_EQ(enter, -2);
  EXPECT_FALSE(plane.Raycast({{0, 0, -1}, {1, 0, 0}}, enter));
  EXPECT_FLOAT_EQ(enter, 0);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  // Created first but untagged, so it must be passed over even though it is enabled.
  Make(true, {}, {}, "Untagged");
  Camera* first = Make(true, {}, {});
  Camera* second = Make(true, {}, {});
  EXPECT_EQ(Camera::main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  // The camera component itself stays enabled here; an inactive object is enough to rule it out.
  second->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
  first->SetEnabled(true);
  // Enabling the first camera again restores it as main, so disabling it does not cost a camera
  // its place.
  EXPECT_EQ(Camera::main(), first);
  Destroy(&first->gameObject());
  Frames(1);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
