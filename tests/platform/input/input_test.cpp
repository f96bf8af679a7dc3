/*
 * Checks that scripted, injected and SDL input all end up as the same per-frame state: pointer,
 * touches, keys and axis. Most tests load a JSON script or inject events, step the runtime with
 * Frames, and read Input after each step, since events take effect when a frame runs. The frame
 * numbers in a script are thus tied to how many frames the test has stepped. Two small components
 * help from inside the runtime: one records pause calls, the other loads a scene in the middle of
 * a frame.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>

#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/runtime/app_options.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/object.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"
#include "support/deep_json.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace {

// Keeps the pause calls in the order they came, so a test can check both their number and their
// sequence.
class PauseProbe : public Component {
  ENGINE_COMPONENT(PauseProbe)
 public:
  std::vector<bool> seen;
  void OnApplicationPause(bool p) override { seen.push_back(p); }
};
ENGINE_DEFINE_COMPONENT(PauseProbe, engine::Component)

// Loads a scene from inside a frame's update, once, when that frame comes.
class SceneLoadProbe : public Component {
  ENGINE_COMPONENT(SceneLoadProbe)
 public:
  int64_t atFrame = 0;
  void Update() override {
    // The frame count matches atFrame in a single frame of a run, which is what makes the load
    // happen once.
    if (Time::frameCount() == atFrame) SceneManager::LoadScene("TestScene");
  }
};
ENGINE_DEFINE_COMPONENT(SceneLoadProbe, engine::Component)

class InputTest : public testsupport::RuntimeTest {
 protected:
  // A failed ASSERT here leaves just this helper, and the calling test goes on without its script;
  // the printed error then explains the failures that follow.
  void Load(const std::string& json) {
    std::string error;
    ASSERT_TRUE(Input::LoadScriptText(json, &error)) << error;
  }
};

// What Input should report after the given frame has run, with the position in screen pixels.
struct PointerFrame {
  int64_t frame;
  bool held, down, up;
  float x, y;
};

TEST_F(InputTest, ScriptDrivesThePrimaryPointerFrameByFrame) {
  Load(R"({"events":[
    {"frame":2,"type":"move","x":10,"y":20},
    {"frame":3,"type":"down","x":100,"y":200},
    {"frame":5,"type":"move","x":110,"y":210},
    {"frame":5,"type":"move","x":120,"y":220},
    {"frame":7,"type":"up","x":130,"y":230},
    {"frame":9,"type":"down","x":1,"y":2,"space":"screen"},
    {"frame":9,"type":"up","x":3,"y":4}]})");
  const PointerFrame expected[] = {
      {1, false, false, false, 0, 0},       {2, false, false, false, 10, 20},  // hover
      {3, true, true, false, 100, 200},     {4, true, false, false, 100, 200},
      {5, true, false, false, 120, 220},    // the last sample of the frame wins, nothing in between
      {6, true, false, false, 120, 220},    {7, false, false, true, 130, 230},
      {8, false, false, false, 130, 230},
      {9, true, true, false, 1, 2},         // a tap within one frame is split over two
      {10, false, false, true, 3, 4},       {11, false, false, false, 3, 4},
  };
  for (const auto& f : expected) {
    Frames(1);
    // Stops at once if the table and the runtime are out of step, as each later row would then be
    // compared with the wrong frame.
    ASSERT_EQ(Time::frameCount(), f.frame);
    SCOPED_TRACE(f.frame);
    EXPECT_EQ(Input::GetMouseButton(0), f.held);
    EXPECT_EQ(Input::GetMouseButtonDown(0), f.down);
    EXPECT_EQ(Input::GetMouseButtonUp(0), f.up);
    EXPECT_EQ(Input::mousePosition(), Vector3(f.x, f.y, 0));
  }
  // The release written for frame 9 was applied in frame 10, so by now nothing is left waiting.
  EXPECT_EQ(Input::scriptEventsLeft(), 0);
  EXPECT_FALSE(Input::GetMouseButton(1));
}

// A script anchored to a scene waits for that scene, however many frames come before it, and then
// counts from the first frame that begins with it active.
TEST_F(InputTest, FramesOfAnAnchoredScriptCountFromTheScenesActivation) {
  const char* script = R"({"from_scene":"TestScene","events":[
    {"frame":1,"type":"down","x":1,"y":1},
    {"frame":3,"type":"up","x":2,"y":2}]})";
  // Both cases expect frame 5. A scene loaded during frame 4 was not active when that frame began,
  // so frame 4 does not count as the script's first.
  struct Case {
    const char* name;
    bool fromInsideAFrame;
    int64_t firstFrame;  // the run's frame that is the script's frame 1
  } cases[] = {{"loaded between frames 4 and 5", false, 5}, {"loaded during frame 4", true, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Also starts the frame count again, which firstFrame relies on.
    Runtime::Get().Reset();
    Load(script);
    if (c.fromInsideAFrame) GameObject::Create("Loader")->AddComponent<SceneLoadProbe>()->atFrame = 4;
    Frames(4);
    EXPECT_FALSE(Input::GetMouseButton(0)) << "nothing applies before the scene is active";
    // Frames 1 and 3 of the script have long gone by on the run's own count, yet both events must
    // still be waiting.
    EXPECT_EQ(Input::scriptEventsLeft(), 2);
    if (!c.fromInsideAFrame) {
      ASSERT_TRUE(SceneManager::LoadScene("TestScene"));
    }
    Frames(1);
    ASSERT_EQ(Time::frameCount(), c.firstFrame);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // A second activation of the same scene leaves the count where it is.
    ASSERT_TRUE(SceneManager::LoadScene("TestScene"));
    Frames(1);
    // This is frame 2 of the script, which has no event, so the press from frame 1 is simply held.
    EXPECT_TRUE(Input::GetMouseButton(0));
    Frames(1);
    // Had the second load started the count again, this would be frame 2 or earlier and the
    // release would not have come yet.
    EXPECT_TRUE(Input::GetMouseButtonUp(0)) << "frame 3 of the script";
  }
  // Another scene's activation does not start it.
  Runtime::Get().Reset();
  Load(R"({"from_scene":"Elsewhere","events":[{"frame":1,"type":"down","x":1,"y":1}]})");
  ASSERT_TRUE(SceneManager::LoadScene("TestScene"));
  Frames(3);
  EXPECT_FALSE(Input::GetMouseButton(0));
  // The event stays queued and is not dropped, as its scene may still come.
  EXPECT_EQ(Input::scriptEventsLeft(), 1);
}

// The expected positions follow from a 540 by 960 screen, whose centre (270, 480) shows the point
// the camera stands at, with y growing upwards.
TEST_F(InputTest, WorldEventsLandWhereTheCameraPutsThem) {
  GameObject* go = GameObject::Create("Main Camera");
  go->tag = "MainCamera";
  go->transform().SetPosition({2, 1, -10});
  auto* cam = go->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 5;  // 10 units over 960 px: 96 px per unit
  Load(R"({"events":[
    {"frame":1,"type":"down","x":2,"y":1,"space":"world"},
    {"frame":2,"type":"move","x":3,"y":-1.5,"z":4,"space":"world"},
    {"frame":3,"type":"up","x":2,"y":1,"space":"world"}]})");
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Vector3 p = Input::mousePosition();
  // The event is at (2, 1), just where the camera stands, so it lands in the middle of the screen.
  EXPECT_NEAR(p.x, 270, 1e-3);
  EXPECT_NEAR(p.y, 480, 1e-3);
  Frames(1);
  p = Input::mousePosition();
  // One unit right of the camera and 2.5 below it. The event's z of 4 changes nothing, as an
  // orthographic camera does not scale with depth.
  EXPECT_NEAR(p.x, 270 + 96, 1e-3);
  EXPECT_NEAR(p.y, 480 - 2.5 * 96, 1e-3);
  // Applied when the event's frame comes: a camera that moved meanwhile is used as it is then.
  go->transform().SetPosition({0, 0, -10});
  Frames(1);
  p = Input::mousePosition();
  // The same world point as the first event, now 2 units right of and 1 above the moved camera.
  // Had the script been converted to pixels when it was loaded, this would be (270, 480) again.
  EXPECT_NEAR(p.x, 270 + 2 * 96, 1e-3);
  EXPECT_NEAR(p.y, 480 + 96, 1e-3);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, MalformedScriptsNameTheEvent) {
  // Events are numbered from zero in the messages, so "event 1" is the second in the list. The
  // expected text is a fragment that names the event or field at fault.
  struct Case {
    std::string json;
    const char* expected;
  } cases[] = {
      {"not json", "not valid JSON"},
      {R"({"events":)" + testsupport::NestedArrays() + "}", "not valid JSON"},
      {R"({"evnts":[]})", "\"events\" array"},
      {R"({"events":[{"frame":1,"type":"down","x":1,"y":1},{"frame":2,"type":"tap","x":1,"y":1}]})", "event 1: unknown type"},
      {R"({"events":[{"frame":1,"type":"down","x":1}]})", "event 0: \"y\""},
      {R"({"events":[{"frame":"1","type":"down","x":1,"y":1}]})", "event 0: \"frame\""},
      {R"({"events":[{"frame":-1,"type":"down","x":1,"y":1}]})", "event 0: \"frame\" must not be negative"},
      {R"({"events":[{"frame":5,"type":"move","x":1,"y":1},{"frame":4,"type":"move","x":1,"y":1}]})", "event 1: frame 4"},
      {R"({"events":[{"frame":1,"type":"up","x":1,"y":1}]})", "event 0: up without a down"},
      {R"({"events":[{"frame":1,"type":"down","x":1,"y":1},{"frame":2,"type":"down","x":1,"y":1}]})", "event 1: down while"},
      {R"({"events":[{"frame":1,"type":"move","x":1,"y":1,"space":"galaxy"}]})", "event 0: \"space\""},
      {R"({"events":[{"frame":1,"type":"move","x":1,"y":1,"finger":2}]})", "event 0: finger 2 is not down"},
      {R"({"events":[{"frame":1,"type":"move","x":1,"y":1,"extra":true}]})", "event 0: unknown field \"extra\""},
      {R"({"events":[{"frame":1,"type":"keydown","key":"F13"}]})", "event 0: unknown key"},
      {R"({"events":[{"frame":1,"type":"keyup","key":"Escape"}]})", "event 0: key released"},
      {R"({"events":[{"frame":1,"type":"down","x":1,"y":1},{"frame":2,"type":"down","x":1,"y":1,"finger":0}]})",
       "event 1: finger 0 drives the primary pointer, which is already down"},
      {R"({"events":[{"frame":1,"type":"down","x":1,"y":1,"finger":0},{"frame":2,"type":"up","x":1,"y":1}]})",
       "event 1: the primary pointer is held by finger 0"},
      {R"({"from_scene":"","events":[]})", "\"from_scene\" must name a scene"},
      {R"({"from_scene":3,"events":[]})", "\"from_scene\" must name a scene"},
  };
  // A valid script is loaded first, so that the last check can tell whether any of the rejected
  // ones replaced it or cleared it.
  Load(R"({"events":[{"frame":1,"type":"move","x":5,"y":5}]})");
  for (const auto& c : cases) {
    std::string error;
    // Keeps the failure messages readable when a case holds a long text, such as the nested
    // arrays.
    const std::string shown = c.json.substr(0, 100);
    EXPECT_FALSE(Input::LoadScriptText(c.json, &error)) << shown;
    EXPECT_NE(error.find(c.expected), std::string::npos) << shown << " -> " << error;
  }
  EXPECT_EQ(Input::scriptEventsLeft(), 1) << "a rejected script leaves the loaded one in place";
}

TEST_F(InputTest, ScriptFileFromTheOptionsPlaysFromTheFirstFrame) {
  // The process id in the name keeps test processes that run at the same time from using the same
  // file.
  auto path = std::filesystem::temp_directory_path() / ("inkbike-input-" + std::to_string(getpid()) + ".json");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the frame below reads the file.
  std::ofstream(path) << R"({"events":[{"frame":1,"type":"down","x":7,"y":8}]})";
  Options().inputFile = path;
  Frames(1);
  // The options outlive this test, so the path is cleared once the first frame has used it; a
  // later test would otherwise be pointed at a file that is gone.
  Options().inputFile.clear();
  std::filesystem::remove(path);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), Vector3(7, 8, 0));

  std::string error;
  EXPECT_FALSE(Input::LoadScript("/nonexistent/script.json", &error));
  EXPECT_NE(error.find("/nonexistent/script.json"), std::string::npos) << error;
}

// The ids in the script are 7, 3 and 8, but the game sees the lowest free number: 7 becomes 0, 3
// becomes 1, and 8 takes 0 again once 7 has been lifted.
TEST_F(InputTest, TouchesKeepSmallFingerIdsAndPhases) {
  Load(R"({"events":[
    {"frame":1,"type":"down","x":10,"y":10,"finger":7},
    {"frame":2,"type":"down","x":50,"y":50,"finger":3},
    {"frame":3,"type":"move","x":15,"y":12,"finger":7},
    {"frame":4,"type":"up","x":15,"y":12,"finger":7},
    {"frame":6,"type":"down","x":90,"y":90,"finger":8}]})");
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // The touch is reported as id 0, yet it is finger 7 in the script and does not move the primary
  // pointer; the script's finger 0 does.
  EXPECT_FALSE(Input::GetMouseButton(0)) << "touches are not the mouse";
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  // A finger without an event in this frame stays in the list as Stationary.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The move since the frame before: from (10, 10) to (15, 12).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 2));
  Frames(1);
  // A lifted finger is still listed for the frame in which it ends and is gone in the next, so
  // code that reads touches can see the Ended phase.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 0) << "a freed id is given out again";
  // An index past the end gives a touch with finger id 0 and does not fail, so callers have to go
  // by touchCount.
  EXPECT_EQ(Input::GetTouch(5).fingerId, 0);
}

// As on a touch screen: the first finger also presses, moves and releases the primary pointer, in
// the frames its touch does; other fingers do not.
TEST_F(InputTest, TheFirstFingerAlsoDrivesThePrimaryPointer) {
  Load(R"({"events":[
    {"frame":1,"type":"down","x":10,"y":20,"finger":0},
    {"frame":2,"type":"down","x":90,"y":90,"finger":1},
    {"frame":2,"type":"move","x":30,"y":40,"finger":0},
    {"frame":3,"type":"move","x":70,"y":70,"finger":1},
    {"frame":4,"type":"up","x":35,"y":45,"finger":0},
    {"frame":5,"type":"down","x":5,"y":5,"finger":0},
    {"frame":5,"type":"up","x":6,"y":6,"finger":0}]})");
  // In frame 3 just finger 1 moves, so the pointer stays at (30, 40). In frames 4 and 6 finger 0
  // has ended but is still listed, which makes two touches with finger 1.
  struct Step {
    bool held, pressed, released;
    Vector3 at;
    int touches;
  } steps[] = {
      {true, true, false, {10, 20, 0}, 1},   {true, false, false, {30, 40, 0}, 2}, {true, false, false, {30, 40, 0}, 2},
      {false, false, true, {35, 45, 0}, 2},  {true, true, false, {5, 5, 0}, 2},
      {false, false, true, {6, 6, 0}, 2},  // a press and its release in one frame are split
  };
  for (size_t i = 0; i < std::size(steps); i++) {
    Frames(1);
    const Step& w = steps[i];
    EXPECT_EQ(Input::GetMouseButton(0), w.held) << "frame " << i + 1;
    EXPECT_EQ(Input::GetMouseButtonDown(0), w.pressed) << "frame " << i + 1;
    EXPECT_EQ(Input::GetMouseButtonUp(0), w.released) << "frame " << i + 1;
    EXPECT_EQ(Input::mousePosition(), w.at) << "frame " << i + 1;
    EXPECT_EQ(Input::touchCount(), w.touches) << "frame " << i + 1;
  }
}

TEST_F(InputTest, KeysAndTheHorizontalAxis) {
  // Each row gives the changes to the keys, not the full set; keys stay down from row to row. In
  // the third row RightArrow is released while A is still held, which leaves -1.
  struct Step {
    std::vector<std::pair<KeyCode, bool>> keys;
    float horizontal;
  } steps[] = {
      {{{KeyCode::RightArrow, true}}, 1},
      {{{KeyCode::A, true}}, 0},  // both directions cancel
      {{{KeyCode::RightArrow, false}}, -1},
      {{{KeyCode::A, false}, {KeyCode::D, true}}, 1},
      {{{KeyCode::D, false}, {KeyCode::LeftArrow, true}}, -1},
      {{{KeyCode::LeftArrow, false}}, 0},
  };
  for (const auto& s : steps) {
    for (auto [k, down] : s.keys) Input::InjectKey(k, down);
    Frames(1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), s.horizontal);
  }
  Input::InjectKey(KeyCode::Escape, true);
  // Pressed and released before a frame has run: the two are spread over two frames, like a quick
  // tap, so that code polling once per frame sees both.
  Input::InjectKey(KeyCode::Escape, false);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  LogCapture log;
  EXPECT_EQ(Input::GetAxisRaw("Sideways"), 0);
  EXPECT_EQ(Input::GetAxisRaw("Sideways"), 0);
  // Both calls return 0, but the unknown name is logged just once, so polling it each frame would
  // not flood the log.
  EXPECT_EQ(log.Count(LogLevel::Warning, "Sideways"), 1);
}

TEST_F(InputTest, DesktopEventsArePumpedFromSdl) {
  // The positions expected below depend on this size: y is counted from the bottom of 960 pixels,
  // and finger coordinates are fractions of 540 by 960.
  ASSERT_TRUE(Renderer::Get().OpenWindow(540, 960, "input test"));
  auto* probe = GameObject::Create("probe")->AddComponent<PauseProbe>();
  Frames(1);
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 100;
  e.button.y = 60;  // from the top
  SDL_PushEvent(&e);
  SDL_Event w{};
  w.type = SDL_WINDOWEVENT;
  w.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&w);
  w.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  // SDL copies an event when it is pushed, so `w` can be changed and pushed again while the first
  // one is still in the queue.
  SDL_PushEvent(&w);
  SDL_Event k{};
  k.type = SDL_KEYDOWN;
  k.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&k);
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 123456789;  // SDL's ids are large; the game sees 0
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.75f;
  SDL_PushEvent(&f);
  SDL_Event q{};
  q.type = SDL_QUIT;
  SDL_PushEvent(&q);
  // One frame takes in the whole queue, so all the checks below look at the same frame.
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // The finger pushed after the mouse press shows up as a touch but does not pull the pointer away
  // from the mouse.
  EXPECT_EQ(Input::mousePosition(), Vector3(100, 960 - 60, 0));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  // SDL gives finger positions as fractions from the top left: 0.25 * 540 = 135, and (1 - 0.75) *
  // 960 = 240 from the bottom.
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(135, 240));
  // Losing the focus pauses and regaining it resumes; both calls arrive, in order, although they
  // fall in the same frame.
  EXPECT_EQ(probe->seen, (std::vector<bool>{true, false}));
  // The quit event just sets a request that can be read afterwards; the frame still ran to its end
  // with the other events applied.
  EXPECT_TRUE(Runtime::Get().quitRequested());
  Renderer::Get().Close();
}

}  // namespace
