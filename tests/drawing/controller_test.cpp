// The stroke controller through real frames: its states, events and calls into level play.
#include <cmath>

#include "drawing/freeze_moving.h"
#include "drawing_fixture.h"
#include "platform/physics/box_collider2d.h"
#include "platform/runtime/log.h"
#include "platform/runtime/transform.h"
#include "platform/ui/element.h"
#include "platform/ui/graphic.h"
#include "sound/sound_manager.h"

namespace drawtest {
namespace {

using Parlow::Sound::AudioType;
using Parlow::Sound::SoundManager;

// Shared helpers for the tests below. Each test builds its scene with MakeController, injects
// pointer events frame by frame, then compares the event log, the recorded play calls and the
// controller's own state.
class Controller : public DrawingTest {
 protected:
  // A no-draw box on the layer the settings name.
  static GameObject* NoDrawBox(Vector2 center, Vector2 size) {
    GameObject* go = GameObject::Create("NoDraw");
    // Layer 10 is the bit PlayableSettings puts in cantDrawLayers (1 << 10). On another layer the
    // box would not block drawing under those settings.
    go->layer = 10;
    go->transform().SetPosition(Vector3(center, 0));
    go->AddComponent<BoxCollider2D>()->size = size;
    return go;
  }
  // Looks through the whole music table instead of asking for one sound, so other playing music
  // would also count. A sound that is already stopping reads as off, which lets a test check right
  // after the release without waiting for a fade.
  static bool DrawSoundOn() {
    for (const auto& [id, audio] : SoundManager::Table(AudioType::Music))
      if (audio && audio->IsPlaying() && !audio->Stopping()) return true;
    return false;
  }
  // Reads the circle collider MakeController puts on the pen. A trigger pen passes through
  // colliders, and a solid one is held back by them.
  static bool PenIsTrigger(DrawController& c) { return c.mouseTarget->GetComponent<CircleCollider2D>()->isTrigger; }
};

TEST_F(Controller, AcceptedStrokeRaisesEveryEventAndStartsTheRide) {
  DrawController* c = MakeController(PlayableSettings());
  EventLog log;
  log.Attach(*c);
  // About 4.03 units in 30 frames is 0.13 per frame, a little over the 0.1 step length.
  Drag({-2, 0}, {2, 0.5f}, 30);
  ASSERT_TRUE(c->isDrawing());
  EXPECT_TRUE(DrawSoundOn());
  // Only the vibration is asked for while drawing. The calls that start the ride must wait until
  // the stroke is accepted at the release.
  EXPECT_EQ(play.calls, (std::vector<std::string>{"VibrateDraw"}));
  Stroke* drawing = c->drawingMesh();
  ASSERT_NE(drawing, nullptr);
  // Kinematic, so that gravity cannot pull the stroke away while the player is still drawing it.
  EXPECT_EQ(drawing->Body()->bodyType, RigidbodyType2D::Kinematic);
  Up({2, 0.5f});

  EXPECT_FALSE(c->isDrawing());
  EXPECT_EQ(c->drawingMesh(), nullptr);
  // The finished stroke is the same object that was being drawn, handed from drawingMesh to
  // CurrentLineMesh and not a copy.
  ASSERT_EQ(c->CurrentLineMesh(), drawing);
  EXPECT_EQ(drawing->gameObject().name, "Drawed0");
  EXPECT_EQ(log.Milestones(), (std::vector<std::string>{"start", "freeze", "end:Drawed0", "unfreeze"}));
  // The order matters here: vibration is cancelled before the ride starts, and the tutorial is
  // hidden last.
  EXPECT_EQ(play.calls,
            (std::vector<std::string>{"VibrateDraw", "CancelVibrate", "RunBike", "ActiveTrigger", "HideTutorial"}));
  EXPECT_FALSE(DrawSoundOn());
  EXPECT_TRUE(PenIsTrigger(*c));

  // One length report and one drawing report per accepted point, in that order, after the start.
  const auto& points = c->drawLineVertices();
  // At least ten points, so the loops below really test something.
  ASSERT_GE(points.size(), 10u);
  // Cuts off "start" and "freeze" at the front and "end" and "unfreeze" at the back, leaving just
  // the per-point reports.
  std::vector<std::string> perPoint(log.events.begin() + 2, log.events.end() - 2);
  // The first point is placed by the press and raises no reports, so 11 points give 20 entries.
  ASSERT_EQ(perPoint.size(), 2 * (points.size() - 1));
  for (size_t i = 0; i < perPoint.size(); i += 2) {
    EXPECT_EQ(perPoint[i], "length");
    EXPECT_EQ(perPoint[i + 1], "drawing");
  }
  EXPECT_EQ(points.front(), Vector2(-2, 0)) << "the first point is where the pen was placed";
  float total = 0;
  for (size_t i = 1; i < points.size(); i++) {
    float step = glm::distance(points[i], points[i - 1]);
    EXPECT_GE(step, 0.1f) << "points are at least a step apart";
    total += step;
  }
  // The controller and the mesh each keep a running length, and both must agree with the sum over
  // the points.
  EXPECT_NEAR(c->currentLength(), total, 1e-4f);
  EXPECT_NEAR(drawing->Length(), total, 1e-4f);

  // The finished body: dynamic with mass from its area, held still by freezing from now on.
  EXPECT_EQ(drawing->Body()->bodyType, RigidbodyType2D::Dynamic);
  EXPECT_NE(drawing->GetComponent<::DrawMesh::FreezeMoving>(), nullptr);
  // Area is length times mean width, (0.2 + 0.16) / 2 = 0.18, and the mass equals the area: a
  // stroke 4 long weighs 0.72.
  EXPECT_NEAR(drawing->Body()->mass, total * 0.18f, 1e-4f);
  // The prism has eight rows of one vertex per point plus eight cap vertices, so 10 points make
  // 88.
  EXPECT_EQ(drawing->GetMesh()->vertexCount(), static_cast<int>(8 * points.size() + 8));
  Vector2 centre = c->CalculateCenterOfMass();
  EXPECT_NEAR(drawing->Body()->centerOfMass().x, centre.x, 1e-5f);
  float y0 = drawing->transform().position().y;
  // Thirty frames are half a second at 60 per second, enough for a clear drop even though the
  // stroke carries FreezeMoving.
  Frames(30);
  EXPECT_LT(drawing->transform().position().y, y0 - 0.1f) << "the dynamic stroke falls";
}

TEST_F(Controller, AFinishedStrokeIgnoresThePointer) {
  DrawController* c = MakeController(PlayableSettings());
  Drag({-2, 0}, {1, 0}, 20);
  Up({1, 0});
  ASSERT_NE(c->CurrentLineMesh(), nullptr);
  EventLog log;
  log.Attach(*c);
  // Forgets the calls of the first stroke, so whatever is recorded from here on comes from the
  // second press.
  play.calls.clear();
  float ink = c->currentLength();
  Drag({-2, 2}, {2, 2}, 20);
  EXPECT_FALSE(DrawSoundOn());
  Up({2, 2});
  Frames(2);
  EXPECT_TRUE(log.events.empty());
  EXPECT_TRUE(play.calls.empty());
  EXPECT_EQ(Count("Drawed"), 1);
  // Exact equality is right: with no point accepted the counter is not touched at all.
  EXPECT_EQ(c->currentLength(), ink);
}

// A stroke that ends with fewer than two points or with no width is discarded; drawing stays open.
TEST_F(Controller, DiscardedStrokes) {
  // The tap ends where it began, so it has too few points. The other case travels four units and
  // fails on its zero width alone.
  struct Case {
    const char* what;
    float startWidth, endWidth;
    Vector2 to;
  } cases[] = {
      {"a tap", 0.2f, 0.16f, {-2, 0}},
      {"no width", 0.0f, 0.0f, {2, 0}},
  };
  for (const Case& k : cases) {
    Runtime::Get().Reset();
    // The counter is a static member of the stroke class, so it is set back by hand to make each
    // case start at Drawed0.
    Stroke::cloneNumber = 0;
    play.calls.clear();
    DrawSettings s = PlayableSettings();
    s.startWidth = k.startWidth;
    s.endWidth = k.endWidth;
    DrawController* c = MakeController(s);
    EventLog log;
    log.Attach(*c);
    Drag({-2, 0}, k.to, 20);
    Up(k.to);
    EXPECT_EQ(c->CurrentLineMesh(), nullptr) << k.what;
    EXPECT_FALSE(c->isDrawing()) << k.what;
    // Listeners get the full sequence even for a discarded stroke, so each freeze is matched by an
    // unfreeze. The stroke still exists when "end" is raised, since the log reads its name there.
    EXPECT_EQ(log.Milestones(), (std::vector<std::string>{"start", "freeze", "end:Drawed0", "unfreeze"})) << k.what;
    // RunBike and ActiveTrigger are absent because nothing was accepted, yet the vibration is
    // cancelled and the tutorial hidden.
    EXPECT_EQ(play.calls, (std::vector<std::string>{"VibrateDraw", "CancelVibrate", "HideTutorial"})) << k.what;
    EXPECT_EQ(Count("Drawed"), 0) << k.what;
    EXPECT_EQ(Stroke::cloneNumber, 0) << k.what << ": the number is given back";
    EXPECT_TRUE(PenIsTrigger(*c)) << k.what;
    // Drawing stays open in this attempt.
    Drag({-2, 1}, {2, 1}, 20);
    EXPECT_TRUE(c->isDrawing()) << k.what;
    // The same name again shows that the number given back is really reused.
    EXPECT_EQ(c->drawingMesh()->gameObject().name, "Drawed0") << k.what;
  }
}

TEST_F(Controller, APressOnANoDrawObjectStartsWhereThePenLeavesIt) {
  DrawController* c = MakeController(PlayableSettings());
  // The box covers -1 to 1 on both axes, so (0.6, 0.2) is still on it and (1.5, 0.25) is the first
  // position outside.
  NoDrawBox({0, 0}, {2, 2});
  EventLog log;
  log.Attach(*c);
  Down({0, 0});
  Move({0.6f, 0.2f}, 3);
  EXPECT_FALSE(c->isDrawing());
  EXPECT_TRUE(log.events.empty());
  EXPECT_TRUE(play.calls.empty()) << "no sound or vibration before the stroke starts";
  Move({1.5f, 0.25f});
  ASSERT_TRUE(c->isDrawing());
  // The stroke begins at the pointer itself. If the pen were left to its joint, it would still lag
  // behind after one frame and the first point would be off.
  EXPECT_LT(glm::distance(c->drawLineVertices().front(), Vector2(1.5f, 0.25f)), 1e-5f);
  // Releasing without a stroke in progress only stops the sound: nothing else happens.
  Runtime::Get().Reset();
  // The fake belongs to the test and not to the runtime, so the reset leaves the calls from the
  // first half in it.
  play.calls.clear();
  c = MakeController(PlayableSettings());
  NoDrawBox({0, 0}, {2, 2});
  Down({0, 0});
  Up({0, 0});
  EXPECT_TRUE(play.calls.empty());
  EXPECT_EQ(Count("Drawed"), 0);
}

TEST_F(Controller, CutOffStopsGrowthAtANoDrawObject) {
  DrawSettings s = PlayableSettings();
  s.overlapType = OverlapType::CutOff;
  DrawController* c = MakeController(s);
  NoDrawBox({1, 0}, {1, 4});  // x from 0.5 to 1.5
  // The path enters the box, crosses it and ends 1.5 units beyond, so points added after the
  // crossing would show up as well.
  Drag({-2, 0}, {3, 0}, 40);
  ASSERT_TRUE(c->isDrawing());
  EXPECT_TRUE(c->isHitCantDraw());
  EXPECT_TRUE(PenIsTrigger(*c)) << "the pen passes through";
  size_t kept = c->drawLineVertices().size();
  ASSERT_GE(kept, 10u);
  for (Vector2 p : c->drawLineVertices()) EXPECT_LT(p.x, 0.5f) << "points stop before the box";
  Move({-1, 2}, 30);  // back off the box
  // The cut lasts until the release: leaving the box does not let the stroke grow again.
  EXPECT_EQ(c->drawLineVertices().size(), kept);
  Up({-1, 2});
  // The release clears the flag, and the part drawn before the box is kept as a normal finished
  // stroke.
  EXPECT_FALSE(c->isHitCantDraw());
  ASSERT_NE(c->CurrentLineMesh(), nullptr);
}

TEST_F(Controller, FollowEdgeSlidesAlongSolidColliders) {
  DrawSettings s = PlayableSettings();
  s.overlapType = OverlapType::FollowEdge;
  DrawController* c = MakeController(s);
  EXPECT_TRUE(PenIsTrigger(*c));
  NoDrawBox({0, 0}, {1, 2});  // x from -0.5 to 0.5, y from -1 to 1
  Drag({-2, 0}, {2, 0.5f}, 40);
  // Holds the pointer beyond the box for 20 more frames, so the joint keeps pulling the pen
  // against it.
  Move({2, 0.5f}, 20);
  ASSERT_TRUE(c->isDrawing());
  // FollowEdge depends on the pen being solid: physics keeps it out of the box, and the points
  // follow the pen and not the pointer.
  EXPECT_FALSE(PenIsTrigger(*c)) << "solid while drawing";
  for (Vector2 p : c->drawLineVertices())
    EXPECT_FALSE(std::abs(p.x) < 0.5f && std::abs(p.y) < 1) << "a point inside the box at " << p.x << ", " << p.y;
  Vector2 pen = Vector2(c->mouseTarget->transform().position());
  EXPECT_LT(pen.x, -0.5f) << "the pen is held back by the box";
  Up({2, 0.5f});
  // Back to a trigger after the release, so the idle pen does not push against the scene.
  EXPECT_TRUE(PenIsTrigger(*c));
}

// The ink limit drops samples that would overdraw the budget, and still takes one that fits.
TEST_F(Controller, InkLimit) {
  DrawSettings s = PlayableSettings();
  s.lengthLimit = true;
  s.maxLength = 1;
  // With no minimum step, small movements also count as samples, so the stroke can come close to
  // the limit.
  s.stepLength = 0;
  DrawController* c = MakeController(s);
  std::vector<std::pair<float, float>> reports;
  c->OnLengthChanged.AddListener([&](float length, float max) { reports.emplace_back(length, max); });
  Drag({-2, 0}, {1, 0}, 40);
  Move({1, 0}, 20);
  size_t count = c->drawLineVertices().size();
  Vector2 last = c->drawLineVertices().back();
  float left = s.maxLength - c->currentLength();
  EXPECT_LE(c->currentLength(), s.maxLength);
  // The sample that would go over is dropped whole and not shortened, so some ink is left unused
  // and the length is not exactly 1.
  EXPECT_GT(c->currentLength(), 0.8f);
  Vector2 pen = Vector2(c->mouseTarget->transform().position());
  // Makes the next check meaningful: from the last accepted point, the pen is farther away than
  // the remaining ink can reach.
  ASSERT_GT(glm::distance(pen, last), left) << "the pen went on past the ink";
  Move({1, 0}, 10);
  EXPECT_EQ(c->drawLineVertices().size(), count) << "samples farther away are dropped";
  ASSERT_GT(left, 0);
  // Back to the last point: the first sample within the ink left is accepted.
  Move(last, 60);
  // Reaching the limit does not end the stroke, it only refuses samples, so a near one can still
  // be added.
  ASSERT_GT(c->drawLineVertices().size(), count);
  EXPECT_LE(c->currentLength(), s.maxLength);
  EXPECT_TRUE(c->isDrawing()) << "the stroke stays in progress";
  ASSERT_FALSE(reports.empty());
  // A dropped sample must not be reported with the length it would have had, so no report may
  // exceed the limit.
  for (auto [length, max] : reports) {
    EXPECT_LE(length, 1.0f);
    EXPECT_EQ(max, 1.0f);
  }
  Up(last);
  EXPECT_NE(c->CurrentLineMesh(), nullptr);
}

// The ink counter spans every stroke of the scene; without the limit it is still counted.
TEST_F(Controller, InkIsCountedAcrossStrokesAndWithoutTheLimit) {
  DrawSettings s = PlayableSettings();
  s.lengthLimit = false;
  s.maxLength = 1;
  DrawController* c = MakeController(s);
  Drag({-2, 0}, {2, 0}, 30);
  Up({2, 0});
  float first = c->currentLength();
  // The pen trails the pointer, so the four unit drag is only required to give more than 3. That
  // is still well over the ignored maximum of 1.
  EXPECT_GT(first, 3.0f) << "maxLength is ignored without the limit";
  c->InitThis();
  Frames(1);
  Drag({-2, 1}, {0, 1}, 20);
  Up({0, 1});
  // The second drag covers 2 units, and 1.5 leaves room for the lag of the pen. A counter reset by
  // InitThis would end near 2 and fail.
  EXPECT_GT(c->currentLength(), first + 1.5f) << "not reset per stroke or level";
}

TEST_F(Controller, ALevelLoadDropsTheStrokeInProgress) {
  DrawController* c = MakeController(PlayableSettings());
  EventLog log;
  log.Attach(*c);
  Drag({-2, 0}, {1, 0}, 20);
  ASSERT_TRUE(c->isDrawing());
  // InitThis stands in for a level load arriving while the pointer is still down.
  c->InitThis();
  EXPECT_FALSE(c->isDrawing());
  EXPECT_EQ(c->drawingMesh(), nullptr);
  EXPECT_EQ(c->CurrentLineMesh(), nullptr);
  // The dropped stroke still raises its end and unfreeze events, so listeners are not left in the
  // frozen state.
  EXPECT_EQ(log.Milestones(), (std::vector<std::string>{"start", "freeze", "end:Drawed0", "unfreeze"}));
  EXPECT_EQ(play.calls, (std::vector<std::string>{"VibrateDraw"})) << "the load does not end the vibration";
  EXPECT_TRUE(DrawSoundOn()) << "nor the sound";
  EXPECT_TRUE(PenIsTrigger(*c));
  EXPECT_EQ(Stroke::cloneNumber, 0);
  // The release that follows the load finds no stroke to finish and must not create one.
  Up({1, 0});
  EXPECT_EQ(Count("Drawed"), 0);

  // With a finished stroke, the load removes it and the next attempt draws again.
  Drag({-2, 0}, {1, 0}, 20);
  Up({1, 0});
  ASSERT_NE(c->CurrentLineMesh(), nullptr);
  c->InitThis();
  Frames(1);
  EXPECT_EQ(Count("Drawed"), 0);
  Drag({-2, 1}, {1, 1}, 20);
  Up({1, 1});
  EXPECT_NE(c->CurrentLineMesh(), nullptr);
  // Three strokes were begun, but the first was dropped by the load, so only two started the ride.
  EXPECT_EQ(std::count(play.calls.begin(), play.calls.end(), "RunBike"), 2);
}

TEST_F(Controller, TimedRemovalAllowsAnotherStrokeInTheSameAttempt) {
  DrawSettings s = PlayableSettings();
  s.autoDisappear = true;
  // With no survival time, the finished stroke is gone within the two frames run below.
  s.survivalTime = 0;
  DrawController* c = MakeController(s);
  Drag({-2, 0}, {1, 0}, 20);
  Up({1, 0});
  Frames(2);
  EXPECT_EQ(c->CurrentLineMesh(), nullptr);
  EXPECT_EQ(Count("Drawed"), 0);
  // Unlike a discarded stroke, one removed by its timer does not lower the counter, which is why
  // the next is Drawed1.
  EXPECT_EQ(Stroke::cloneNumber, 1) << "a timed removal keeps its number";
  // Drawn without calling InitThis: the removal alone reopens drawing.
  Drag({-2, 1}, {1, 1}, 20);
  Up({1, 1});
  ASSERT_NE(c->CurrentLineMesh(), nullptr);
  EXPECT_EQ(c->CurrentLineMesh()->gameObject().name, "Drawed1");
  // Each accepted stroke asks for the ride, also within a single attempt.
  EXPECT_EQ(std::count(play.calls.begin(), play.calls.end(), "RunBike"), 2);
}

TEST_F(Controller, WithoutFreezingNoFreezingEventIsRaised) {
  DrawSettings s = PlayableSettings();
  s.freezeObjects = false;
  DrawController* c = MakeController(s);
  EventLog log;
  log.Attach(*c);
  Drag({-2, 0}, {1, 0}, 20);
  Up({1, 0});
  EXPECT_EQ(log.Milestones(), (std::vector<std::string>{"start", "end:Drawed0"}));
}

// A release over the UI is not seen: the stroke goes on and the next press outside continues it.
TEST_F(Controller, AReleaseOverTheUiIsNotSeen) {
  DrawController* c = MakeController(PlayableSettings());
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* bar = GameObject::Create("Bar", &canvas->transform());
  auto* rt = bar->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0.8f};  // the top fifth of the screen: world y above 3
  rt->anchorMax = {1, 1};
  // With zero size and offset the bar fills its anchor area exactly, which spans world y 3 to 5 in
  // this view.
  rt->sizeDelta = {0, 0};
  rt->anchoredPosition = {0, 0};
  bar->AddComponent<Image>();
  Drag({-2, 0}, {-1, 0}, 10);
  ASSERT_TRUE(c->isDrawing());
  Move({-1, 4.5f}, 10);
  // Released at y 4.5, on the bar, so the controller does not get to see it.
  Up({-1, 4.5f});
  EXPECT_TRUE(c->isDrawing());
  EXPECT_TRUE(DrawSoundOn());
  size_t before = c->drawLineVertices().size();
  Drag({1, 0}, {1.5f, 0}, 20);
  EXPECT_GT(c->drawLineVertices().size(), before) << "the next press continues the stroke";
  // Still one stroke object, so the press at (1, 0) extended the old stroke and did not begin a
  // second.
  EXPECT_EQ(Count("Drawed"), 1);
  Up({1.5f, 0});
  EXPECT_NE(c->CurrentLineMesh(), nullptr);
}

// Pointer positions that are not numbers add nothing; a hairpin turn still gives a valid collider.
TEST_F(Controller, BadPointersAndFoldedStrokes) {
  DrawSettings s = PlayableSettings();
  s.stepLength = 0.05f;
  DrawController* c = MakeController(s);
  Drag({-2, 0}, {1, 0}, 20);
  size_t before = c->drawLineVertices().size();
  for (float bad : {NAN, INFINITY, -INFINITY}) {
    // Injected directly in pixels, since the Screen helper would pass the bad value through the
    // camera first.
    Input::InjectPointer(PointerAction::Move, Vector2(bad, 100));
    Frames(1);
  }
  for (Vector2 p : c->drawLineVertices()) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  // The outline is checked as well as the centre line, because one bad centre point would spread
  // into the edge points built from it.
  for (Vector2 p : c->polygonPoints()) ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  // One extra point is allowed, as the pen may still be closing in on the last good position.
  EXPECT_LE(c->drawLineVertices().size(), before + 1);
  // Fold back over the stroke, nearly on itself.
  for (int i = 0; i < 4; i++) {
    // The passes lie 0.04 apart while the stroke is at least 0.16 wide, so its outline overlaps
    // itself. The collider must keep some shape after each pass.
    Move({-2, 0.04f}, 12);
    EXPECT_GT(c->drawingMesh()->Collider()->shapeCount(), 0);
    Move({1, 0.08f}, 12);
    EXPECT_GT(c->drawingMesh()->Collider()->shapeCount(), 0);
  }
  Up({1, 0.08f});
  Stroke* stroke = c->CurrentLineMesh();
  ASSERT_NE(stroke, nullptr);
  Frames(10);
  EXPECT_GT(stroke->Collider()->shapeCount(), 0);
  EXPECT_TRUE(std::isfinite(stroke->transform().position().y));
}

// A pointer far outside the window (hundreds of thousands of pixels, or a world point beyond what
// the physics world holds) takes the pen and the stroke only a little past the window's edges.
TEST_F(Controller, APointerFarOutsideTheWindowKeepsThePenAndTheStrokeNearTheView) {
  // Created before the controller, so that problems logged during set-up are caught too.
  LogCapture log;
  DrawController* c = MakeController(PlayableSettings());
  // The view is 5.625 by 10 world units about the origin.
  auto nearView = [](Vector2 p) { return std::abs(p.x) < 5 && std::abs(p.y) < 7.5f; };
  // The first three are raw pixels. The last is a huge world point turned into pixels by the
  // camera.
  const Vector2 farOut[] = {{400000, 300000}, {-250000, 480}, {270, -900000}, Screen({1e7f, -1e7f})};
  for (int round = 0; round < 2; round++) {
    SCOPED_TRACE(round == 0 ? "a drag that goes far out" : "a press that starts far out");
    if (round == 0) {
      Drag({0, 0}, {1, 0}, 10);
    } else {
      // Pressing far out tests the placing of the first point, which does not go through the pen's
      // joint.
      Input::InjectPointer(PointerAction::Down, farOut[1]);
      Frames(1);
      ASSERT_TRUE(c->isDrawing());
      EXPECT_TRUE(nearView(c->drawLineVertices().front()));
    }
    for (Vector2 screen : farOut) {
      Input::InjectPointer(PointerAction::Move, screen);
      // Twenty frames give the pen time to travel, so a pen without a limit would be seen leaving
      // the view.
      Frames(20);
      EXPECT_TRUE(nearView(Vector2(c->mouseTarget->transform().position())));
    }
    Move({1, 1}, 20);
    Up({1, 1});
    Stroke* stroke = c->CurrentLineMesh();
    ASSERT_NE(stroke, nullptr);
    for (Vector2 p : c->drawLineVertices()) EXPECT_TRUE(nearView(p)) << p.x << ", " << p.y;
    Frames(5);
    EXPECT_GT(stroke->Collider()->shapeCount(), 0);
    // Checks the body as well as the points, since a single far vertex would pull the centre of
    // mass away.
    EXPECT_TRUE(nearView(stroke->Body()->worldCenterOfMass()));
    // Clears the finished stroke, without which the second round could not draw.
    c->InitThis();
    Frames(1);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Entries().empty() ? "" : log.Entries().front().message);
  // Physics warnings are counted separately, so a position the physics world had to complain about
  // fails the test even if everything above looks right.
  EXPECT_EQ(log.Count(LogLevel::Warning, "[Physics2D]"), 0);
}

}  // namespace
}  // namespace drawtest
