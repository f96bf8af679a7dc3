// The solver's world made again: what follows depends only on the objects as they are, not on what
// the world went through before; poses, velocities and contacts carry on.
#include <gtest/gtest.h>

#include "physics_fixture.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/runtime.h"

namespace physicstest {

// Counts the contacts its object enters.
class Enters : public Component {
  ENGINE_COMPONENT(Enters)
 public:
  int count = 0;
  void OnCollisionEnter2D(const Collision2D&) override { count++; }
};
ENGINE_DEFINE_COMPONENT(Enters, Component)

class RebuildTest : public testsupport::RuntimeTest {
 protected:
  // A ground, and a ball that was there before the history (as a bike is before its levels).
  GameObject* ball = nullptr;
  void MakeLasting() {
    Box({0, -1}, {20, 1}, RigidbodyType2D::Static);
    ball = Ball({-3, 0.5f}, 0.4f);
  }
  // A pile of boxes in front of the ball, which rolls into it.
  void MakeLevel() {
    for (int row = 0; row < 4; row++)
      for (int col = 0; col < 3; col++)
        Box({1.0f + col * 0.52f + row * 0.1f, -0.25f + row * 0.52f}, {0.5f, 0.5f}, RigidbodyType2D::Dynamic);
    ball->transform().SetPosition({-3, -0.1f, 0});
    ball->GetComponent<Rigidbody2D>()->SetVelocity({6, 0});
  }
  std::vector<Vector3> Run(int frames) {
    PhysicsWorld::Of(*ball).Rebuild();
    std::vector<Vector3> out;
    for (int i = 0; i < frames; i++) {
      Frames(1);
      out.push_back(ball->transform().position());
    }
    return out;
  }
};

TEST_F(RebuildTest, AfterAnyHistoryTheWorldGoesOnAsAFreshOne) {
  MakeLasting();
  MakeLevel();
  const std::vector<Vector3> fresh = Run(240);

  Runtime::Get().Reset();
  MakeLasting();
  // Earlier "levels": piles made, knocked about and destroyed, the ball driven around.
  for (int round = 0; round < 3; round++) {
    std::vector<GameObject*> made;
    for (int i = 0; i < 7 + round; i++)
      made.push_back(Box({-6.0f + i * 1.3f, 2.0f + round}, {0.6f, 0.4f}, RigidbodyType2D::Dynamic));
    ball->GetComponent<Rigidbody2D>()->SetVelocity({3.0f - round * 4, 2});
    Frames(50);
    for (GameObject* go : made) Destroy(go);
    Frames(1);
  }
  ball->GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
  ball->GetComponent<Rigidbody2D>()->SetAngularVelocity(0);
  MakeLevel();
  const std::vector<Vector3> again = Run(240);
  ASSERT_EQ(again.size(), fresh.size());
  for (size_t i = 0; i < fresh.size(); i++) ASSERT_EQ(again[i], fresh[i]) << "frame " << i;
  EXPECT_GT(fresh.back().x, 0.0f) << "the ball reached the pile";
}

TEST_F(RebuildTest, VelocitiesCarryOnAndTouchingPairsAreNotEnteredAgain) {
  Box({0, -1}, {20, 1}, RigidbodyType2D::Static);
  GameObject* box = Box({0, -0.25f}, {0.5f, 0.5f}, RigidbodyType2D::Dynamic);
  auto* enters = box->AddComponent<Enters>();
  GameObject* slider = Ball({-5, 3}, 0.3f);
  auto* body = slider->GetComponent<Rigidbody2D>();
  body->gravityScale = 0;
  body->SetVelocity({2, 0});
  Frames(30);
  ASSERT_EQ(enters->count, 1);
  const Vector2 velocity = body->velocity();
  const float resting = Pos(box).y;
  PhysicsWorld::Of(*box).Rebuild();
  EXPECT_EQ(body->velocity(), velocity);
  Frames(30);
  EXPECT_EQ(enters->count, 1) << "the box rests on the ground as before";
  EXPECT_NEAR(Pos(slider).x, -5 + 2 * 1.0f, 0.01f);
  EXPECT_NEAR(Pos(box).y, resting, 1e-4f);
}

}  // namespace physicstest
