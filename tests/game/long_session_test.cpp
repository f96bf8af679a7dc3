// A long session in one game scene, as a player plays it: level after level with continue, crashes
// and retries, replays in the middle of a ride and skips. Every attempt starts from the same bike:
// the recorded solutions win in a row as they win from a fresh scene, with the same final poses, and
// the wheels stay on their axles.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>

#include "game_session.h"
#include "platform/runtime/log.h"
#include "platform/runtime/reflection.h"
#include "screens/screens_fixture.h"

namespace {

using level::LevelOutcome;

// Every level's recorded solution and the short dash that loses it, by one-based number.
struct Solutions {
  std::map<int, engine::Json> solution, dash;
  Solutions() {
    engine::Json index = gametest::ReadJson(gametest::SolutionsDir() + "index.json");
    if (index.is_discarded()) return;
    for (const auto& entry : index["levels"]) {
      const int n = entry["level"].get<int>();
      solution[n] = gametest::ReadJson(gametest::SolutionsDir() + entry["solution"].get<std::string>());
      dash[n] = entry["dash"];
    }
  }
};

// Where the bike and its wheels are when an attempt is decided.
struct FinalPose {
  LevelOutcome outcome = LevelOutcome::None;
  int64_t frames = -1;  // from the level's set-up to the decision
  engine::Vector3 bike{0}, front{0}, back{0};
  float angle = 0;
};

// Rewarded videos are watched to the end and interstitials go on at once (the fixture's fake ads).
class LongSession : public screenstest::ScreensTest {
 protected:
  Solutions levels;
  // The frame of the last set-up, and the frame a fresh scene sets its first level up in, counted
  // from the scene's activation as the solutions count their frames.
  int64_t setUpFrame = 0;
  int64_t freshSetUp = -1;

  void SetUp() override {
    ScreensTest::SetUp();
    ASSERT_EQ(levels.solution.size(), 30u);
  }
  template <class F>
  static bool Until(F done, int max) {
    for (int i = 0; i < max && !done(); i++) Frames(1);
    return done();
  }
  static MotoController* Bike() { return Manager()->motor.Get(); }

  // A fresh game scene at the level of that one-based number.
  void Open(int number) {
    engine::Runtime::Get().Reset();
    level::LevelRun::Reset();
    PlayerDataPrefabs::SetCURRENT_LEVEL(number - 1);
    ASSERT_TRUE(engine::SceneManager::LoadScene("GamePlay"));
    const int64_t activated = engine::Time::frameCount();
    ASSERT_TRUE(WaitForSetUp(nullptr)) << "level " << number;
    freshSetUp = setUpFrame - activated;
  }
  // Frames until a level instance other than `previous` is in place.
  bool WaitForSetUp(const engine::GameObject* previous) {
    const bool done = Until(
        [&] {
          const engine::GameObject* now = Manager()->CurrentMapLevel.Get();
          return now && now != previous;
        },
        600);
    setUpFrame = engine::Time::frameCount();
    return done;
  }
  // The script of a recorded attempt, timed from the last set-up as it is timed from a fresh
  // scene's first set-up.
  void Draw(const engine::Json& script) {
    engine::Json timed = {{"events", script["events"]}};
    for (auto& e : timed["events"]) e["frame"] = e["frame"].get<int64_t>() - freshSetUp + setUpFrame;
    std::string error;
    ASSERT_TRUE(engine::Input::LoadScriptText(timed.dump(), &error)) << error;
  }
  FinalPose Ride(int maxFrames = 3600) {
    Until([] { return level::LevelRun::outcome() != LevelOutcome::None; }, maxFrames);
    FinalPose p;
    p.outcome = level::LevelRun::outcome();
    p.frames = level::LevelRun::outcomeFrame() - setUpFrame;
    p.bike = Bike()->transform().position();
    p.angle = Bike()->transform().eulerAngles().z;
    p.front = Bike()->tire_front->transform().position();
    p.back = Bike()->tire_back->transform().position();
    return p;
  }
  // The end window's button, once it is there to be pressed, is pressed; then the next set-up.
  void PressWhenShown(engine::Button* button, const engine::Component& window) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(
        Until([&] { return window.gameObject().activeInHierarchy() && button->transform().localScale().y == 1; }, 600));
    const engine::GameObject* previous = Manager()->CurrentMapLevel.Get();
    Tap(button);
    ASSERT_TRUE(WaitForSetUp(previous)) << "the next attempt was not set up";
  }
  void Continue() {
    ASSERT_TRUE(Until([] { return WinUI::instance && Manager()->DonePreLoadLevel(); }, 600));
    PressWhenShown(WinUI::instance->tapToContinueBtn.Get(), *WinUI::instance);
  }
  void Retry() {
    ASSERT_TRUE(Until([] { return LoseUI::instance.Get() != nullptr; }, 600));
    PressWhenShown(LoseUI::instance->retryBtn.Get(), *LoseUI::instance);
  }
  // A HUD button pressed in the middle of a ride, and the set-up it starts.
  void PressOnHud(engine::Button* button) {
    const engine::GameObject* previous = Manager()->CurrentMapLevel.Get();
    Tap(button);
    ASSERT_TRUE(WaitForSetUp(previous)) << "the HUD's button set nothing up";
  }
  // Draws the level's dash and lets the bike ride on it for `frames` frames.
  void RideADash(int number, int frames) {
    Draw(gametest::DashScript(levels.dash[number], levels.solution[number]["events"][0]["frame"].get<int>()));
    Frames(frames);
  }
};

// The same level and stroke: the same outcome in the same frame, and the same poses to the bit.
void ExpectSamePose(const FinalPose& a, const FinalPose& b, int level) {
  EXPECT_EQ(a.outcome, b.outcome) << "level " << level;
  EXPECT_EQ(a.frames, b.frames) << "level " << level;
  EXPECT_EQ(a.bike, b.bike) << "level " << level << " bike";
  EXPECT_EQ(a.angle, b.angle) << "level " << level << " bike";
  EXPECT_EQ(a.front, b.front) << "level " << level << " front wheel";
  EXPECT_EQ(a.back, b.back) << "level " << level << " back wheel";
}

TEST_F(LongSession, EveryLevelWinsInARowAfterCrashesRetriesReplaysAndSkipsWithTheFinalPosesOfAFreshScene) {
  std::map<int, FinalPose> fresh;
  for (int n = 1; n <= 30; n++) {
    Open(n);
    Draw(levels.solution[n]);
    fresh[n] = Ride();
  }

  engine::LogCapture log;
  Open(1);
  for (int n = 1; n <= 30; n++) {
    SCOPED_TRACE("level " + std::to_string(n));
    if (n % 4 == 2) {
      // A crash first, then the lose window's retry.
      RideADash(n, 10);
      ASSERT_EQ(Ride().outcome, LevelOutcome::Lose) << "the dash";
      Retry();
    } else if (n % 4 == 3) {
      // A ride cut short by the HUD's replay.
      Draw(levels.solution[n]);
      Frames(static_cast<int>(levels.solution[n]["events"].back()["frame"].get<int>() - freshSetUp) + 40);
      PressOnHud(GamePlayUI::instance->replayBtn.Get());
    } else if (n % 4 == 0) {
      // The level before comes again (the cheat window can do that): won again, and continue comes
      // back here; or skipped after a video.
      PlayerDataPrefabs::SetCURRENT_LEVEL(n - 2);
      PressOnHud(GamePlayUI::instance->replayBtn.Get());
      if (n % 8 == 0) {
        Draw(levels.solution[n - 1]);
        ASSERT_EQ(Ride().outcome, LevelOutcome::Win) << "level " << n - 1 << " again";
        Continue();
      } else {
        PressOnHud(GamePlayUI::instance->SkipLevelBtn.Get());
      }
    }
    ASSERT_EQ(level::LevelRun::levelNumber(), n);
    Draw(levels.solution[n]);
    const FinalPose pose = Ride();
    EXPECT_EQ(pose.outcome, LevelOutcome::Win);
    ExpectSamePose(pose, fresh[n], n);
    if (n < 30) Continue();
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Wins, crashes, a replay in the middle of a ride and a skip; then, at the next set-up, the bike is
// lifted into the air and its wheels are spun with the forward key: each wheel turns about its
// centre, which stays where the content put the axle.
TEST_F(LongSession, AfterWinsCrashesReplaysAndASkipTheSpunWheelsStayOnTheirAxles) {
  Open(1);
  Draw(levels.solution[1]);
  ASSERT_EQ(Ride().outcome, LevelOutcome::Win);
  Continue();
  RideADash(2, 10);
  ASSERT_EQ(Ride().outcome, LevelOutcome::Lose);
  Retry();
  Draw(levels.solution[2]);
  ASSERT_EQ(Ride().outcome, LevelOutcome::Win);
  Continue();
  Draw(levels.solution[3]);
  Frames(150);
  PressOnHud(GamePlayUI::instance->replayBtn.Get());
  RideADash(3, 10);
  ASSERT_EQ(Ride().outcome, LevelOutcome::Lose);
  Retry();
  PressOnHud(GamePlayUI::instance->SkipLevelBtn.Get());
  Draw(levels.solution[4]);
  ASSERT_EQ(Ride().outcome, LevelOutcome::Win);
  Continue();
  ASSERT_EQ(level::LevelRun::levelNumber(), 5);

  MotoController* bike = Bike();
  struct Wheel {
    engine::WheelJoint2D* joint;
    engine::Transform* tyre;
  } wheels[] = {{bike->fontWheel.Get(), &bike->tire_front->transform()},
                {bike->backWheel.Get(), &bike->tire_back->transform()}};
  for (const Wheel& w : wheels) {
    ASSERT_TRUE(w.joint && w.joint->connectedBody);
    EXPECT_NEAR(glm::length(w.joint->connectedAnchor), 0, 1e-5f) << "the axle is the tyre's centre";
  }
  // Up into the air, where nothing touches the wheels; the suspension settles.
  bike->transform().SetPosition(bike->transform().position() + engine::Vector3(0, 4, 0));
  Frames(90);
  engine::Input::InjectKey(engine::KeyCode::D, true);
  Frames(20);
  float turned = 0, before = 0;
  engine::Vector2 low[2] = {engine::Vector2(1e9f), engine::Vector2(1e9f)}, high[2] = {-low[0], -low[1]};
  for (int frame = 0; frame < 60; frame++) {
    Frames(1);
    for (int i = 0; i < 2; i++) {
      const engine::Vector3 centre = bike->transform().InverseTransformPoint(wheels[i].tyre->position());
      low[i] = glm::min(low[i], engine::Vector2(centre));
      high[i] = glm::max(high[i], engine::Vector2(centre));
    }
    const float angle = wheels[0].tyre->localEulerAngles().z;
    if (frame > 0) turned += std::abs(std::remainder(angle - before, 360.0f));
    before = angle;
  }
  engine::Input::InjectKey(engine::KeyCode::D, false);
  EXPECT_GT(turned, 360.0f) << "the front wheel spins";
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(i == 0 ? "front wheel" : "back wheel");
    const engine::Vector2 axle = wheels[i].joint->anchor;
    EXPECT_NEAR(low[i].x, axle.x, 0.002f);
    EXPECT_NEAR(high[i].x, axle.x, 0.002f);
    EXPECT_LT(high[i].y - low[i].y, 0.002f) << "the centre does not go round while the wheel turns";
  }
}

}  // namespace
