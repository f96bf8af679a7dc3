#pragma once
// Drawing tests: an empty runtime with silent audio, a fake of level play, and builders for an
// orthographic camera, a pen body, a stroke template and a controller, driven by injected pointer
// events in world coordinates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/draw_controller.h"
#include "drawing/draw_play.h"
#include "platform/input/input.h"
#include "platform/physics/physics2d.h"
#include "platform/render/camera.h"
#include "platform/render/mesh.h"
#include "platform/runtime/transform.h"
#include "platform/ui/ui_system.h"
#include "sound/sound_test_fixture.h"

namespace drawtest {

using namespace engine;
using ::DrawMesh::DrawController;
using ::DrawMesh::DrawSettings;
using ::DrawMesh::OverlapType;
using Stroke = ::DrawMesh::DrawMesh;

// Records what the controller asks of level play, in order.
class FakePlay : public ::DrawMesh::IDrawPlay {
 public:
  std::vector<std::string> calls;
  void RunBike() override { calls.push_back("RunBike"); }
  void ActiveTrigger() override { calls.push_back("ActiveTrigger"); }
  void HideTutorial() override { calls.push_back("HideTutorial"); }
  void VibrateDraw() override { calls.push_back("VibrateDraw"); }
  void CancelVibrate() override { calls.push_back("CancelVibrate"); }
};

// Settings a player would draw with: a tapered dynamic stroke, collider while drawing.
inline DrawSettings PlayableSettings() {
  DrawSettings s;
  s.drawMeshMode = ::DrawMesh::DrawMeshMode::Mode3D;
  s.overlapType = OverlapType::None;
  s.cantDrawLayers = 1 << 10;
  s.drawedMeshLayer = 9;
  s.stepLength = 0.1f;
  s.startWidth = 0.2f;
  s.endWidth = 0.16f;
  s.meshDepth = 0.4f;
  s.textureNormalizedWidth = 1;
  s.useDynamicMass = true;
  s.gravityScale = 1;
  s.freezeObjects = true;
  s.createColliderWhenDrawing = true;
  return s;
}

// The sound tests' set-up (empty runtime, silent audio, a preferences store of the test's own), plus
// the layer matrix read afresh, no input script and no strokes numbered yet.
class DrawingTest : public soundtest::SoundTest {
 protected:
  FakePlay play;

  void SetUp() override {
    SoundTest::SetUp();
    Physics2D::ReloadSettings();
    Input::ClearScript();
    ::DrawMesh::IDrawPlay::Install(&play);
    Stroke::cloneNumber = 0;
  }
  void TearDown() override {
    ::DrawMesh::IDrawPlay::Install(nullptr);
    SoundTest::TearDown();
  }

  static GameObject* MakeCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = "MainCamera";
    go->transform().SetPosition(Vector3(0, 0, -10));
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    return go;
  }

  // A pen that follows its target within a few frames, and a stroke template like the shipped one.
  DrawController* MakeController(const DrawSettings& settings) {
    MakeCamera();
    GameObject* pen = GameObject::Create("Pen");
    auto* body = pen->AddComponent<Rigidbody2D>();
    body->gravityScale = 0;
    body->constraints = RigidbodyConstraints2D::FreezeRotation;
    pen->AddComponent<CircleCollider2D>()->radius = 0.5f;
    auto* joint = pen->AddComponent<TargetJoint2D>();
    joint->maxForce = 10000;
    joint->frequency = 20;
    auto* target = pen->AddComponent<::DrawMesh::MouseTarget>();

    GameObject* root = GameObject::Create("Drawing");
    GameObject* tmpl = GameObject::Create("StrokeTemplate", &root->transform());
    tmpl->AddComponent<Stroke>();
    tmpl->AddComponent<MeshFilter>();
    tmpl->AddComponent<MeshRenderer>();
    tmpl->AddComponent<PolygonCollider2D>();
    tmpl->AddComponent<Rigidbody2D>()->mass = 3;
    tmpl->SetActive(false);

    auto* c = root->AddComponent<DrawController>();
    c->mouseTarget = target;
    c->drawMeshTemplate = &tmpl->transform();
    c->drawSettings = settings;
    Frames(1);  // Start
    return c;
  }

  static Vector2 Screen(Vector2 world) {
    Vector3 s = Camera::main()->WorldToScreenPoint(Vector3(world, 0));
    return Vector2(s.x, s.y);
  }
  static void Down(Vector2 world) {
    Input::InjectPointer(PointerAction::Down, Screen(world));
    Frames(1);
  }
  static void Move(Vector2 world, int frames = 1) {
    Input::InjectPointer(PointerAction::Move, Screen(world));
    Frames(frames);
  }
  static void Up(Vector2 world) {
    Input::InjectPointer(PointerAction::Up, Screen(world));
    Frames(1);
  }
  // Press at a, then drag to b in `steps` frames, holding each point for `hold` frames.
  static void Drag(Vector2 a, Vector2 b, int steps, int hold = 1) {
    Down(a);
    for (int i = 1; i <= steps; i++) Move(a + (b - a) * (static_cast<float>(i) / steps), hold);
  }

  static int Count(const std::string& prefix) {
    int n = 0;
    for (GameObject* go : AllGameObjects())
      if (!go->IsDestroyed() && go->name.rfind(prefix, 0) == 0) n++;
    return n;
  }
};

// Every event of a controller, as text, in the order raised.
struct EventLog {
  std::vector<std::string> events;
  void Attach(DrawController& c) {
    c.OnStartDraw.AddListener([this] { events.push_back("start"); });
    c.OnDrawing.AddListener([this] { events.push_back("drawing"); });
    c.OnEndDraw.AddListener([this](Stroke* s) { events.push_back(s ? "end:" + s->gameObject().name : "end:none"); });
    c.OnFreezing.AddListener([this](bool f) { events.push_back(f ? "freeze" : "unfreeze"); });
    c.OnLengthChanged.AddListener([this](float, float) { events.push_back("length"); });
  }
  // The events without the per-point pairs, which vary with the pen's path.
  std::vector<std::string> Milestones() const {
    std::vector<std::string> out;
    for (const auto& e : events)
      if (e != "drawing" && e != "length") out.push_back(e);
    return out;
  }
};

}  // namespace drawtest
