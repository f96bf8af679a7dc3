// The level controller's flag and boxes, the traps and the opponent car, on objects built in code.
#include <gmock/gmock.h>

#include "level/orther_car.h"
#include "level/traps.h"
#include "level_fixture.h"
#include "platform/physics/circle_collider2d.h"
#include "platform/physics/wheel_joint2d.h"
#include "platform/runtime/transform.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using leveltest::LevelTest;

namespace {

class PartsTest : public LevelTest {};

// Two clocks are at work: the turning follows scaled time and the end of the spin follows real
// time. Stopping the time scale halfway separates them.
TEST_F(PartsTest, FlagSpinsForOneRealSecondThenSettlesBackToRest) {
  MakeManager(0);
  Frames(2);
  LevelController* level = Current();
  engine::Transform& flag = *level->flagObject;
  level->Update();  // at rest: untouched
  EXPECT_EQ(flag.localEulerAngles(), Vector3(0));
  level->MotorWin();
  // Six frames are 0.1 seconds, and 1000 degrees a second over that time gives the 100 below.
  Frames(6);
  EXPECT_NEAR(flag.localEulerAngles().y, 100, 1) << "1000 degrees a second about local y";
  engine::Time::SetTimeScale(0);  // the spin's end is real time; the turning itself is scaled
  Vector3 held = flag.localEulerAngles();
  // That makes 36 frames, or 0.6 real seconds, so the spin is still on although the flag stands
  // still. The next 30 bring it to 1.1 seconds and past the end.
  Frames(30);
  EXPECT_EQ(flag.localEulerAngles(), held);
  EXPECT_TRUE(level->runAnimFlag);
  Frames(30);
  EXPECT_FALSE(level->runAnimFlag);
  engine::Time::SetTimeScale(1);
  Frames(2);
  EXPECT_LT(glm::length(flag.localEulerAngles()), 1e-3f);
}

// The boxes change between two states: InitThis makes them solid and ActiveTrigger turns them into
// triggers. Calling InitThis again must restore the solid state.
TEST_F(PartsTest, NoDrawBoxesAreSolidAtSetUpAndTriggersOnceTheStrokeIsDone) {
  MakeManager(0);
  Frames(2);
  LevelController* level = Current();
  ASSERT_EQ(level->listBox.size(), 1u);
  EXPECT_FALSE(level->listBox[0]->isTrigger);
  EXPECT_TRUE(level->tutLevelObject2->activeSelf());
  level->ActiveTrigger();
  level->HideTutorial();
  EXPECT_TRUE(level->listBox[0]->isTrigger);
  EXPECT_FALSE(level->tutLevelObject2->activeSelf());
  level->InitThis();
  EXPECT_FALSE(level->listBox[0]->isTrigger);
  // A level without boxes, tutorial or hide object.
  level->listBox.clear();
  level->tutLevelObject2 = nullptr;
  level->gameObjectHide = nullptr;
  level->InitThis();
  level->ActiveTrigger();
  level->HideTutorial();
  level->HideGameobject();
}

// The piston is null when the button was made without one.
struct ButtonRig {
  RedButton* button;
  MoveBlock* piston;
  GameObject* presser;
};

ButtonRig MakeButton(bool withPiston) {
  auto* root = GameObject::Create("Button");
  root->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
  auto* cap = GameObject::Create("Cap", &root->transform());
  // The cap starts at a local height of 0.1 and sinks to 0.02 when pressed, which is how the tests
  // see a press.
  cap->transform().SetLocalPosition(Vector3(0, 0.1f, 0));
  auto* button = root->AddComponent<RedButton>();
  button->button = &cap->transform();
  MoveBlock* piston = nullptr;
  if (withPiston) {
    auto* head = GameObject::Create("Piston");
    head->transform().SetPosition(Vector3(3, -1, 0));
    piston = head->AddComponent<MoveBlock>();
    // A distance and not a target: from y -1 the piston ends at 0.5, after half a second.
    piston->valueY = 1.5f;
    piston->time = 0.5f;
    button->traps.push_back(piston);
  }
  auto* presser = GameObject::Create("Presser");
  presser->AddComponent<engine::BoxCollider2D>();
  return {button, piston, presser};
}

// Tags are compared with their case, so "player" does not press although "Player" does.
TEST_F(PartsTest, ButtonPressedOnceByTheFourTagsAndByNothingElse) {
  struct Case {
    std::string tag;
    bool presses;
  } cases[] = {{"Player", true}, {"OrtherCar", true}, {"Boom", true}, {"Line", true},
               {"Untagged", false}, {"Bullet", false}, {"player", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    engine::Runtime::Get().Reset();
    ButtonRig rig = MakeButton(true);
    rig.presser->tag = c.tag;
    // The handler is called directly, so the tag alone decides and no physics contact has to be
    // arranged.
    rig.button->OnTriggerEnter2D(*rig.presser->GetComponent<engine::Collider2D>());
    EXPECT_EQ(rig.button->actived, c.presses);
    // Outlasts the piston's half second, so the heights below are final ones.
    Seconds(0.6f);
    EXPECT_NEAR(rig.piston->transform().localPosition().y, c.presses ? 0.5f : -1.0f, 1e-3);
    EXPECT_NEAR(rig.button->button->localPosition().y, c.presses ? 0.02f : 0.1f, 1e-4);
    if (!c.presses) continue;
    // Pressed for good: a second contact, by any tag, fires nothing.
    rig.piston->transform().SetLocalPosition(Vector3(3, -1, 0));
    // A tag known to press is used, so only the button's own memory can stop the second contact.
    // The piston was put back to -1 so that another run would show.
    rig.presser->tag = "Player";
    rig.button->OnTriggerEnter2D(*rig.presser->GetComponent<engine::Collider2D>());
    Seconds(0.6f);
    EXPECT_NEAR(rig.piston->transform().localPosition().y, -1.0f, 1e-4);
  }
}

TEST_F(PartsTest, PistonMovesOnRealTimeAndAZeroMoveStaysPut) {
  ButtonRig rig = MakeButton(true);
  engine::Time::SetTimeScale(0);
  rig.piston->active();
  Seconds(0.6f);
  EXPECT_NEAR(rig.piston->transform().localPosition().y, 0.5f, 1e-3) << "runs at time scale 0";
  rig.piston->valueY = 0;
  // A move of zero is started from where the piston now stands, and must neither shift it nor send
  // it back to its first height.
  rig.piston->active();
  Seconds(0.6f);
  EXPECT_NEAR(rig.piston->transform().localPosition().y, 0.5f, 1e-6);
  engine::Time::SetTimeScale(1);
  // A button with empty lists only sinks.
  ButtonRig bare = MakeButton(false);
  bare.presser->tag = "Line";
  bare.button->OnTriggerEnter2D(*bare.presser->GetComponent<engine::Collider2D>());
  Seconds(0.3f);
  EXPECT_NEAR(bare.button->button->localPosition().y, 0.02f, 1e-4);
}

// The muzzle's offset from the gun sets the direction and, with its length, the strength of the
// push. (0.75, 0) at speed 300 gives a force of 225, (0, 0.5) at 200 gives 100, and a muzzle at
// the gun's own position gives none, so that bullet only falls.
TEST_F(PartsTest, CannonPushesTheBulletAlongTheBarrelForOneStep) {
  // The bullet template is taken from the shipped content; TearDown sets the root again for later
  // tests.
  engine::Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
  auto* parent = GameObject::Create("Traps");
  struct Case {
    Vector2 muzzle;
    float speed;
  } cases[] = {{{0.75f, 0}, 300}, {{0, 0.5f}, 200}, {{0, 0}, 300}};
  for (const Case& c : cases) {
    auto* gun = GameObject::Create("Gun", &parent->transform());
    gun->transform().SetPosition(Vector3(-2, 1, 0));
    auto* muzzle = GameObject::Create("Muzzle", &gun->transform());
    muzzle->transform().SetLocalPosition(Vector3(c.muzzle, 0));
    auto* cannon = gun->AddComponent<Cannon>();
    cannon->bullet.ptr = engine::Resources::Load<engine::Template>("Levels/Parts/Bullet");
    cannon->point = &muzzle->transform();
    cannon->speed = c.speed;
    ASSERT_TRUE(cannon->bullet);
    cannon->active();
    Bullet* shot = nullptr;
    // Bullets of earlier cases are still in the scene but already moving. The new one has no speed
    // until the next physics step applies the force, so zero velocity under the shared parent
    // picks it out.
    for (auto* b : engine::FindObjectsOfType<Bullet>())
      if (b->transform().parent() == &parent->transform() && b->rb->velocity() == Vector2(0)) shot = b;
    ASSERT_NE(shot, nullptr);
    EXPECT_TRUE(shot->gameObject().CompareTag("Boom"));
    EXPECT_EQ(shot->rb->collisionDetectionMode, engine::CollisionDetectionMode2D::Continuous);
    Frames(1);
    const float mass = shot->rb->mass;
    // One step of a constant force: force divided by mass, times a sixtieth of a second.
    Vector2 expected = c.muzzle * c.speed / mass / 60.0f;
    Vector2 v = shot->rb->velocity();
    EXPECT_NEAR(v.x, expected.x, 0.02f);
    // Gravity adds its share of one step downwards.
    EXPECT_NEAR(v.y, expected.y - 9.81f * shot->rb->gravityScale / 60.0f, 0.02f);
  }
}

// A car facing left on flat ground, and the bike's state it waits for.
struct CarRig {
  OrtherCar* car;
  MotoController* bike;
};

CarRig MakeCar(float angle) {
  auto* ground = GameObject::Create("Ground");
  // The ground is one unit high, so its top lies at -1.5. With the car at -1.1 the wheels reach
  // down to -1.53 and touch it from the start.
  ground->transform().SetPosition(Vector3(0, -2, 0));
  ground->AddComponent<engine::BoxCollider2D>()->size = Vector2(20, 1);
  auto* body = GameObject::Create("Car");
  // OrtherCar looks up its body, wheels and joints by itself, as nothing here assigns them. It
  // stays inactive until those and the bike exist.
  body->SetActive(false);
  body->tag = "OrtherCar";
  body->transform().SetPosition(Vector3(0, -1.1f, 0));
  body->transform().SetEulerAngles(Vector3(0, 0, angle));
  auto* rb = body->AddComponent<engine::Rigidbody2D>();
  rb->mass = 1.5f;
  body->AddComponent<engine::BoxCollider2D>()->size = Vector2(1.2f, 0.4f);
  // The left wheel is made first on purpose: the car takes its first child as the front wheel, and
  // the joints are added in the same order.
  for (float x : {-0.4f, 0.4f}) {
    auto* w = GameObject::Create(x < 0 ? "Front" : "Back", &body->transform());
    w->transform().SetLocalPosition(Vector3(x, -0.25f, 0));
    auto* wrb = w->AddComponent<engine::Rigidbody2D>();
    wrb->mass = 0.3f;
    w->AddComponent<engine::CircleCollider2D>()->radius = 0.18f;
    auto* joint = body->AddComponent<engine::WheelJoint2D>();
    joint->connectedBody = wrb;
    // Equal to the wheel's local position, so the joint starts without being stretched.
    joint->anchor = Vector2(x, -0.25f);
  }
  auto* car = body->AddComponent<OrtherCar>();
  car->speedF = 400;
  car->torqueF = 3;
  // Values that no test expects, so using the backward settings by mistake would show up in the
  // motor checks.
  car->speedB = -999;
  car->torqueB = 99;
  auto* box = GameObject::Create("NoDraw", &body->transform());
  car->boxCantDraw = box->AddComponent<engine::BoxCollider2D>();
  auto* bikeObject = GameObject::Create("Bike");
  // Well outside the ground, which spans x -10 to 10, so the bike never touches the car and
  // matters only through doneDrawing.
  bikeObject->transform().SetPosition(Vector3(-20, 5, 0));
  auto* bike = bikeObject->AddComponent<MotoController>();
  body->SetActive(true);
  return {car, bike};
}

TEST_F(PartsTest, CarWaitsFrozenUntilTheStrokeIsDoneThenDrivesWithItsOwnSpeed) {
  CarRig rig = MakeCar(0);
  OrtherCar& car = *rig.car;
  ASSERT_TRUE(car.fontWheel && car.backWheel);
  EXPECT_EQ(car.fontWheel->connectedBody.Get(), car.FontRB.Get()) << "the first child is the front wheel";
  // Half a second in which an unfrozen car would have time to settle or roll away.
  Frames(30);
  EXPECT_EQ(car.rb->constraints, engine::RigidbodyConstraints2D::FreezeAll);
  EXPECT_FALSE(car.fontWheel->useMotor);
  EXPECT_NEAR(car.transform().position().x, 0, 1e-4);
  EXPECT_FALSE(car.boxCantDraw->isTrigger);

  // The only thing changed between the two halves of the test, so the release, the triggers and
  // the motors all follow from it.
  rig.bike->doneDrawing = true;
  Frames(30);
  EXPECT_TRUE(car.checkLock);
  for (auto* body : {car.rb.Get(), car.FontRB.Get(), car.BackRB.Get()})
    EXPECT_EQ(body->constraints, engine::RigidbodyConstraints2D::None);
  EXPECT_TRUE(car.boxCantDraw->isTrigger);
  for (auto* joint : {car.fontWheel.Get(), car.backWheel.Get()}) {
    EXPECT_TRUE(joint->useMotor);
    EXPECT_EQ(joint->motor.motorSpeed, 400) << "no front factor, never the backward speed";
    EXPECT_EQ(joint->motor.maxMotorTorque, 3);
  }
  EXPECT_LT(car.transform().position().x, -0.2f) << "a positive speed drives it left";
}

// The cases bracket the limit: a car on its side at 95 degrees survives a contact, one tipped to
// 135 does not.
TEST_F(PartsTest, CarBlowsUpOnAContactOnlyWhenUpsideDown) {
  engine::Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
  struct Case {
    float angle;
    bool blows;
  } cases[] = {{0, false}, {95, false}, {135, true}, {180, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    engine::Runtime::Get().Reset();
    // A running level is needed because the explosion is placed under the current level object.
    MakeManager(0);
    Frames(2);
    CarRig rig = MakeCar(c.angle);
    rig.car->Explosion.ptr = engine::Resources::Load<engine::Template>("Levels/Parts/CarExplosion");
    rig.car->transform().SetPosition(Vector3(0, 0.5f, 0));  // falls onto the ground
    // Set through Instance because the manager's scene and the car's rig each made a bike, and the
    // car must see the one it looks up.
    MotoController::Instance()->doneDrawing = true;
    // One second leaves enough time for the fall and the contact.
    Frames(60);
    // The car is switched off rather than destroyed, so it can still be read here.
    EXPECT_EQ(!rig.car->gameObject().activeSelf(), c.blows);
    int explosions = 0;
    for (engine::Transform* t : manager->CurrentMapLevel->transform().children())
      explosions += t->gameObject().name == "CarExplosion(Clone)";
    // Exactly one explosion, however many contacts the landing brings.
    EXPECT_EQ(explosions, c.blows ? 1 : 0);
  }
}

}  // namespace
