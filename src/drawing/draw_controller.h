#pragma once
// Turns the player's finger into a stroke. Each frame it reads the primary pointer, meets it with the
// drawing plane z = -0.5 (kept near the window's view of that plane, however far out the pointer is)
// and drives the pen body: a stroke starts where the pen is not over a no-draw object, grows by a
// centre point whenever the pen has moved a step, and at release is discarded or becomes a physics
// body that starts the ride. While a finished stroke exists the pointer is ignored.
//
//   state     holds                      left by
//   ready     no stroke                  a held press whose start test passes: drawing
//   drawing   drawingMesh, isDrawing     release outside the UI: finished (accepted) or ready
//                                        (discarded); InitThis: ready
//   finished  CurrentLineMesh            InitThis, or the stroke's timed removal: ready
#include <utility>
#include <vector>

#include "drawing/draw_event.h"
#include "drawing/draw_mesh.h"
#include "drawing/draw_settings.h"
#include "drawing/mouse_target.h"
#include "platform/render/camera.h"

namespace DrawMesh {

class DrawController : public engine::Component {
  ENGINE_COMPONENT(DrawController)
 public:
  // The controller of the current scene.
  static inline engine::Ref<DrawController> Instance;

  // Editor references and values.
  engine::Ref<MouseTarget> mouseTarget;
  engine::Ref<engine::Transform> drawMeshTemplate;  // kept inactive
  ::DrawMesh::DrawSettings drawSettings;

  DrawEvent<> OnStartDraw;
  DrawEvent<> OnDrawing;                   // after each accepted centre point
  DrawEvent<::DrawMesh::DrawMesh*> OnEndDraw;  // accepted, discarded, or dropped by a level load
  DrawEvent<bool> OnFreezing;              // only with freezeObjects
  DrawEvent<float, float> OnLengthChanged; // currentLength, maxLength

  // Called by level play at every level load: drops the finished stroke and any stroke in progress,
  // and puts the pen back where it started, at rest.
  void InitThis();

  const ::DrawMesh::DrawSettings& DrawSettings() const { return drawSettings; }
  // A handle on the settings that reads as absent once this controller is gone.
  DrawSettingsRef SettingsRef() const;

  // State, for level play, tools and tests.
  float currentLength() const { return currentLength_; }
  bool isDrawing() const { return isDrawing_; }
  bool isHitCantDraw() const { return isHitCantDraw_; }
  ::DrawMesh::DrawMesh* drawingMesh() const { return drawingMesh_.Get(); }
  ::DrawMesh::DrawMesh* CurrentLineMesh() const { return CurrentLineMesh_.Get(); }
  const std::vector<engine::Vector2>& drawLineVertices() const { return drawLineVertices_; }
  const std::vector<engine::Vector2>& polygonPoints() const { return polygonPoints_; }
  const std::vector<std::pair<engine::Vector2, float>>& drawLineVerticesAndWeights() const {
    return drawLineVerticesAndWeights_;
  }

  engine::Vector2 CalculateCenterOfMass() const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // The pointer's point on the drawing plane, kept within the window's view of the plane grown by a
  // margin. False when there is no such point (the ray misses the plane, or it is not a number).
  bool PointerOnPlane(engine::Vector3& out) const;
  bool CheckCanDraw(engine::Vector3 mousePosOffseted);
  void InitDraw();
  void Drawing(engine::Vector3 mousePosOffseted);
  void AddNewToDrawLine(engine::Vector2 targetPos, float distanceIncrase);
  void EndDraw();
  // The parts of a stroke's end that an accepted, a discarded and a dropped stroke share.
  void LeaveDrawing(::DrawMesh::DrawMesh* stroke);
  engine::Vector2 PenPosition() const;

  float currentLength_ = 0;
  engine::Ref<::DrawMesh::DrawMesh> drawingMesh_;
  engine::Ref<::DrawMesh::DrawMesh> CurrentLineMesh_;
  engine::Ref<engine::Camera> mainCamera;
  bool isDrawing_ = false;
  bool isHitCantDraw_ = false;
  bool ready_ = false;  // the pen and the template were there at start
  std::vector<engine::Vector2> drawLineVertices_;
  std::vector<engine::Vector2> polygonPoints_;
  std::vector<std::pair<engine::Vector2, float>> drawLineVerticesAndWeights_;
  engine::Plane zPlaneZero{engine::Vector3(0, 0, 1), engine::Vector3(0, 0, -0.5f)};
  engine::Vector3 penStart_{0};  // where the pen was when the controller woke
};

}  // namespace DrawMesh
