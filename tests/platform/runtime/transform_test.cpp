/*
 * Checks how transforms combine along a hierarchy, what re-parenting keeps, how angles convert,
 * when version numbers grow, and how paths are looked up. These tests build small trees of objects
 * on the runtime fixture and compare positions within a tolerance. A last test needs no runtime:
 * it writes a record to JSON and reads it back.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/runtime/codecs.h"
#include "platform/runtime/object.h"
#include "platform/runtime/transform.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace {

class Transforms : public testsupport::RuntimeTest {};

// Compares with a tolerance because rotations go through trigonometry and leave small rounding
// errors.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(Transforms, HierarchyComposesPositionRotationAndScale) {
  Transform& parent = GameObject::Create("p")->transform();
  Transform& child = GameObject::Create("c", &parent)->transform();
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 0, 90});
  parent.SetLocalScale({2, 2, 2});
  child.SetLocalPosition({1, 0, 0});
  // The local (1, 0, 0) is scaled to (2, 0, 0), turned by 90 degrees about z to (0, 2, 0) and
  // moved by 10 along x.
  ExpectNear(child.position(), {10, 2, 0});
  EXPECT_NEAR(child.eulerAngles().z, 90, 1e-3f);
  ExpectNear(child.InverseTransformPoint(child.position()), {0, 0, 0});

  // Re-parenting keeps the world pose by default, or the local one when asked.
  child.SetParent(nullptr);
  ExpectNear(child.position(), {10, 2, 0});
  ExpectNear(child.lossyScale(), {2, 2, 2});
  child.SetParent(&parent, false);
  // With false the local numbers stay as they were. As a root the child had (10, 2, 0), so that is
  // now its offset under the parent and its world position changes.
  ExpectNear(child.localPosition(), {10, 2, 0});
}

TEST_F(Transforms, AnAxisScaledToNothingGivesNoNaN) {
  Transform& flat = GameObject::Create("flat")->transform();
  flat.SetLocalScale({2, 0, 1});
  // x is 4 / 2 and z is 5 / 1. On the flat axis 3 / 0 is not carried out, and the result is 0.
  ExpectNear(flat.InverseTransformPoint({4, 3, 5}), {2, 0, 5});
  // A child put under it keeps its world scale on the flat axis and is divided on the others.
  Transform& child = GameObject::Create("child")->transform();
  child.SetLocalScale({4, 3, 1});
  child.SetParent(&flat);
  // x is 4 / 2 and z is 1 / 1, while y keeps its 3 since no local scale could restore it under a
  // factor of 0.
  ExpectNear(child.localScale(), {2, 3, 1});
}

TEST_F(Transforms, EulerAnglesRoundTripInDegrees) {
  const Vector3 cases[] = {{0, 0, 0}, {0, 0, 45}, {0, 0, 350}, {30, 0, 0}, {0, 60, 0}, {10, 20, 30}};
  for (Vector3 e : cases) {
    Vector3 back = EulerAngles(Euler(e));
    // 350 must come back as 350 and not as the equal turn of -10.
    ExpectNear(back, e);
  }
  // The shorter way round, with its sign: 10 - 350 is -340, which is the same turn as 20.
  EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
}

TEST_F(Transforms, VersionGrowsForDescendantsOnly) {
  Transform& a = GameObject::Create("a")->transform();
  Transform& b = GameObject::Create("b", &a)->transform();
  Transform& other = GameObject::Create("o")->transform();
  uint64_t vb = b.version(), vo = other.version();
  // Changes only a, but b's world position moves with it, so b's version must grow too.
  a.SetPosition({1, 0, 0});
  EXPECT_GT(b.version(), vb);
  EXPECT_EQ(other.version(), vo);
}

TEST_F(Transforms, FindByPathAndRejectCycles) {
  Transform& a = GameObject::Create("a")->transform();
  Transform& b = GameObject::Create("b", &a)->transform();
  Transform& c = GameObject::Create("c", &b)->transform();
  EXPECT_EQ(a.Find("b/c"), &c);
  EXPECT_EQ(a.Find("b/x"), nullptr);
  a.SetParent(&c);  // would make a cycle: refused
  EXPECT_EQ(a.parent(), nullptr);
}

}  // namespace

namespace {
struct Sample {
  // Widened to double this would print as 0.10000000149011612; the writer must use the short form
  // that still reads back to the same float.
  float ratio = 0.1f;
  double precise = 0.1;
  std::vector<float> list{0.3f, 2.5f};
  ENGINE_REFLECT(Sample)
};
ENGINE_DEFINE_RECORD(Sample, ratio, precise, list)

TEST(RecordJson, FloatsWriteShortAndReadBackExactly) {
  Sample s;
  Json j = ToJson(s);
  EXPECT_EQ(j.dump(), R"({"ratio":0.1,"precise":0.1,"list":[0.3,2.5]})");
  Sample back;
  // Cleared so that the match below has to come from the JSON. The list keeps its defaults, so its
  // match also shows that reading replaces the elements and does not append.
  back.ratio = 0;
  std::string err;
  ASSERT_TRUE(FromJson(j, back, err)) << err;
  EXPECT_EQ(back.ratio, s.ratio);
  EXPECT_EQ(back.list, s.list);
}
}  // namespace
