// The motorbike of the game scene on level 1: frozen start, motors, deaths, the flag, skins and trails.
#include <gmock/gmock.h>

#include "core/event_dispatcher.h"
#include "data/data_skin.h"
#include "level/level_run.h"
#include "level_fixture.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/runtime/log.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/transform.h"

using engine::Vector3;
using leveltest::LevelTest;

namespace {

// Tests call Play first: SetUp only prepares the content, and `bike` stays null until a scene is
// loaded.
class BikeTest : public LevelTest {
 protected:
  MotoController* bike = nullptr;
  void SetUp() override {
    LevelTest::SetUp();
    engine::Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
    engine::Resources::UnloadAll();
  }
  // The game scene with the level at `index`, in place.
  void Play(int index = 0) {
    // Starts over, so that a loop can call Play once per case: with the recorded calls dropped,
    // later counts begin at zero. The index is stored before the scene loads, because the level is
    // built from it.
    engine::Runtime::Get().Reset();
    rec.calls.clear();
    PlayerDataPrefabs::SetCURRENT_LEVEL(index);
    ASSERT_TRUE(engine::SceneManager::LoadScene("GamePlay"));
    Frames(3);
    manager = GamePlayManager::Instance();
    bike = manager->motor.Get();
    ASSERT_NE(bike, nullptr);
    ASSERT_NE(Current(), nullptr);
  }
  engine::Rigidbody2D& Body() { return *bike->GetComponent<engine::Rigidbody2D>(); }
  // The bike put somewhere in the air, turned by `angle`, at rest.
  void Place(Vector3 p, float angle = 0) {
    bike->transform().SetPosition(p);
    bike->transform().SetEulerAngles(Vector3(0, 0, angle));
    // Speed gained before the move would otherwise carry on and take the bike away from the chosen
    // spot.
    Body().SetVelocity(engine::Vector2(0));
  }
};

TEST_F(BikeTest, FrozenBeforeTheStrokeEvenWithTheAxisPressed) {
  Play();
  const Vector3 start = bike->transform().position();
  EXPECT_EQ(Body().constraints, engine::RigidbodyConstraints2D::FreezeAll);
  EXPECT_FALSE(bike->boxCantDraw->isTrigger);
  engine::Input::InjectKey(engine::KeyCode::RightArrow, true);
  Frames(60);
  EXPECT_TRUE(bike->fontWheel->useMotor) << "the motors are set";
  // The front motor already has its full speed, 1.3 times `speedF`, so the standstill checked next
  // is due to FreezeAll and not to an idle motor.
  EXPECT_EQ(bike->fontWheel->motor.motorSpeed, bike->speedF * 1.3f);
  EXPECT_NEAR(bike->transform().position().x, start.x, 1e-4) << "but the body does not move";
  engine::Input::InjectKey(engine::KeyCode::RightArrow, false);
  Frames(2);  // the input poll comes after the frame's fixed steps
  EXPECT_FALSE(bike->fontWheel->useMotor);
  EXPECT_FALSE(bike->backWheel->useMotor);
}

TEST_F(BikeTest, RunReleasesTheBikeWithTheFrontWheelAtOnePointThreeTimesTheBack) {
  Play();
  bike->Run();
  Frames(1);
  EXPECT_TRUE(bike->doneDrawing);
  EXPECT_TRUE(bike->boxCantDraw->isTrigger);
  EXPECT_EQ(Body().constraints, engine::RigidbodyConstraints2D::None);
  EXPECT_EQ(rec.Count("HideShopButton"), 1);
  EXPECT_EQ(bike->animator->currentState(), "Player_Static");
  EXPECT_FLOAT_EQ(bike->fontWheel->motor.motorSpeed, bike->speedF * 1.3f);
  EXPECT_FLOAT_EQ(bike->fontWheel->motor.maxMotorTorque, bike->torqueF * 1.3f);
  EXPECT_FLOAT_EQ(bike->backWheel->motor.motorSpeed, bike->speedF);
  EXPECT_FLOAT_EQ(bike->backWheel->motor.maxMotorTorque, bike->torqueF);
  // Taken after the release frame, so the 1.5 units have to be covered in the 60 frames that
  // follow.
  const float x0 = bike->transform().position().x;
  Frames(60);
  EXPECT_GT(bike->transform().position().x, x0 + 1.5f) << "it drives to the right";
  // The next set-up freezes it again at the start, at rest.
  manager->InitThis();
  Frames(3);
  EXPECT_FALSE(bike->doneDrawing);
  EXPECT_EQ(Body().velocity(), engine::Vector2(0));
  EXPECT_EQ(bike->animator->currentState(), "Player_Idle");
}

TEST_F(BikeTest, FrontTyreGravityFollowsTheLevel) {
  Play();
  auto* tyre = bike->tire_front->GetComponent<engine::Rigidbody2D>();
  // Pairs of level index and expected scale. 13, 15 and 28 stay at 2, which shows 14 and 27 to be
  // single exceptions and not the ends of a range. AutoAdjustLevel goes by the index just stored,
  // so the scene need not be loaded again.
  for (auto [index, scale] : {std::pair{0, 2.0f}, {13, 2.0f}, {14, 1.0f}, {15, 2.0f}, {27, 1.0f}, {28, 2.0f}}) {
    PlayerDataPrefabs::SetCURRENT_LEVEL(index);
    bike->AutoAdjustLevel();
    EXPECT_EQ(tyre->gravityScale, scale) << "index " << index;
  }
}

TEST_F(BikeTest, UpsideDownMeansMoreThanAbout97DegreesAndThenAnyContactKills) {
  // `boom` is expected from the angle alone, and the death then follows from it. 96.5 and 97.5
  // close in on the limit from both sides, 90 and -90 survive a touch, and -120 shows that turning
  // the other way counts too.
  struct Case {
    float angle;
    bool boom;
  } cases[] = {{0, false}, {90, false}, {-90, false}, {96.5f, false}, {97.5f, true}, {180, true}, {-120, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Play();
    bike->Run();
    Place(Vector3(0, 4, 0), c.angle);
    // Called by hand so that the angle is judged as placed, before a physics step can turn or drop
    // the bike.
    bike->FixedUpdate();
    EXPECT_EQ(bike->boom, c.boom);
    // The collision is empty and names no bomb, so only the flag worked out above can decide
    // whether the contact kills.
    bike->OnCollisionEnter2D(engine::Collision2D{});
    EXPECT_EQ(bike->death, c.boom);
    EXPECT_EQ(rec.Count("level_failed 1"), c.boom ? 1 : 0);
  }
}

TEST_F(BikeTest, DeathThrowsTheRiderUpAndLosesTheLevelOnce) {
  // `how` is the trace label and also picks the branch: "fall" and "bomb under the wheel" are
  // compared as text, the upside-down case goes by its flag, and plain "bomb" takes the last
  // branch.
  struct Case {
    const char* how;
    bool upsideDown;
  } cases[] = {{"fall", false}, {"bomb", false}, {"bomb upside down", true}, {"bomb under the wheel", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Play();
    bike->Run();
    engine::GameObject* bomb = nullptr;
    if (std::string(c.how) == "fall") {
      Place(Vector3(0, -5.2f, 0));
    } else {
      bomb = engine::GameObject::Create("Bomb");
      bomb->tag = "Boom";
      bomb->AddComponent<engine::BoxCollider2D>()->size = engine::Vector2(0.6f, 0.6f);
      if (c.upsideDown) {
        // The bike drops onto the bomb with its wheels up. Being upside down and touching a bomb
        // are each enough to kill, yet the loss must be counted once.
        bomb->transform().SetPosition(Vector3(0, 0.6f, 0));
        Place(Vector3(0, 2.0f, 0), 180);
      } else if (std::string(c.how) == "bomb under the wheel") {
        // Low on the road: only the front wheel meets it, and the wheel is part of the bike.
        bomb->GetComponent<engine::BoxCollider2D>()->size = engine::Vector2(0.3f, 0.2f);
        bomb->transform().SetPosition(bike->transform().position() + Vector3(1.2f, -0.45f, 0));
      } else {
        // In the rider's way, above the front wheel.
        bomb->transform().SetPosition(bike->transform().position() + Vector3(1.0f, 0.5f, 0));
      }
    }
    // No collision is called by hand here: the frames let the running bike drive or drop into the
    // bomb, or the fall be noticed.
    Frames(40);
    EXPECT_TRUE(bike->death);
    EXPECT_FALSE(bike->gameObject().activeSelf());
    if (bomb) {
      EXPECT_FALSE(bomb->activeSelf()) << "the bomb goes off";
    }
    EXPECT_EQ(rec.Count("level_failed 1"), 1);
    EXPECT_EQ(level::LevelRun::outcome(), level::LevelOutcome::Lose);
    EXPECT_TRUE(manager->FxExplosion->gameObject().activeSelf());
    // The ragdoll has the 3D Rigidbody while the bike has a Rigidbody2D, which tells it apart
    // among the level's direct children.
    engine::Rigidbody* ragdoll = nullptr;
    for (engine::Transform* t : manager->CurrentMapLevel->transform().children())
      if (auto* rb = t->gameObject().GetComponent<engine::Rigidbody>()) ragdoll = rb;
    ASSERT_NE(ragdoll, nullptr) << "the ragdoll is a child of the level";
    EXPECT_GT(ragdoll->transform().position().y, bike->transform().position().y) << "thrown up";
  }
}

TEST_F(BikeTest, PassingTheFlagWinsAndAFallAfterItOnlyShowsTheCrash) {
  Play();
  bike->Run();
  LevelController* level = Current();
  // 0.2 beyond the flag, so the next frame finds it already passed without a drive across the
  // level.
  Place(level->flagObject->position() + Vector3(0.2f, 1, 0));
  Frames(1);
  EXPECT_TRUE(bike->finish);
  EXPECT_TRUE(manager->CheckWin);
  EXPECT_TRUE(level->runAnimFlag);
  EXPECT_EQ(rec.Count("level_passed 1"), 1);
  // Low enough to count as a fall. The run is already won, so the crash is shown but no failure
  // may be reported, and the outcome stays Win.
  Place(Vector3(0, -5.5f, 0));
  Frames(2);
  EXPECT_TRUE(bike->death);
  EXPECT_TRUE(manager->FxExplosion->gameObject().activeSelf());
  EXPECT_EQ(rec.Count("level_failed 1"), 0);
  Seconds(1.6f);
  EXPECT_EQ(rec.Count("OpenWinUI"), 1);
  EXPECT_EQ(rec.Count("OpenLoseUI"), 0);
  EXPECT_EQ(level::LevelRun::outcome(), level::LevelOutcome::Win);
}

TEST_F(BikeTest, SkinsAndTrailsFromTheirListsWithAFallbackForIdsOutsideThem) {
  Play();
  // `skin` is the id that should end up shown, also in the trail table below. Skins run from 0 to
  // 10 and fall back to 0; trails run from 11 to 16 and fall back to 11, so 17 and 5 both show
  // trail 11.
  struct Case {
    int id;
    int skin;
    bool logged;
  } skins[] = {{3, 3, false}, {10, 10, false}, {0, 0, false}, {11, 0, true}, {-1, 0, true}};
  for (const Case& c : skins) {
    SCOPED_TRACE(c.id);
    engine::LogCapture log;
    bike->SetModelMotor(c.id);
    EXPECT_EQ(bike->shownSkin(), c.skin);
    for (size_t i = 0; i < bike->motorList.size(); i++)
      EXPECT_EQ(bike->motorList[i]->activeSelf(), static_cast<int>(i) == c.skin);
    // The ragdoll follows the skin shown and not the id asked for: id 11 shows skin 0 and gives
    // "MotorRagdoll/0".
    EXPECT_EQ(bike->human.path, "MotorRagdoll/" + std::to_string(c.skin));
    EXPECT_EQ(log.Contains("skin " + std::to_string(c.id)), c.logged);
  }
  Case trails[] = {{11, 11, false}, {16, 16, false}, {17, 11, true}, {5, 11, true}};
  for (const Case& c : trails) {
    SCOPED_TRACE(c.id);
    engine::LogCapture log;
    bike->SetTrail(c.id);
    EXPECT_EQ(bike->shownTrail(), c.skin);
    // Trail ids start at 11 but the list at 0, so trail 16 is entry 5.
    for (size_t i = 0; i < bike->trailList.size(); i++)
      EXPECT_EQ(bike->trailList[i]->activeSelf(), static_cast<int>(i) + 11 == c.skin);
    EXPECT_EQ(log.Contains("trail " + std::to_string(c.id)), c.logged);
  }
  // The shop's selection arrives as an event.
  EventDispatcherExtension::PostEvent(nullptr, EventID::SelectSkin, DataSkin(13, "Neon", TypeSkin::Trail));
  EXPECT_EQ(bike->shownTrail(), 13);
  // One event id serves both kinds: the TypeSkin in the data sent 13 to the trails and sends 7 to
  // the skins.
  EventDispatcherExtension::PostEvent(nullptr, EventID::SelectSkin, DataSkin(7, "Gold", TypeSkin::Skin));
  EXPECT_EQ(bike->shownSkin(), 7);
}

}  // namespace
