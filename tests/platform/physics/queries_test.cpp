// Point tests, rays and box overlaps under layer masks.
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace physicstest {

class QueriesTest : public testsupport::RuntimeTest {};

TEST_F(QueriesTest, PointTestFindsColliderOnlyUnderMaskWithItsLayer) {
  // The box covers -1 to 1 on both axes, so (0.5, 0.5) is inside and (1.5, 0.5) is outside. Its
  // layer is 9, so only masks with bit 9 set may find it.
  GameObject* box = Box({0, 0}, {2, 2}, RigidbodyType2D::Static, "NoDraw", false);
  box->layer = 9;
  box->GetComponent<BoxCollider2D>()->isTrigger = true;  // queries see triggers
  Collider2D* col = box->GetComponent<Collider2D>();
  struct Case {
    Vector2 point;
    int mask;
    bool found;
  };
  for (const Case& c : {Case{{0.5f, 0.5f}, 1 << 9, true}, Case{{0.5f, 0.5f}, (1 << 9) | (1 << 2), true},
                        Case{{0.5f, 0.5f}, Physics2D::kAllLayers, true}, Case{{0.5f, 0.5f}, 1 << 8, false},
                        Case{{0.5f, 0.5f}, 0, false}, Case{{1.5f, 0.5f}, 1 << 9, false}}) {
    // A zero direction turns the ray into a point test: a collider that contains the start is hit
    // at distance 0, and the result must agree with OverlapPoint.
    RaycastHit2D hit = Physics2D::Raycast(c.point, {0, 0}, Physics2D::kInfinity, c.mask);
    EXPECT_EQ(hit.collider, c.found ? col : nullptr) << c.point.x << " mask " << c.mask;
    EXPECT_EQ(Physics2D::OverlapPoint(c.point, c.mask), c.found ? col : nullptr);
    if (c.found) {
      EXPECT_EQ(hit.distance, 0.0f);
    }
  }
  // The layer is read when the query runs.
  box->layer = 8;
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, Physics2D::kInfinity, 1 << 9));
}

TEST_F(QueriesTest, RayReportsTheNearestHit) {
  GameObject* near = Box({3, 0}, {1, 1}, RigidbodyType2D::Static, "Near", false);
  Box({6, 0}, {1, 1}, RigidbodyType2D::Static, "Far", false);
  // The direction is not of unit length, yet the distance is in world units: the near face is at 3
  // - 0.5 = 2.5, not at 1.25 lengths of the direction.
  RaycastHit2D hit = Physics2D::Raycast({0, 0}, {2, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.transform(), &near->transform());
  EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
  // The face at 2.5 lies beyond the limit of 2, so nothing is hit.
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 2.0f));
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));
}

TEST_F(QueriesTest, OverlapBoxHonoursAngleAndThinBoxes) {
  Ball({0, 0}, 0.5f);  // dynamic, not stepped: stays put
  GameObject* ground = Box({0, -3}, {10, 1}, RigidbodyType2D::Static, "Ground", false);
  // The ball's top is at y = 0.5. A box 0.5 high centred at 0.7 reaches down to 0.45 and overlaps
  // it; centred at 0.8 it stops at 0.55 and misses.
  EXPECT_TRUE(Physics2D::OverlapBox({0, 0.7f}, {1, 0.5f}, 0));
  EXPECT_FALSE(Physics2D::OverlapBox({0, 0.8f}, {1, 0.5f}, 0));
  // A long thin box turned 90 degrees reaches down to the ground.
  EXPECT_EQ(Physics2D::OverlapBox({3, -1.5f}, {2.2f, 0.01f}, 90), ground->GetComponent<Collider2D>());
  // The ground's top is at -2.5. Upright, the box reaches -1.5 - 1.1 = -2.6; lying flat it only
  // reaches -1.505.
  EXPECT_FALSE(Physics2D::OverlapBox({3, -1.5f}, {2.2f, 0.01f}, 0));
}

TEST_F(QueriesTest, CameraRayMeetsThePlane) {
  GameObject* box = Box({1, 1}, {1, 1}, RigidbodyType2D::Static, "Untagged", false);
  // From z = -10 the ray needs ten steps to reach z = 0, which puts it at (1, 1), the centre of
  // the box.
  RaycastHit2D hit = Physics2D::GetRayIntersection({0, 0, -10}, {0.1f, 0.1f, 1});
  EXPECT_EQ(hit.collider, box->GetComponent<Collider2D>());
  // Straight ahead meets the plane at (0, 0), outside the box that starts at 0.5. The next ray
  // points away from the plane and never reaches it.
  EXPECT_FALSE(Physics2D::GetRayIntersection({0, 0, -10}, {0, 0, 1}));
  EXPECT_FALSE(Physics2D::GetRayIntersection({0, 0, -10}, {0.1f, 0.1f, -1}));
}

}  // namespace physicstest
