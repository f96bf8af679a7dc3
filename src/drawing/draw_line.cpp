/*
 * Draws lines from polled mouse input, without the stroke controller's events or settings. In
 * DrawLine, Update moves condition from press to drawing and back to idle; createLine copies the
 * template, UpdateLine appends to its renderer, and addCollider then rebuilds the polygon from the
 * renderer's points. DrawLineBase instead keeps its own point list and writes the whole list to
 * its renderer at each accepted move.
 */
#include "drawing/draw_line.h"

#include <cmath>

#include "platform/input/input.h"
#include "platform/physics/physics2d.h"
#include "platform/runtime/codecs.h"

namespace DrawMesh {

using engine::Vector2;
using engine::Vector3;

ENGINE_DEFINE_COMPONENT(DrawLine, engine::Component, lineTemplate, lineRed)
ENGINE_DEFINE_COMPONENT(DrawLineBase, engine::Component, camera, lineRenderer, minimumDistance)

namespace {

float Distance2D(Vector3 a, Vector3 b) { return glm::distance(Vector2(a.x, a.y), Vector2(b.x, b.y)); }

}  // namespace

void DrawLine::Update() {
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  Vector3 screen = engine::Input::mousePosition();
  tempFingerPos = cam->ScreenToWorldPoint(screen);
  engine::Ray ray = cam->ScreenPointToRay(screen);
  bool rayHit = static_cast<bool>(engine::Physics2D::GetRayIntersection(ray.origin, ray.direction));

  if (engine::Input::GetMouseButtonDown(0)) {
    condition = 1;
    posMouseDown = cam->ScreenToWorldPoint(screen);
  }
  // Over a collider condition stays 1, so the line can still start later in the same press. It
  // then begins at the finger's current place, not at the press point.
  if (Distance2D(posMouseDown, tempFingerPos) > 0.1f && condition == 1 && !rayHit) {
    checkStart = true;
    createLine();
    condition = 2;
  }
  if (engine::Input::GetMouseButton(0) && condition == 2 && lineRenderer && lineRenderer->positionCount() > 0) {
    Vector3 last = lineRenderer->GetPosition(lineRenderer->positionCount() - 1);
    Vector3 f = tempFingerPos;
    lastPosLine = last;
    center = Vector3((last.x + f.x) / 2, (last.y + f.y) / 2, last.z / 2);
    // The factor turns radians into degrees. For a line end at (1, 1) and a finger at (3, 1) the
    // box is centred on (2, 1), 2 long and turned by 180 degrees, which covers the same area as 0
    // degrees.
    angle = std::atan2(last.y - f.y, last.x - f.x) * 57.29578f;
    checkhit = engine::Physics2D::OverlapBox(Vector2(center.x, center.y), Vector2(Distance2D(last, f), 0.01f),
                                             angle) != nullptr;
    posLinered = last;
    // Measured from the last accepted point, so small movements add up until they pass 0.1
    // together.
    if (!checkhit && !fingerPosition.empty() &&
        glm::distance(Vector2(f.x, f.y), fingerPosition.back()) > 0.1f)
      UpdateLine(f);
  }
  if (engine::Input::GetMouseButtonUp(0)) {
    condition = 0;
    if (rigidbody) {
      rigidbody->mass = mass * 800;
      // Our 3D body touches nothing, so it has no collision detection mode to make continuous.
      if (polygonCollider2D) polygonCollider2D->SetEnabled(true);
    }
    // A new line holds the same point twice, so a release before the finger has moved 0.1 from it
    // removes the line again.
    if (polygonCollider2D && lineRenderer && lineRenderer->positionCount() >= 2 &&
        Distance2D(lineRenderer->GetPosition(lineRenderer->positionCount() - 2), tempFingerPos) < 0.1f)
      engine::Destroy(currentLine.Get());
    checkStart = false;
  }
}

void DrawLine::createLine() {
  if (!lineTemplate) return;
  engine::GameObject* go = engine::Instantiate(*lineTemplate, &transform());
  if (!go) return;
  currentLine = go;
  lineRenderer = go->GetComponent<engine::LineRenderer>();
  polygonCollider2D = go->GetComponent<engine::PolygonCollider2D>();
  rigidbody = go->GetComponent<engine::Rigidbody>();
  fingerPosition.clear();
  Vector2 p(tempFingerPos.x, tempFingerPos.y);
  // Stored twice to match the two renderer points set below, which form a first segment of zero
  // length.
  fingerPosition.push_back(p);
  fingerPosition.push_back(p);
  if (lineRenderer) {
    if (lineRenderer->positionCount() < 2) lineRenderer->SetPositionCount(2);
    lineRenderer->SetPosition(0, Vector3(p, 0));
    lineRenderer->SetPosition(1, Vector3(p, 0));
  }
}

// Needs a renderer with at least one position, which Update checks before the call.
void DrawLine::UpdateLine(Vector3 newFingerPos) {
  fingerPosition.emplace_back(newFingerPos.x, newFingerPos.y);
  int count = lineRenderer->positionCount();
  Vector3 previousLast = lineRenderer->GetPosition(count - 1);
  lineRenderer->SetPositionCount(count + 1);
  lineRenderer->SetPosition(count, newFingerPos);
  mass = glm::distance(previousLast, newFingerPos);
  lineRenderer->startWidth = 0.1f;
  lineRenderer->endWidth = 0.1f;
  lineRenderer->widthMultiplier = 0.1f;
  // Comes last because the collider is built from the renderer's points, including the one just
  // added.
  addCollider();
}

// Builds one closed path that runs out along one side of the line and back along the other. Each
// segment supplies four corners of its own, so joints are not mitred. With three points the path
// has 8 entries: segment 0 fills 0, 1, 7 and 6, and segment 1 fills 2, 3, 5 and 4.
void DrawLine::addCollider() {
  if (!polygonCollider2D || !lineRenderer) return;
  int m = lineRenderer->positionCount();
  if (m < 2) return;
  int total = 4 * (m - 1);
  std::vector<Vector2> path(static_cast<size_t>(total));
  for (int s = 0; s + 1 < m; s++) {
    Vector3 a = lineRenderer->GetPosition(s), b = lineRenderer->GetPosition(s + 1);
    Vector2 normal(a.y - b.y, b.x - a.x);
    float length = glm::length(normal);
    // Equal points, such as the first two of a new line, have no direction; a zero normal puts
    // their corners on the point itself and avoids a division by zero.
    normal = length > 1e-5f ? normal / length : Vector2(0, 0);
    // Half of 0.06 goes to each side, so the collider reaches 0.03 from the centre line.
    Vector2 offset = normal * 0.06f * 0.5f;
    Vector2 A(a.x, a.y), B(b.x, b.y);
    path[static_cast<size_t>(2 * s)] = A + offset;
    path[static_cast<size_t>(2 * s + 1)] = B + offset;
    path[static_cast<size_t>(total - 1 - 2 * s)] = A - offset;
    path[static_cast<size_t>(total - 2 - 2 * s)] = B - offset;
  }
  polygonCollider2D->SetPath(0, path);
}

void DrawLine::updateLineRed(Vector2 startLR, Vector2 lastLR) {
  // The renderer is looked up once and kept; without one the call does nothing.
  if (!lineR && lineRed) lineR = lineRed->GetComponent<engine::LineRenderer>();
  if (!lineR) return;
  if (lineR->positionCount() < 2) lineR->SetPositionCount(2);
  lineR->SetPosition(0, Vector3(startLR, 0));
  lineR->SetPosition(1, Vector3(lastLR, 0));
}

// Needs a camera, which Update checks first; the fixed z gives each point the same depth for the
// conversion.
Vector3 DrawLineBase::PointerWorld() {
  Vector3 screen = engine::Input::mousePosition();
  mousePos = Vector3(screen.x, screen.y, 10);
  return camera->ScreenToWorldPoint(mousePos);
}

void DrawLineBase::Update() {
  if (!camera || !lineRenderer) return;
  if (engine::Input::GetMouseButtonDown(0)) CreatLine();
  else if (engine::Input::GetMouseButton(0)) UpdateLine();
}

void DrawLineBase::CreatLine() {
  pos = PointerWorld();
  previousPos = pos;
  // The press point is only stored here and reaches the renderer with the next accepted move.
  listPos.push_back(pos);
}

void DrawLineBase::UpdateLine() {
  pos = PointerWorld();
  distance = glm::distance(previousPos, pos);
  // previousPos changes only on acceptance, so slow movement is not lost: with the default 0.05,
  // two moves of 0.03 in one direction add a point at 0.06.
  if (distance >= minimumDistance) {
    previousPos = pos;
    listPos.push_back(pos);
    lineRenderer->SetPositionCount(static_cast<int>(listPos.size()));
    lineRenderer->SetPositions(listPos);
  }
}

}  // namespace DrawMesh
