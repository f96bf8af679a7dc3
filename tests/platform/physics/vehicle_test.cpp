// A motorised test vehicle on a ramp, and repeatability of a whole scene.
#include <gtest/gtest.h>

#include <cstring>

#include "physics_fixture.h"
#include "platform/runtime/transform.h"

namespace physicstest {

namespace {

struct Vehicle {
  GameObject* chassis;
  WheelJoint2D* front;
  WheelJoint2D* back;
};

Vehicle MakeVehicle(Vector2 at, bool motor) {
  // Being static, one material object serves every wheel of every vehicle, across calls to Reset
  // too.
  static auto grip = std::make_shared<PhysicsMaterial2D>(PhysicsMaterial2D{1.0f, 0.0f});
  Vehicle v;
  v.chassis = Box(at, {1.6f, 0.4f}, RigidbodyType2D::Dynamic, "Player");
  WheelJoint2D* joints[2];
  for (int i = 0; i < 2; i++) {
    // Index 0 is the front wheel, on the +x side; the order matters when joints is copied into v
    // below.
    float dx = i == 0 ? 0.6f : -0.6f;
    GameObject* wheel = Ball(at + Vector2(dx, -0.45f), 0.35f);
    wheel->GetComponent<Collider2D>()->sharedMaterial = Asset<PhysicsMaterial2D>{grip, ""};
    auto* j = v.chassis->AddComponent<WheelJoint2D>();
    j->connectedBody = wheel->GetComponent<Rigidbody2D>();
    // The anchor repeats the wheel's offset from the chassis. As the chassis starts unturned, the
    // anchor falls on the wheel's centre.
    j->anchor = {dx, -0.45f};
    // Clockwise turns drive toward +x.
    if (motor) j->SetMotor({-720, 40});
    joints[i] = j;
  }
  v.front = joints[0];
  v.back = joints[1];
  return v;
}

void MakeRamp() {
  // Spans x = -9 to 3 with its top at y = 0, so it meets the foot of the ramp at (3, 0) without a
  // step.
  GameObject* flat = Box({-3, -0.5f}, {12, 1}, RigidbodyType2D::Static, "Ground", false);
  (void)flat;
  GameObject* ramp = GameObject::Create("Ramp");
  ramp->tag = "Ground";
  // 20 degrees up from x = 3.
  const float t = std::tan(20.0f * kDeg2Rad);
  // The slope runs from x = 3 to 25, hence 22 * t, a rise of about 8. The lower corners at y = -1
  // give the ramp a solid body under the slope.
  ramp->AddComponent<PolygonCollider2D>()->SetPath(0, {{3, -1}, {25, -1}, {25, 22 * t}, {3, 0}});
}

}  // namespace

class VehicleTest : public testsupport::RuntimeTest {};

TEST_F(VehicleTest, MotorisedVehicleClimbsTheRampOnlyWithItsMotors) {
  for (bool motor : {true, false}) {
    Runtime::Get().Reset();
    MakeRamp();
    // The wheels' lowest points start at 0.9 - 0.45 - 0.35 = 0.1, just above the flat ground, so
    // the vehicle first drops a little.
    Vehicle v = MakeVehicle({0, 0.9f}, motor);
    float reached = -1;
    // A negative value of reached means "not yet". The loop ends at the first frame past x = 10,
    // or after 600 frames, which is ten seconds at 60 frames a second.
    for (int frame = 0; frame < 600 && reached < 0; frame++) {
      Frames(1);
      if (Pos(v.chassis).x >= 10) reached = (frame + 1) / 60.0f;
    }
    if (motor) {
      EXPECT_GT(reached, 0) << "stopped at x = " << Pos(v.chassis).x;
      // At x = 10 the slope is 7 * tan(20 degrees), about 2.5, high, so a chassis above 2 has
      // climbed and not passed through the ramp.
      EXPECT_GT(Pos(v.chassis).y, 2.0f);  // up on the ramp
      EXPECT_LT(v.front->jointSpeed(), -100.0f);
    } else {
      // Without motors the vehicle must also stay put: a drift of more than 0.1 along the flat
      // fails.
      EXPECT_LT(reached, 0);
      EXPECT_NEAR(Pos(v.chassis).x, 0.0f, 0.1f);
    }
  }
}

namespace {

// Builds the whole scene from a fresh runtime and returns its final transforms. Objects are
// created and listed in a fixed order, so the results of two calls can be compared element by
// element.
std::vector<float> RunScene() {
  Runtime::Get().Reset();
  MakeRamp();
  Vehicle v = MakeVehicle({0, 0.9f}, true);
  std::vector<GameObject*> all{v.chassis};
  GameObject* stroke = GameObject::Create("Drawed0");
  std::vector<Vector2> outline;
  // The outline is a closed wavy band 0.2 thick: 40 points along the upper edge from x = 1 to 4.9,
  // then 40 along the lower edge going back. Running both loops the same way would make the
  // outline cross itself.
  for (int i = 0; i < 40; i++) outline.push_back({1 + i * 0.1f, 2.4f + 0.2f * std::sin(i * 0.3f)});
  for (int i = 39; i >= 0; i--) outline.push_back({1 + i * 0.1f, 2.2f + 0.2f * std::sin(i * 0.3f)});
  stroke->AddComponent<PolygonCollider2D>()->SetPath(0, outline);
  stroke->AddComponent<Rigidbody2D>()->useAutoMass = true;
  all.push_back(stroke);
  for (int i = 0; i < 8; i++) all.push_back(Box({4.0f + i * 0.7f, 4.0f + i}, {0.5f, 0.5f}, RigidbodyType2D::Dynamic));
  for (auto* w : {v.front, v.back}) all.push_back(&w->connectedBody->gameObject());
  Runtime::Get().StepFrames(400);
  std::vector<float> out;
  for (GameObject* go : all) {
    Vector3 p = go->transform().position();
    Quaternion q = go->transform().rotation();
    // Seven floats an object, for twelve objects: chassis, stroke, eight boxes and two wheels. The
    // chassis comes first, so element 0 is its x.
    out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
  }
  return out;
}

}  // namespace

TEST_F(VehicleTest, SameSceneTwiceGivesBitwiseEqualTransforms) {
  std::vector<float> a = RunScene();
  std::vector<float> b = RunScene();
  ASSERT_EQ(a.size(), b.size());
  // Comparing bytes is stricter than comparing floats with a tolerance: even a last-bit
  // difference, or 0 against -0, fails.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  EXPECT_NE(a[0], 0.0f);  // the vehicle moved
}

}  // namespace physicstest
