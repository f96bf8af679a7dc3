/*
 * Turns the growing outline of one stroke into a render mesh and, at release, into a physics body.
 * Init comes first: it keeps the settings handle, starts the length list and finds the components
 * that later calls use. Each SetPoints then replaces the outline, appends one cumulative length
 * and rebuilds vertices, texture coordinates and triangles from scratch. EndDraw gives the
 * finished stroke its mass, material, layer and body type. Init, SetPoints and EndDraw each lock
 * the weak settings handle and stop early when the settings are gone.
 */
#include "drawing/draw_mesh.h"

#include <algorithm>

#include "drawing/delay_destroy.h"
#include "drawing/freeze_moving.h"
#include "platform/render/mesh.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/transform.h"

namespace DrawMesh {

using engine::Vector2;
using engine::Vector3;

ENGINE_DEFINE_COMPONENT(DrawMesh, engine::Component)

namespace {

// What a renderer draws with when the settings name no material.
const engine::Material& MaterialOf(const engine::Asset<engine::Material>& material) {
  // Static because a reference to it is returned and must outlive the call.
  static const engine::Material kRendererDefault;
  return material ? *material : kRendererDefault;
}

}  // namespace

void DrawMesh::Init(const DrawSettingsRef& settings) {
  drawSettings = settings;
  auto s = settings.lock();
  if (!s) return;
  gameObject().layer = s->drawingMeshLayer;
  gameObject().name = "Drawed" + std::to_string(cloneNumber);
  cloneNumber++;
  // The first centre point lies at length 0 and each SetPoints appends one entry: steps of 0.5 and
  // 0.7 give 0, 0.5, 1.2.
  lengths.assign(1, 0.0f);
  Length_ = 0;
  // Each stroke gets a mesh of its own, so rebuilding one does not alter another.
  mesh = std::make_shared<engine::Mesh>();
  mesh->name = "Draw Mesh";
  mesh->MarkDynamic();
  if (auto* filter = GetComponent<engine::MeshFilter>()) filter->mesh = mesh;
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->material = MaterialOf(s->drawingMeshMaterial);
  polygonCollider2d = GetComponent<engine::PolygonCollider2D>();
  rigidbody2d = GetComponent<engine::Rigidbody2D>();
  if (rigidbody2d) {
    // A kinematic body is not moved by gravity or contacts, which keeps outline points equal to
    // local positions until EndDraw picks the final type.
    rigidbody2d->bodyType = engine::RigidbodyType2D::Kinematic;
    rigidbody2d->gravityScale = s->gravityScale;
    rigidbody2d->sharedMaterial = s->drawedMeshPhysicsMaterial;
  }
  if (polygonCollider2d) polygonCollider2d->sharedMaterial = s->drawedMeshPhysicsMaterial;
}

void DrawMesh::SetPoints(const std::vector<Vector2>& outline, float addLength) {
  auto s = drawSettings.lock();
  if (!s) return;
  points = outline;
  // Each centre point has a left and a right edge point, so an outline of 6 points makes 3 rows.
  line = static_cast<int32_t>(points.size() / 2);
  ring = 2 * line;
  grid = line - 1;
  Length_ += addLength;
  lengths.push_back(Length_);
  if (s->createColliderWhenDrawing && polygonCollider2d) polygonCollider2d->SetPath(0, points);
  GenerateMesh(*s);
}

void DrawMesh::GenerateMesh(const DrawSettings& s) {
  // With no rows the old geometry is cleared, and the builders below, which read points[0], are
  // not entered.
  if (line < 1) {
    vertices.clear();
    uvs.clear();
    triangles.clear();
  } else if (s.drawMeshMode == DrawMeshMode::Mode3D) {
    CalculateVerticesAndUV3D(s);
    CalculateTriangles3D();
  } else {
    CalculateVerticesAndUV2D(s);
    CalculateTriangles2D();
  }
  if (!mesh) return;
  // Vertices go in before the triangles that index them, and normals come last because they are
  // computed from both.
  mesh->SetVertices(vertices);
  mesh->SetUVs(0, uvs);
  mesh->SetTriangles(triangles, 0);
  mesh->RecalculateNormals();
}

float DrawMesh::LengthAt(int centreIndex) const {
  // One entry per centre point when fed by the controller; clamped for any other caller.
  if (lengths.empty()) return 0;
  return lengths[static_cast<size_t>(std::clamp(centreIndex, 0, static_cast<int>(lengths.size()) - 1))];
}

// Converts row k, counted from the tip, to a centre index and measures it in texture repeats, so
// textureNormalizedWidth must not be 0. With lengths 0, 1, 3 and a normalized width of 2, the tip
// gets 1.5, or 0 when scrolling.
float DrawMesh::UAt(const DrawSettings& s, int k) const {
  float along = LengthAt(line - 1 - k);
  if (s.textureScrolling) along = Length_ - along;
  return along / s.textureNormalizedWidth;
}

Vector2 DrawMesh::GetUVWithLerp(const DrawSettings& s, int k, bool isLow) const {
  float u = UAt(s, k);
  if (s.textureAllowScale) return Vector2(u, isLow ? 0.0f : 1.0f);
  // Before the stroke has any length every fraction is 0 (not 0 / 0).
  float fraction = Length_ != 0 ? std::clamp(LengthAt(k) / Length_, 0.0f, 1.0f) : 0.0f;
  float w = s.endWidth + (s.startWidth - s.endWidth) * fraction;
  // The band is centred on v = 0.5: a width of 0.4 with a normalized width of 1 gives v from 0.3
  // to 0.7.
  float half = 0.5f * w / s.textureNormalizedWidth;
  return Vector2(u, isLow ? 0.5f - half : 0.5f + half);
}

// Takes a fixed width instead of one interpolated along the stroke; the prism's side walls pass
// the mesh depth, which is the same in every row.
Vector2 DrawMesh::GetUVForWidth(const DrawSettings& s, int k, float width, bool isLow) const {
  float u = UAt(s, k);
  if (s.textureAllowScale) return Vector2(u, isLow ? 0.0f : 1.0f);
  float half = 0.5f * width / s.textureNormalizedWidth;
  return Vector2(u, isLow ? 0.5f - half : 0.5f + half);
}

void DrawMesh::CalculateVerticesAndUV2D(const DrawSettings& s) {
  const int n = line;
  vertices.resize(static_cast<size_t>(2 * n));
  uvs.resize(static_cast<size_t>(2 * n));
  for (int k = 0; k < n; k++) {
    Vector2 left = points[static_cast<size_t>(k)];
    // The outline's second half runs back towards the tip, so with 3 rows the pairs are 0 and 5, 1
    // and 4, 2 and 3.
    Vector2 right = points[static_cast<size_t>(2 * n - 1 - k)];
    vertices[static_cast<size_t>(k)] = Vector3(left, 0);
    uvs[static_cast<size_t>(k)] = GetUVWithLerp(s, k, false);
    vertices[static_cast<size_t>(n + k)] = Vector3(right, 0);
    uvs[static_cast<size_t>(n + k)] = GetUVWithLerp(s, k, true);
  }
}

void DrawMesh::CalculateTriangles2D() {
  const int n = line;
  triangles.resize(static_cast<size_t>(6 * std::max(0, n - 1)));
  // SetQuad writes at this counter without a bounds check, so it must restart with every rebuild.
  quadsSet_ = 0;
  for (int v = 0; v <= n - 2; v++) SetQuad(v, v + 1, v + n, v + n + 1);
}

void DrawMesh::CalculateVerticesAndUV3D(const DrawSettings& s) {
  const int n = line;
  const float d = s.meshDepth;
  const float back = -d / 2, front = d / 2;
  // Eight rows of n plus eight cap corners. Positions are repeated for each face that meets there,
  // so every face has its own texture coordinates and shares no vertex with its neighbour.
  vertices.resize(static_cast<size_t>(8 * n + 8));
  uvs.resize(static_cast<size_t>(8 * n + 8));
  auto put = [this](int index, Vector2 p, float z, Vector2 uv) {
    vertices[static_cast<size_t>(index)] = Vector3(p, z);
    uvs[static_cast<size_t>(index)] = uv;
  };
  for (int k = 0; k < n; k++) {
    Vector2 left = points[static_cast<size_t>(k)];
    Vector2 right = points[static_cast<size_t>(2 * n - 1 - k)];
    Vector2 faceHigh = GetUVWithLerp(s, k, false), faceLow = GetUVWithLerp(s, k, true);
    Vector2 wallHigh = GetUVForWidth(s, k, d, false), wallLow = GetUVForWidth(s, k, d, true);
    put(0 * n + k, left, back, faceHigh);    // face at -d/2
    put(1 * n + k, right, back, faceLow);
    put(2 * n + k, right, back, wallHigh);   // right-hand wall
    put(3 * n + k, right, front, wallLow);
    put(4 * n + k, right, front, faceHigh);  // face at +d/2
    put(5 * n + k, left, front, faceLow);
    put(6 * n + k, left, front, wallHigh);   // left-hand wall
    put(7 * n + k, left, back, wallLow);
  }
  // End caps: the tip's pair (points[0], points[2n-1]) and the start's (points[n-1], points[n]).
  const float tnw = s.textureNormalizedWidth;
  // Half extents in texture units, for depth, end width and start width. Depth 0.5, end width 0.4
  // and normalized width 1 give q = 0.25 and e = 0.2, so the tip cap covers u 0.25 to 0.75 and v
  // 0.3 to 0.7.
  const float q = d / tnw * 0.5f, e = s.endWidth / tnw * 0.5f, st = s.startWidth / tnw * 0.5f;
  const bool scale = s.textureAllowScale;
  const Vector2 tipL = points[0], tipR = points[static_cast<size_t>(2 * n - 1)];
  const Vector2 startL = points[static_cast<size_t>(n - 1)], startR = points[static_cast<size_t>(n)];
  const int c = 8 * n;
  put(c + 0, tipL, back, scale ? Vector2(0, 1) : Vector2(0.5f - q, 0.5f + e));
  put(c + 1, tipR, back, scale ? Vector2(0, 0) : Vector2(0.5f - q, 0.5f - e));
  put(c + 2, tipR, front, scale ? Vector2(1, 0) : Vector2(0.5f + q, 0.5f - e));
  put(c + 3, tipL, front, scale ? Vector2(1, 1) : Vector2(0.5f + q, 0.5f + e));
  put(c + 4, startL, back, scale ? Vector2(1, 1) : Vector2(0.5f + q, 0.5f + st));
  put(c + 5, startR, back, scale ? Vector2(1, 0) : Vector2(0.5f + q, 0.5f - st));
  put(c + 6, startR, front, scale ? Vector2(0, 0) : Vector2(0.5f - q, 0.5f - st));
  put(c + 7, startL, front, scale ? Vector2(0, 1) : Vector2(0.5f - q, 0.5f + st));
}

void DrawMesh::CalculateTriangles3D() {
  const int n = line;
  // Four sides of n - 1 quads and two caps make 4n - 2 quads, or 8n - 4 triangles: 3 rows need 20
  // triangles and 60 indices.
  triangles.resize(static_cast<size_t>(3 * (8 * n - 4)));
  quadsSet_ = 0;
  // Side f joins the two rows starting at 2nf and 2nf + n; with n = 3, side 1 joins the rows at 6
  // and 9.
  for (int f = 0; f < 4; f++)
    for (int v = 2 * n * f; v <= 2 * n * f + n - 2; v++) SetQuad(v, v + 1, v + n, v + n + 1);
  const int V = 8 * n + 8;
  // The tip cap runs from front to back and the start cap from back to front, so the two face away
  // from each other.
  SetQuad(V - 5, V - 8, V - 6, V - 7);  // tip cap
  SetQuad(V - 4, V - 1, V - 3, V - 2);  // start cap
}

// a-b and c-d are opposite edges; both triangles share the diagonal b-c and wind the same way.
// Corners 0, 1, 3, 4 become 0, 3, 1 and 1, 3, 4.
void DrawMesh::SetQuad(int a, int b, int c, int d) {
  // The list is sized for the whole mesh up front, so it is filled in place rather than grown.
  int* t = triangles.data() + 6 * quadsSet_++;
  t[0] = a, t[1] = c, t[2] = b, t[3] = b, t[4] = c, t[5] = d;
}

// Only computes the value; EndDraw assigns it. Length 4 with widths 0.2 and 0.4 gives 1.2, and
// without dynamic mass the body keeps what it has.
float DrawMesh::SetMass(const DrawSettings& s) const {
  if (s.useDynamicMass) return Length_ * (s.startWidth + s.endWidth) * 0.5f;
  return rigidbody2d ? rigidbody2d->mass : 0.0f;
}

float DrawMesh::Area() const {
  auto s = drawSettings.lock();
  return s ? Length_ * (s->startWidth + s->endWidth) * 0.5f : 0.0f;
}

void DrawMesh::EndDraw(Vector2 centOfMass) {
  auto s = drawSettings.lock();
  if (!s) return;
  // When the collider was not updated per point, it gets its outline once, here.
  if (!s->createColliderWhenDrawing && polygonCollider2d) polygonCollider2d->SetPath(0, points);
  if (rigidbody2d) {
    rigidbody2d->SetCenterOfMass(centOfMass);
    rigidbody2d->mass = SetMass(*s);
  }
  if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->material = MaterialOf(s->drawedMeshMaterial);
  gameObject().layer = s->drawedMeshLayer;
  if (s->staticBody) {
    if (rigidbody2d) rigidbody2d->bodyType = engine::RigidbodyType2D::Static;
  } else {
    if (rigidbody2d) rigidbody2d->bodyType = engine::RigidbodyType2D::Dynamic;
    gameObject().AddComponent<FreezeMoving>();
  }
  if (s->autoDisappear) gameObject().AddComponent<DelayDestroy>()->SetSurvivalTime(s->survivalTime);
  // Scaling works about the object's origin, not the stroke's middle, so a local point at x = 5
  // ends up at 4.9.
  transform().SetLocalScale(Vector3(0.98f));
}

void DrawMesh::Destroy() {
  // Undoes the increment made in Init, so call this once per stroke.
  cloneNumber--;
  engine::Destroy(&gameObject());
}

}  // namespace DrawMesh
