// The stroke mesh: rows, caps, texture coordinates, names and the finished body.
#include "drawing/delay_destroy.h"
#include "drawing/freeze_moving.h"
#include "drawing/stroke_outline.h"
#include "drawing_fixture.h"
#include "platform/runtime/transform.h"

namespace drawtest {
namespace {

// Tests the stroke on its own, without controller or pen. A test fills in the settings, makes a
// stroke, feeds it centre points and reads back the mesh, collider and body. Settings must be set
// before NewStroke, which hands them to Init.
class StrokeMesh : public DrawingTest {
 protected:
  std::shared_ptr<DrawSettings> settings = std::make_shared<DrawSettings>();

  // Init comes last because it sets up the body, collider, renderer and mesh filter, which must
  // all be on the object by then.
  Stroke* NewStroke() {
    GameObject* go = GameObject::Create("Stroke");
    auto* s = go->AddComponent<Stroke>();
    go->AddComponent<MeshFilter>();
    go->AddComponent<MeshRenderer>();
    go->AddComponent<PolygonCollider2D>();
    // A mass of 3 stands out from the computed areas, so a test can tell a kept template mass from
    // a dynamic one.
    go->AddComponent<Rigidbody2D>()->mass = 3;
    s->Init(settings);
    return s;
  }
  // Feeds the stroke one centre point at a time, as the controller does.
  static void Feed(Stroke& s, const std::vector<Vector2>& centre, const DrawSettings& st) {
    // The outline is rebuilt from the whole line at each step, but only the newest segment's
    // length is passed, as the stroke adds the lengths up itself. For n points this calls
    // SetPoints n - 1 times with 2n outline points at the end.
    std::vector<Vector2> line = {centre[0]}, outline;
    std::vector<::DrawMesh::WeightedPoint> weights;
    for (size_t i = 1; i < centre.size(); i++) {
      line.push_back(centre[i]);
      ::DrawMesh::BuildStrokeOutline(line, st.startWidth, st.endWidth, outline, weights);
      s.SetPoints(outline, glm::distance(centre[i], centre[i - 1]));
    }
  }
  static std::shared_ptr<Material> Named(const char* name) {
    auto m = std::make_shared<Material>();
    m->name = name;
    return m;
  }
  static void ExpectNear(Vector2 got, Vector2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
  }
};

// The smallest stroke worked by hand: half widths are 0.2 at the start and 0.1 at the tip, giving
// y of ±0.2 and ±0.1. With a normalized width of 1, v is 0.5 plus or minus the same half width, so
// 0.7 and 0.3 at the start.
TEST_F(StrokeMesh, TwoPointExampleIn2D) {
  settings->startWidth = 0.4f;
  settings->endWidth = 0.2f;
  settings->textureNormalizedWidth = 1;
  Stroke* s = NewStroke();
  Feed(*s, {{0, 0}, {1, 0}}, *settings);
  // Lengths are cumulative from the start, with a leading 0 for the first point.
  EXPECT_EQ(s->Lengths(), (std::vector<float>{0, 1}));
  // Vertices run from tip to start, first along the left edge and then along the right, the
  // reverse of the order in which points were fed.
  const Vector3 verts[] = {{1, 0.1f, 0}, {0, 0.2f, 0}, {1, -0.1f, 0}, {0, -0.2f, 0}};
  const Vector2 uvs[] = {{1, 0.6f}, {0, 0.7f}, {1, 0.4f}, {0, 0.3f}};
  const Mesh& mesh = *s->GetMesh();
  ASSERT_EQ(mesh.vertexCount(), 4);
  ASSERT_EQ(mesh.uv().size(), 4u);
  for (int i = 0; i < 4; i++) {
    EXPECT_NEAR(glm::distance(mesh.vertices()[i], verts[i]), 0, 1e-5f) << "vertex " << i;
    ExpectNear(mesh.uv()[i], uvs[i], "uv " + std::to_string(i));
  }
  // Two triangles that share the edge from vertex 1 to vertex 2 and cover the single segment.
  EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 2, 1, 1, 2, 3}));
  EXPECT_EQ(mesh.normals().size(), 4u);
  EXPECT_EQ(mesh.name, "Draw Mesh");
  EXPECT_TRUE(mesh.isDynamic());
}

TEST_F(StrokeMesh, PrismRowsAndCaps) {
  settings->drawMeshMode = ::DrawMesh::DrawMeshMode::Mode3D;
  settings->startWidth = 0.4f;
  settings->endWidth = 0.2f;
  settings->meshDepth = 0.5f;
  settings->textureNormalizedWidth = 1;
  // Two points is the smallest possible stroke, with one segment and both caps. The larger counts
  // catch row offsets that only happen to work for n = 2.
  for (int n : {2, 3, 7}) {
    Stroke* s = NewStroke();
    std::vector<Vector2> centre;
    // A curve, so that left and right edges differ from point to point and a swapped row or index
    // cannot pass unnoticed.
    for (int i = 0; i < n; i++) centre.push_back({0.5f * i, 0.1f * i * i});
    Feed(*s, centre, *settings);
    const Mesh& mesh = *s->GetMesh();
    const int V = 8 * n + 8;
    ASSERT_EQ(mesh.vertexCount(), V) << n;
    // Four long sides of n - 1 quads make 8n - 8 triangles and the two caps add 4. For n = 2 that
    // is 12 triangles, or 36 indices.
    ASSERT_EQ(mesh.triangles().size(), static_cast<size_t>(3 * (8 * n - 4))) << n;
    for (int i : mesh.triangles()) ASSERT_TRUE(i >= 0 && i < V);
    // Rows: 0 left back, 1 right back, 2 right back, 3 right front, 4 right front, 5 left front,
    // 6 left front, 7 left back. Row index k = 0 is the tip.
    const float z[] = {-0.25f, -0.25f, -0.25f, 0.25f, 0.25f, 0.25f, 0.25f, -0.25f};
    // Rows pair up into faces: 0 and 1 back, 2 and 3 right, 4 and 5 front, 6 and 7 left. Corner
    // positions are doubled so that each face can have its own texture coordinates.
    const bool left[] = {true, false, false, false, false, true, true, true};
    std::vector<Vector2> outline;
    std::vector<::DrawMesh::WeightedPoint> weights;
    ::DrawMesh::BuildStrokeOutline(centre, settings->startWidth, settings->endWidth, outline, weights);
    for (int r = 0; r < 8; r++)
      for (int k = 0; k < n; k++) {
        Vector3 v = mesh.vertices()[r * n + k];
        // The outline goes down the left edge from the tip and returns up the right, so the right
        // point opposite k is 2n - 1 - k. For n = 3, k = 0 pairs with 5.
        Vector2 edge = left[r] ? outline[k] : outline[2 * n - 1 - k];
        EXPECT_EQ(v, Vector3(edge, z[r])) << "n " << n << " row " << r << " k " << k;
      }
    // The first four corners close the tip and the last four the start, at half the depth of 0.5
    // to each side.
    const Vector3 caps[] = {{outline[0], -0.25f},         {outline[2 * n - 1], -0.25f}, {outline[2 * n - 1], 0.25f},
                            {outline[0], 0.25f},          {outline[n - 1], -0.25f},     {outline[n], -0.25f},
                            {outline[n], 0.25f},          {outline[n - 1], 0.25f}};
    for (int i = 0; i < 8; i++) EXPECT_EQ(mesh.vertices()[8 * n + i], caps[i]) << "cap vertex " << i;
    const int c = 8 * n;
    // Cap triangles come after the long sides, so the last 12 indices are the two caps with two
    // triangles each.
    std::vector<int> tail(mesh.triangles().end() - 12, mesh.triangles().end());
    // The two caps wind in opposite directions because they face opposite ways.
    EXPECT_EQ(tail, (std::vector<int>{c + 3, c + 2, c, c, c + 2, c + 1, c + 4, c + 5, c + 7, c + 7, c + 5, c + 6}));
  }
}

// u runs along the stroke from the start, or from the pen tip with scrolling; v spans the real width,
// or 0..1 with stretching.
TEST_F(StrokeMesh, TextureCoordinates) {
  const std::vector<Vector2> centre = {{0, 0}, {1, 0}, {3, 0}};  // Length 3, lengths 0, 1, 3
  struct Case {
    bool scrolling, allowScale;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    // Set again for each case, and each case gets a fresh stroke, so no coordinates carry over
    // from the one before.
    settings->drawMeshMode = ::DrawMesh::DrawMeshMode::Mode2D;
    settings->startWidth = 0.4f;
    settings->endWidth = 0.2f;
    // u is length divided by this value, so the full length of 3 gives 1.5.
    settings->textureNormalizedWidth = 2;
    settings->textureScrolling = c.scrolling;
    settings->textureAllowScale = c.allowScale;
    Stroke* s = NewStroke();
    Feed(*s, centre, *settings);
    ASSERT_FLOAT_EQ(s->Length(), 3);
    const auto& uv = s->Uvs();
    const int n = 3;
    std::string what = std::string(c.scrolling ? "scrolling" : "fixed") + (c.allowScale ? ", stretched" : "");
    // Tip (k = 0) and start (k = n-1), left edge at k, right edge at n + k.
    EXPECT_FLOAT_EQ(uv[0].x, c.scrolling ? 0 : 1.5f) << what;
    EXPECT_FLOAT_EQ(uv[n - 1].x, c.scrolling ? 1.5f : 0) << what;
    // Measured from the start the point is at 1 / 2 = 0.5, and from the tip it is at 2 / 2 = 1.
    EXPECT_FLOAT_EQ(uv[1].x, c.scrolling ? 1.0f : 0.5f) << what << ": the middle point is 1 from the start";
    EXPECT_FLOAT_EQ(uv[n + 1].x, uv[1].x) << what;
    for (int k = 0; k < n; k++) {
      if (c.allowScale) {
        // Stretching ignores the width: the left edge gets 1 and the right edge 0 at each point.
        EXPECT_EQ(uv[k].y, 1) << what;
        EXPECT_EQ(uv[n + k].y, 0) << what;
      } else {
        // The width fraction reads lengths[k], so it runs from the end width at the tip row.
        const float lengths[] = {0, 1, 3};
        // For k = 0, 1, 2 this gives widths of 0.2, about 0.267 and 0.4, so v on the left edge is
        // 0.55, about 0.567 and 0.6.
        float w = 0.2f + (0.4f - 0.2f) * lengths[k] / 3;
        EXPECT_NEAR(uv[k].y, 0.5f + 0.5f * w / 2, 1e-6f) << what << " k " << k;
        EXPECT_NEAR(uv[n + k].y, 0.5f - 0.5f * w / 2, 1e-6f) << what << " k " << k;
      }
    }
  }
  // Walls and caps of the prism, sized by the depth and the widths.
  settings->drawMeshMode = ::DrawMesh::DrawMeshMode::Mode3D;
  settings->textureScrolling = false;
  settings->textureAllowScale = false;
  // Half the depth over the normalized width is 0.4 / 2 = 0.2, the offset from 0.5 expected for
  // the walls.
  settings->meshDepth = 0.8f;
  Stroke* s = NewStroke();
  Feed(*s, centre, *settings);
  const auto& uv = s->Uvs();
  const int n = 3, c = 8 * n;
  EXPECT_NEAR(uv[2 * n].y, 0.5f + 0.2f, 1e-6f) << "right wall, back";
  EXPECT_NEAR(uv[3 * n].y, 0.5f - 0.2f, 1e-6f) << "right wall, front";
  // Half of the depth, end width and start width, each divided by the normalized width of 2: 0.4 /
  // 2, 0.1 / 2 and 0.2 / 2.
  const float q = 0.2f, e = 0.05f, st = 0.1f;
  // On the caps u spans the depth and v the width. The back is at the low u on the tip and at the
  // high u on the start, so the two are mirrored.
  const Vector2 caps[] = {{0.5f - q, 0.5f + e},  {0.5f - q, 0.5f - e},  {0.5f + q, 0.5f - e},  {0.5f + q, 0.5f + e},
                          {0.5f + q, 0.5f + st}, {0.5f + q, 0.5f - st}, {0.5f - q, 0.5f - st}, {0.5f - q, 0.5f + st}};
  for (int i = 0; i < 8; i++) ExpectNear(uv[c + i], caps[i], "cap uv " + std::to_string(i));
}

TEST_F(StrokeMesh, NamesCountUpAndDestroyGivesTheNumberBack) {
  Stroke* a = NewStroke();
  Stroke* b = NewStroke();
  EXPECT_EQ(a->gameObject().name, "Drawed0");
  EXPECT_EQ(b->gameObject().name, "Drawed1");
  b->Destroy();
  // The number is free again right after the call, before a frame has run to remove the object.
  EXPECT_EQ(Stroke::cloneNumber, 1);
  Frames(1);
  EXPECT_EQ(NewStroke()->gameObject().name, "Drawed1");
  EXPECT_EQ(Stroke::cloneNumber, 2);
}

TEST_F(StrokeMesh, InitMakesAKinematicDrawingStroke) {
  settings->drawingMeshLayer = 12;
  settings->gravityScale = 0.5f;
  settings->drawingMeshMaterial.ptr = Named("wet");
  // One physics material serves both body and collider, so both are compared below by address
  // against the same object.
  settings->drawedMeshPhysicsMaterial.ptr = std::make_shared<PhysicsMaterial2D>();
  Stroke* s = NewStroke();
  EXPECT_EQ(s->gameObject().layer, 12);
  EXPECT_EQ(s->Body()->bodyType, RigidbodyType2D::Kinematic);
  EXPECT_FLOAT_EQ(s->Body()->gravityScale, 0.5f);
  EXPECT_EQ(s->Body()->sharedMaterial.get(), settings->drawedMeshPhysicsMaterial.get());
  EXPECT_EQ(s->Collider()->sharedMaterial->get(), settings->drawedMeshPhysicsMaterial.get());
  // The renderer holds its material by value, so the name is compared and not the address.
  EXPECT_EQ(s->GetComponent<MeshRenderer>()->material.name, "wet");
  EXPECT_EQ(s->GetComponent<MeshFilter>()->mesh, s->GetMesh());
  // Area is zero until points arrive, so nothing may rely on it straight after Init.
  EXPECT_FLOAT_EQ(s->Area(), 0);
}

TEST_F(StrokeMesh, EmptyMaterialReferencesDrawWithTheRenderersDefaultAndLogNothing) {
  settings->startWidth = 0.3f;
  settings->endWidth = 0.1f;
  settings->textureNormalizedWidth = 1;
  LogCapture log;
  GameObject* go = GameObject::Create("Stroke");
  auto* s = go->AddComponent<Stroke>();
  go->AddComponent<MeshFilter>();
  auto* renderer = go->AddComponent<MeshRenderer>();
  go->AddComponent<PolygonCollider2D>();
  go->AddComponent<Rigidbody2D>();
  // Starts from a wrong material and colour, so an Init that simply left the renderer alone would
  // fail.
  renderer->material = *Named("left over");
  renderer->material.color = Color::Black();
  const Material none;
  // Compares with a freshly built Material, so the check follows the defaults if they change.
  auto isDefault = [&] {
    return renderer->material.name == none.name && renderer->material.color == none.color &&
           !renderer->material.mainTexture;
  };
  s->Init(settings);
  EXPECT_TRUE(isDefault()) << "while drawing";
  Feed(*s, {{0, 0}, {1, 0}, {2, 0}}, *settings);
  s->EndDraw({1, 0});
  // Finishing switches from the drawing material to the finished one, and both references are
  // empty here, so the default must be restored at either stage.
  EXPECT_TRUE(isDefault()) << "finished";
  Frames(2);
  EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST_F(StrokeMesh, EndDrawMakesTheFinishedBody) {
  struct Case {
    const char* what;
    bool staticBody, dynamicMass, autoDisappear, colliderWhileDrawing;
  } cases[] = {
      {"dynamic, mass from area, collider while drawing", false, true, false, true},
      {"dynamic, template mass, timed, collider at the end", false, false, true, false},
      {"static", true, true, false, true},
  };
  for (const Case& c : cases) {
    settings->startWidth = 0.3f;
    settings->endWidth = 0.1f;
    settings->textureNormalizedWidth = 1;
    settings->drawedMeshLayer = 9;
    settings->drawedMeshMaterial.ptr = Named("dry");
    settings->staticBody = c.staticBody;
    settings->useDynamicMass = c.dynamicMass;
    settings->autoDisappear = c.autoDisappear;
    // Five seconds is far longer than the single frame run below, so the timer is still there to
    // be read.
    settings->survivalTime = 5;
    settings->createColliderWhenDrawing = c.colliderWhileDrawing;
    Stroke* s = NewStroke();
    // Three units long with a mean width of (0.3 + 0.1) / 2 = 0.2, so the area is 0.6.
    Feed(*s, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, *settings);
    // The path count is tested first, so GetPath(0) is read only if a path exists.
    EXPECT_EQ(s->Collider()->pathCount() > 0 && !s->Collider()->GetPath(0).empty(), c.colliderWhileDrawing) << c.what;
    s->EndDraw({1.25f, 0.5f});
    // Four centre points give eight outline points. Where no collider was made while drawing,
    // EndDraw has to build it.
    EXPECT_EQ(s->Collider()->GetPath(0).size(), 8u) << c.what;
    EXPECT_EQ(s->Body()->bodyType, c.staticBody ? RigidbodyType2D::Static : RigidbodyType2D::Dynamic) << c.what;
    EXPECT_EQ(s->GetComponent<::DrawMesh::FreezeMoving>() != nullptr, !c.staticBody) << c.what;
    auto* timer = s->GetComponent<::DrawMesh::DelayDestroy>();
    EXPECT_EQ(timer != nullptr, c.autoDisappear) << c.what;
    // The dynamic mass is the area, 0.6, also for the static body. Otherwise the template's 3
    // stays.
    EXPECT_FLOAT_EQ(s->Body()->mass, c.dynamicMass ? 3 * 0.2f : 3) << c.what;
    EXPECT_FLOAT_EQ(s->Area(), 3 * 0.2f) << c.what;
    EXPECT_EQ(s->gameObject().layer, 9) << c.what;
    EXPECT_EQ(s->GetComponent<MeshRenderer>()->material.name, "dry") << c.what;
    // Finishing shrinks the stroke by two percent in all three cases, so a change to that scale
    // shows up here.
    EXPECT_EQ(s->transform().localScale(), Vector3(0.98f)) << c.what;
    if (!c.staticBody) {
      // The centre of mass is the one passed to EndDraw and not one worked out from the collider,
      // which would lie on the line y = 0.
      ExpectNear(s->Body()->centerOfMass(), {1.25f, 0.5f}, c.what);
    }
    Frames(1);
    if (timer) {
      // After one frame the timer holds exactly one frame's time, so time spent drawing is not
      // counted.
      EXPECT_FLOAT_EQ(timer->SurvivalTimer(), 1.0f / 60) << c.what << ": counts from 0";
    }
  }
}

}  // namespace
}  // namespace drawtest
