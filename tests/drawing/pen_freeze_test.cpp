// The pen body, freezing of dynamic bodies while a stroke is drawn, and timed removal.
#include "drawing/delay_destroy.h"
#include "drawing/freeze_moving.h"
#include "drawing_fixture.h"
#include "platform/physics/box_collider2d.h"
#include "platform/runtime/transform.h"

namespace drawtest {
namespace {

using ::DrawMesh::DelayDestroy;
using ::DrawMesh::FreezeMoving;
using ::DrawMesh::MouseTarget;

class PenAndFreezing : public DrawingTest {
 protected:
  static GameObject* Ball(Vector2 at, float gravity) {
    GameObject* go = GameObject::Create("Ball");
    go->transform().SetPosition(Vector3(at, 0));
    go->AddComponent<CircleCollider2D>()->radius = 0.2f;
    go->AddComponent<Rigidbody2D>()->gravityScale = gravity;
    return go;
  }
};

TEST_F(PenAndFreezing, PenTakesItsSizeLayerAndTriggerFromTheSettings) {
  auto settings = std::make_shared<DrawSettings>();
  settings->endWidth = 0.5f;
  settings->drawingMeshLayer = 8;
  settings->cantDrawLayers = 1 << 10;
  GameObject* pen = GameObject::Create("Pen");
  pen->AddComponent<Rigidbody2D>()->gravityScale = 0;
  pen->AddComponent<CircleCollider2D>();
  pen->AddComponent<TargetJoint2D>();
  auto* target = pen->AddComponent<MouseTarget>();
  target->Init(settings);
  Vector3 scale = pen->transform().localScale();
  EXPECT_FLOAT_EQ(scale.x, 0.6f);
  EXPECT_FLOAT_EQ(scale.y, 0.6f);
  EXPECT_FLOAT_EQ(scale.z, 0.6f);
  EXPECT_EQ(pen->layer, 8);
  EXPECT_TRUE(pen->GetComponent<CircleCollider2D>()->isTrigger);
  target->SetTrigger(false);
  EXPECT_FALSE(pen->GetComponent<CircleCollider2D>()->isTrigger);
  target->SetTarget({3, 4});
  EXPECT_EQ(pen->GetComponent<TargetJoint2D>()->target, Vector2(3, 4));

  // Only colliders on the no-draw layers count, and only where they contain the pen.
  GameObject* other = GameObject::Create("Other");
  other->layer = 3;
  other->AddComponent<BoxCollider2D>()->size = {1, 1};
  EXPECT_FALSE(target->HitCantDrawObject());
  other->layer = 10;
  EXPECT_TRUE(target->HitCantDrawObject());
  pen->transform().SetPosition({2, 0, -0.5f});
  EXPECT_FALSE(target->HitCantDrawObject());
}

TEST_F(PenAndFreezing, FreezingHoldsABodyAndRestoresItsVelocitiesExactly) {
  GameObject* ball = Ball({0, 0}, 1);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  auto* freeze = ball->AddComponent<FreezeMoving>();
  EXPECT_EQ(freeze->StartBodyType(), RigidbodyType2D::Dynamic);
  rb->SetVelocity({1.3f, -0.7f});
  rb->SetAngularVelocity(123.4f);
  Frames(5);
  Vector2 v = rb->velocity();
  float w = rb->angularVelocity();
  freeze->OnFreezing(true);
  EXPECT_EQ(rb->bodyType, RigidbodyType2D::Static);
  Vector3 held = ball->transform().position();
  Frames(10);
  EXPECT_EQ(ball->transform().position(), held);
  freeze->OnFreezing(false);
  EXPECT_EQ(rb->bodyType, RigidbodyType2D::Dynamic);
  EXPECT_EQ(rb->velocity(), v);
  EXPECT_FLOAT_EQ(rb->angularVelocity(), w);

  // A body that was kinematic when the component came goes back to kinematic.
  GameObject* lift = Ball({3, 0}, 0);
  lift->GetComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
  auto* f2 = lift->AddComponent<FreezeMoving>();
  f2->Freezing();
  f2->RestoreNormal();
  EXPECT_EQ(lift->GetComponent<Rigidbody2D>()->bodyType, RigidbodyType2D::Kinematic);
}

// Bodies with FreezeMoving stand still while a stroke is drawn and go on after it; removal timers
// pause for the same time. A component that goes away stops listening.
TEST_F(PenAndFreezing, AStrokeFreezesOtherBodiesAndPausesTimers) {
  DrawController* c = MakeController(PlayableSettings());
  GameObject* ball = Ball({0, 3}, 0);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  ball->AddComponent<FreezeMoving>();
  rb->SetVelocity({0.5f, 0});
  GameObject* timed = GameObject::Create("Timed");
  auto* timer = timed->AddComponent<DelayDestroy>();
  timer->SetSurvivalTime(10);
  GameObject* gone = Ball({0, -3}, 0);
  gone->AddComponent<FreezeMoving>();
  Frames(2);  // components start and subscribe
  EXPECT_EQ(c->OnFreezing.listenerCount(), 3);
  Destroy(gone);
  Frames(1);
  EXPECT_EQ(c->OnFreezing.listenerCount(), 2);

  Drag({-2, 0}, {1, 0}, 20);
  ASSERT_TRUE(c->isDrawing());
  EXPECT_EQ(rb->bodyType, RigidbodyType2D::Static);
  EXPECT_TRUE(timer->IsFreezing());
  float paused = timer->SurvivalTimer();
  Vector3 held = ball->transform().position();
  Frames(20);
  EXPECT_EQ(timer->SurvivalTimer(), paused);
  EXPECT_EQ(ball->transform().position(), held);
  Up({1, 0});
  EXPECT_EQ(rb->bodyType, RigidbodyType2D::Dynamic);
  EXPECT_EQ(rb->velocity(), Vector2(0.5f, 0));
  EXPECT_FALSE(timer->IsFreezing());
  Frames(1);
  EXPECT_GT(timer->SurvivalTimer(), paused);
  // The finished stroke's own components subscribe after its end: they saw no unfreeze.
  EXPECT_EQ(c->CurrentLineMesh()->Body()->bodyType, RigidbodyType2D::Dynamic);
}

TEST_F(PenAndFreezing, TimedRemoval) {
  struct Case {
    float survival;
    int framesToGo;  // frames in which the timer runs before the object is gone
  } cases[] = {{0, 1}, {0.04f, 3}};
  for (const Case& k : cases) {
    GameObject* go = GameObject::Create("Timed");
    go->AddComponent<DelayDestroy>()->SetSurvivalTime(k.survival);
    Ref<GameObject> ref = go;
    Frames(k.framesToGo - 1);
    EXPECT_TRUE(ref) << k.survival;
    Frames(1);
    EXPECT_FALSE(ref) << k.survival;
  }
}

}  // namespace
}  // namespace drawtest
