#pragma once
// Two simple line drawers that stand beside the stroke controller; nothing of the game refers to
// them, they work when placed on a scene object.
//
// DrawLine: a line-renderer stroke with a thin polygon collider and a 3D body. A line starts once the
// finger has moved more than 0.1 from the press point over empty space; a segment is added only when
// no collider lies in the thin box between the line's end and the finger; a line that ends within 0.1
// of its second-last point is removed at release.
//
// DrawLineBase: records pointer points into one line renderer, across every press.
#include <vector>

#include "platform/physics/polygon_collider2d.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/runtime/content.h"

namespace DrawMesh {

class DrawLine : public engine::Component {
  ENGINE_COMPONENT(DrawLine)
 public:
  engine::Asset<engine::Template> lineTemplate;
  engine::Ref<engine::GameObject> lineRed;  // optional second line, for updateLineRed

  void Update() override;
  void updateLineRed(engine::Vector2 startLR, engine::Vector2 lastLR);

  engine::GameObject* CurrentLine() const { return currentLine.Get(); }
  const std::vector<engine::Vector2>& FingerPosition() const { return fingerPosition; }
  int Condition() const { return condition; }
  bool CheckHit() const { return checkhit; }

 private:
  void createLine();
  void UpdateLine(engine::Vector3 newFingerPos);
  void addCollider();

  engine::Ref<engine::GameObject> currentLine;
  engine::Ref<engine::LineRenderer> lineRenderer;
  engine::Ref<engine::PolygonCollider2D> polygonCollider2D;
  std::vector<engine::Vector2> fingerPosition;
  engine::Ref<engine::Rigidbody> rigidbody;
  bool checkhit = false;
  engine::Vector3 posLinered{0, 0, 0};
  float angle = 0;
  engine::Vector3 tempFingerPos{0, 0, 0};
  int32_t condition = 0;  // 0 idle, 1 pressed, 2 drawing a line
  engine::Vector3 posMouseDown{0, 0, 0};
  bool checkStart = false;
  engine::Vector3 lastPosLine{0, 0, 0};
  engine::Vector3 center{0, 0, 0};
  float mass = 0;  // length of the last added segment
  engine::Ref<engine::LineRenderer> lineR;
};

class DrawLineBase : public engine::Component {
  ENGINE_COMPONENT(DrawLineBase)
 public:
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::LineRenderer> lineRenderer;
  float minimumDistance = 0.05f;

  void Update() override;

  const std::vector<engine::Vector3>& Points() const { return listPos; }

 private:
  void CreatLine();
  void UpdateLine();
  engine::Vector3 PointerWorld();

  engine::Vector3 mousePos{0, 0, 0};
  engine::Vector3 pos{0, 0, 0};
  engine::Vector3 previousPos{0, 0, 0};
  std::vector<engine::Vector3> listPos;
  float distance = 0;
};

}  // namespace DrawMesh
