// Strokes a player can draw that push the collider's geometry to its edge (long straight runs,
// sharp folds, a stroke laid over itself, a pointer that leaves the window), replayed as pointer
// scripts through real frames of the game scene on shipped levels.
#include <cmath>
#include <string>

#include "core/player_prefabs.h"
#include "drawing_fixture.h"
#include "level/level_run.h"
#include "platform/physics/decompose.h"
#include "platform/runtime/log.h"
#include "platform/runtime/scene.h"

namespace drawtest {
namespace {

class HostileStrokes : public DrawingTest {
 protected:
  // Loads the game scene at a shipped level and plays a pointer script whose frames count from the
  // scene's activation, as a run of the game with that script does.
  void Play(int levelNumber, const std::string& events, int frames) {
    ASSERT_TRUE(Input::LoadScriptText(R"({"from_scene": "GamePlay", "events": [)" + events + "]}", &error_))
        << error_;
    PlayerDataPrefabs::SetCURRENT_LEVEL(levelNumber - 1);
    ASSERT_TRUE(SceneManager::LoadScene("GamePlay"));
    Frames(frames);
    ASSERT_EQ(level::LevelRun::levelNumber(), levelNumber);
  }
  static std::string Event(int frame, const char* type, double x, double y) {
    return "{\"frame\": " + std::to_string(frame) + ", \"type\": \"" + type + "\", \"x\": " + std::to_string(x) +
           ", \"y\": " + std::to_string(y) + "}";
  }
  std::string error_;
};

// Every stroke ends as a body whose every piece the solver takes as it is, and nothing is logged as
// an error on the way.
TEST_F(HostileStrokes, StrokesAtTheGeometrysEdgeGiveValidCollidersWithoutErrors) {
  struct Case {
    const char* name;
    int level;
    std::string events;
  };
  std::vector<Case> cases;
  // A few long straight runs drawn in big jumps: in single precision a vertex of one piece lies
  // exactly on the line through its neighbours.
  cases.push_back({"long straight jumps", 19,
                   Event(20, "down", 252.79936606175326, 6.09062665580808) + ", " +
                       Event(22, "move", 366.2235737540034, 785.4410381067712) + ", " +
                       Event(39, "move", 43.167067662550984, 97.1990578186007) + ", " +
                       Event(63, "move", 116.64917272865013, 730.0974837480557) + ", " +
                       Event(89, "up", 116.64917272865013, 730.0974837480557)});
  {
    // Side to side across the play area in every frame (the buttons at the right stay clear).
    std::string e = Event(20, "down", 30, 120);
    for (int i = 1; i <= 60; i++) e += ", " + Event(20 + i, "move", i % 2 ? 420 : 30, 120 + 9 * i);
    cases.push_back({"zig-zag at full pointer speed", 19, e + ", " + Event(81, "up", 30, 660)});
  }
  {
    // Twice round the same figure eight, one sample per frame.
    std::string e = Event(20, "down", 270, 480);
    for (int i = 1; i <= 160; i++) {
      double t = i * 0.08;
      e += ", " + Event(20 + i, "move", 270 + 220 * std::sin(t), 480 + 160 * std::sin(t) * std::cos(t));
    }
    cases.push_back({"figure eight drawn over itself", 7, e + ", " + Event(181, "up", 270, 480)});
  }
  {
    // Out past the left edge, held there, out below the bottom, and back in before the release.
    std::string e = Event(20, "down", 300, 500) + ", " + Event(22, "move", 150, 520) + ", " +
                    Event(24, "move", -400, 560) + ", " + Event(40, "move", -900, 600) + ", " +
                    Event(60, "move", 700, -350) + ", " + Event(80, "move", 320, 420) + ", " +
                    Event(100, "up", 320, 420);
    cases.push_back({"drag that leaves the window and comes back", 1, e});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    Play(c.level, c.events, 240);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries().back().message);
    EXPECT_EQ(log.Count(LogLevel::Warning, "[Physics2D]"), 0);
    DrawController* controller = DrawController::Instance.Get();
    ASSERT_NE(controller, nullptr);
    Stroke* stroke = controller->CurrentLineMesh();
    ASSERT_NE(stroke, nullptr) << "the stroke was accepted";
    ASSERT_GT(stroke->Collider()->shapeCount(), 0);
    for (const auto& shape : stroke->Collider()->shapes()) EXPECT_TRUE(decompose::SolverAccepts(shape.points));
    EXPECT_TRUE(std::isfinite(stroke->Body()->worldCenterOfMass().x));
    Runtime::Get().Reset();
  }
}

}  // namespace
}  // namespace drawtest
