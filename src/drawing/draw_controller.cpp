/*
 * Carries a stroke from press to release. While the button is held, the pointer is projected onto
 * the drawing plane and becomes the pen body's target, and centre points are sampled from where
 * the pen is, not from the pointer. Each accepted point rebuilds the outline from the whole centre
 * line and passes it to the stroke object, which builds the mesh. Start must find the pen and the
 * template before Update does anything, and InitDraw must run before Drawing, which measures from
 * the last centre point. Release and level load both end a stroke through LeaveDrawing.
 */
#include "drawing/draw_controller.h"

#include <algorithm>
#include <cmath>

#include "drawing/draw_play.h"
#include "drawing/stroke_outline.h"
#include "platform/input/input.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/content.h"
#include "platform/runtime/log.h"
#include "platform/runtime/transform.h"
#include "platform/ui/ui_system.h"
#include "sound/sound_manager.h"

namespace DrawMesh {

using engine::Vector2;
using engine::Vector3;
using Parlow::Sound::SoundManager;
using Parlow::Sound::SoundName;

ENGINE_DEFINE_COMPONENT(DrawController, engine::Component, mouseTarget, drawMeshTemplate, drawSettings)

namespace {

bool IsCursorOnUI(int inputID) { return engine::UiSystem::Get().IsPointerOverUI(inputID); }

template <class F>
void Play(F&& call) {
  if (IDrawPlay* play = IDrawPlay::Installed()) call(*play);
}

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// How far past the window's edges the pen may go, as a share of the view's larger side: a drag may
// run a little off the screen, but a pointer far out must not take the pen and the stroke to where
// the physics world no longer holds them together.
constexpr float kOffScreenMargin = 0.1f;

// Where the camera's rays through the window's corners meet the drawing plane, as a rectangle.
bool ViewOnPlane(const engine::Camera& camera, const engine::Plane& plane, Vector2& lo, Vector2& hi) {
  const float w = static_cast<float>(camera.pixelWidth()), h = static_cast<float>(camera.pixelHeight());
  for (int i = 0; i < 4; i++) {
    // The two low bits of i pick the corner: 0 is (0, 0), 1 is (w, 0), 2 is (0, h) and 3 is (w,
    // h).
    engine::Ray ray = camera.ScreenPointToRay(Vector3(i & 1 ? w : 0, i & 2 ? h : 0, 0));
    float enter = 0;
    if (!plane.Raycast(ray, enter)) return false;
    Vector2 p(ray.GetPoint(enter));
    if (!Finite(p)) return false;
    // The first corner seeds both bounds, so the caller need not initialise them.
    lo = i == 0 ? p : glm::min(lo, p);
    hi = i == 0 ? p : glm::max(hi, p);
  }
  return true;
}

}  // namespace

DrawSettingsRef DrawController::SettingsRef() const {
  // Shares the controller's life token, so the handle expires with the controller.
  return std::shared_ptr<const ::DrawMesh::DrawSettings>(Life(), &drawSettings);
}

void DrawController::Awake() {
  // A second controller removes its own object and leaves the first one as Instance.
  if (Instance && Instance.Get() != this) {
    engine::Destroy(&gameObject());
    return;
  }
  Instance = this;
  if (mouseTarget) penStart_ = mouseTarget->transform().position();
}

void DrawController::Start() {
  mainCamera = engine::Camera::main();
  // The used length is zeroed here and not per stroke, so later strokes go on spending the same
  // budget.
  currentLength_ = 0;
  if (!mouseTarget || !drawMeshTemplate) {
    engine::LogError("DrawController on '" + name() + "': the pen body or the stroke template is not set; "
                     "nothing can be drawn");
    return;
  }
  mouseTarget->Init(SettingsRef());
  drawMeshTemplate->gameObject().SetActive(false);
  ready_ = true;
}

Vector2 DrawController::PenPosition() const {
  Vector3 p = mouseTarget->transform().position();
  return Vector2(p.x, p.y);
}

void DrawController::Update() {
  if (!ready_) return;
  if (CurrentLineMesh_) return;
  if (IsCursorOnUI(-1)) return;
  if (engine::Input::GetMouseButton(0)) {
    if (!mainCamera) mainCamera = engine::Camera::main();
    if (mainCamera) {
      Vector3 p;
      if (PointerOnPlane(p)) {
        // The frame that starts a stroke adds no further point; growth begins with the next held
        // frame.
        if (isDrawing_) Drawing(p);
        else if (CheckCanDraw(p)) InitDraw();
      }
    }
  }
  if (engine::Input::GetMouseButtonUp(0)) {
    if (isDrawing_) EndDraw();
    else SoundManager::StopMusic(SoundName::Draw);
  }
}

bool DrawController::PointerOnPlane(Vector3& out) const {
  engine::Ray ray = mainCamera->ScreenPointToRay(engine::Input::mousePosition());
  float enter = 0;
  if (!zPlaneZero.Raycast(ray, enter)) return false;
  Vector3 p = ray.GetPoint(enter);
  // A pointer whose point is not a number gives no point at all.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  Vector2 lo, hi;
  if (!ViewOnPlane(*mainCamera, zPlaneZero, lo, hi)) return false;
  Vector2 size = hi - lo;
  Vector2 margin(std::max(size.x, size.y) * kOffScreenMargin);
  // The larger side sets the margin for both axes: a view of 20 by 10 gives 2, so the pen may go 2
  // past each of the four edges.
  Vector2 kept = glm::clamp(Vector2(p), lo - margin, hi + margin);
  out = Vector3(kept, p.z);
  return true;
}

bool DrawController::CheckCanDraw(Vector3 p) {
  // The pen is placed at the pointer and given the same spot as target, so it has no way left to
  // travel. This happens even when the test then fails, so a held pointer carries the pen along
  // until a place passes.
  mouseTarget->transform().SetPosition(p);
  mouseTarget->SetTarget(Vector2(p.x, p.y));
  return !mouseTarget->HitCantDrawObject();
}

void DrawController::InitDraw() {
  if (!IsCursorOnUI(-1)) {
    SoundManager::PlaySound(SoundName::Draw);
    Play([](IDrawPlay& p) { p.VibrateDraw(); });
  }
  if (drawSettings.overlapType == OverlapType::FollowEdge) mouseTarget->SetTrigger(false);
  drawLineVertices_.clear();
  // Seeds the centre line, so Drawing can read back() without an emptiness check.
  drawLineVertices_.push_back(PenPosition());
  engine::GameObject* copy = engine::Instantiate(drawMeshTemplate->gameObject(), Vector3(0),
                                                 engine::QuaternionIdentity(), nullptr);
  ::DrawMesh::DrawMesh* stroke = copy ? copy->GetComponent<::DrawMesh::DrawMesh>() : nullptr;
  if (!stroke) {
    engine::LogError("DrawController on '" + name() + "': the stroke template has no DrawMesh");
    if (copy) engine::Destroy(copy);
    mouseTarget->SetTrigger(true);
    return;
  }
  drawingMesh_ = stroke;
  stroke->Init(SettingsRef());
  copy->SetActive(true);
  OnStartDraw.Invoke();
  if (drawSettings.freezeObjects) OnFreezing.Invoke(true);
  // Set after the events, so their listeners still read isDrawing() as false while drawingMesh()
  // already gives the stroke.
  isDrawing_ = true;
}

void DrawController::Drawing(Vector3 p) {
  mouseTarget->SetTarget(Vector2(p.x, p.y));
  Vector2 pen = PenPosition();
  float d = glm::distance(pen, drawLineVertices_.back());
  // A short move is not lost, as the distance runs from the last stored point: with a step of 0.1,
  // a pen 0.07 away adds nothing, and at 0.12 it adds one point of length 0.12.
  if (d < drawSettings.stepLength) return;
  if (drawSettings.overlapType == OverlapType::CutOff) {
    if (isHitCantDraw_) return;
    // Once set, this holds until LeaveDrawing, so moving off the obstacle does not resume the
    // stroke.
    isHitCantDraw_ = mouseTarget->HitCantDrawObject();
    if (isHitCantDraw_) return;
  }
  AddNewToDrawLine(pen, d);
}

void DrawController::AddNewToDrawLine(Vector2 targetPos, float distanceIncrase) {
  // A point that is not finite would poison the outline, the mesh and the collider.
  if (!Finite(targetPos) || !std::isfinite(distanceIncrase)) return;
  float newLength = currentLength_ + distanceIncrase;
  // A step that would pass the limit is dropped whole, not shortened: at 9.95 of 10, a step of 0.1
  // leaves the length at 9.95.
  if (drawSettings.lengthLimit && newLength > drawSettings.maxLength) return;
  currentLength_ = newLength;
  OnLengthChanged.Invoke(currentLength_, drawSettings.maxLength);
  drawLineVertices_.push_back(targetPos);
  BuildStrokeOutline(drawLineVertices_, drawSettings.startWidth, drawSettings.endWidth, polygonPoints_,
                     drawLineVerticesAndWeights_);
  if (drawingMesh_) drawingMesh_->SetPoints(polygonPoints_, distanceIncrase);
  OnDrawing.Invoke();
}

// The weights come from the latest outline rebuild; EndDraw asks only after finding two or more
// points, so that rebuild belongs to this stroke.
Vector2 DrawController::CalculateCenterOfMass() const { return WeightedCenter(drawLineVerticesAndWeights_); }

void DrawController::EndDraw() {
  SoundManager::StopMusic(SoundName::Draw);
  Play([](IDrawPlay& p) { p.CancelVibrate(); });
  ::DrawMesh::DrawMesh* stroke = drawingMesh_.Get();
  // A tap that never moved a full step leaves one point, which spans no length.
  bool discard = drawLineVertices_.size() < 2 || (drawSettings.startWidth == 0 && drawSettings.endWidth == 0);
  if (discard) {
    if (stroke) stroke->Destroy();
  } else if (stroke) {
    stroke->EndDraw(CalculateCenterOfMass());
    CurrentLineMesh_ = stroke;
    Play([](IDrawPlay& p) { p.RunBike(); });
    Play([](IDrawPlay& p) { p.ActiveTrigger(); });
  }
  LeaveDrawing(stroke);
  Play([](IDrawPlay& p) { p.HideTutorial(); });
}

void DrawController::LeaveDrawing(::DrawMesh::DrawMesh* stroke) {
  // Raised before the flags are cleared, so listeners still see the stroke as being drawn.
  OnEndDraw.Invoke(stroke);
  if (drawSettings.freezeObjects) OnFreezing.Invoke(false);
  if (mouseTarget) mouseTarget->SetTrigger(true);
  drawingMesh_ = nullptr;
  isDrawing_ = false;
  isHitCantDraw_ = false;
}

void DrawController::InitThis() {
  // Where the pen rested after the last attempt is no part of the next one.
  if (mouseTarget) mouseTarget->PutAt(penStart_);
  if (CurrentLineMesh_) {
    CurrentLineMesh_->Destroy();
    CurrentLineMesh_ = nullptr;
  }
  // Between strokes there is nothing to leave, so no end event is raised.
  if (!isDrawing_) return;
  ::DrawMesh::DrawMesh* stroke = drawingMesh_.Get();
  if (stroke) stroke->Destroy();
  LeaveDrawing(stroke);
}

}  // namespace DrawMesh
