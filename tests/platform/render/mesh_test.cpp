// Dynamic meshes: normals, refused triangle lists, content form, and back-to-front drawing.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/render/mesh.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/transform.h"
#include "render_fixture.h"

using namespace engine;
using rendertest::ColorNear;

namespace {

TEST(MeshData, NormalsOfAFlatClockwiseStripFaceTheCamera) {
  // A two-point stroke's strip: clockwise seen with x right and y up, so it faces -z.
  Mesh m;
  m.SetVertices({{1, 0.1f, 0}, {0, 0.2f, 0}, {1, -0.1f, 0}, {0, -0.2f, 0}});
  m.SetUVs(0, {{1, 0.6f}, {0, 0.7f}, {1, 0.4f}, {0, 0.3f}});
  m.SetTriangles({0, 2, 1, 1, 2, 3}, 0);
  m.RecalculateNormals();
  ASSERT_EQ(m.normals().size(), 4u);
  for (const Vector3& n : m.normals()) EXPECT_NEAR(glm::length(n - Vector3(0, 0, -1)), 0, 1e-6f);

  // A right-angle fold: the shared edge's normals are the mean of both faces.
  Mesh fold;
  fold.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}});
  fold.SetTriangles({0, 1, 2, 0, 3, 1}, 0);
  fold.RecalculateNormals();
  Vector3 shared = fold.normals()[0];
  EXPECT_NEAR(glm::length(shared), 1, 1e-6f);
  EXPECT_NEAR(std::fabs(shared.x), std::fabs(shared.z), 1e-6f);
  EXPECT_NEAR(shared.y, 0, 1e-6f);
}

TEST(MeshData, BadTriangleListsAreRefused) {
  Mesh m;
  m.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  m.SetTriangles({0, 1, 2}, 0);
  for (std::vector<int> bad : {std::vector<int>{0, 1, 3}, std::vector<int>{0, 1}, std::vector<int>{-1, 0, 1}}) {
    LogCapture log;
    m.SetTriangles(bad, 0);
    EXPECT_TRUE(m.triangles().empty());
    EXPECT_EQ(log.Count(LogLevel::Error, "Mesh"), 1);
    m.SetTriangles({0, 1, 2}, 0);
  }
  // Fewer vertices than the triangles need: the triangles go, normals stay safe to compute.
  m.SetVertices({{0, 0, 0}, {1, 0, 0}});
  EXPECT_TRUE(m.triangles().empty());
  m.RecalculateNormals();
  EXPECT_EQ(m.normals().size(), 2u);
  m.Clear();
  EXPECT_EQ(m.vertexCount(), 0);
  EXPECT_TRUE(m.triangles().empty());
}

TEST(MeshData, ContentFormReadsAndRejects) {
  LoadContext ctx;
  std::string e;
  std::shared_ptr<Mesh> m;
  const TypeDesc& d = DescOf<std::shared_ptr<Mesh>>();
  Json good = Json::parse(R"({"name":"Q","vertices":[[0,0,0],[1,0,0],[0,1,0]],"uv":[[0,0],[1,0],[0,1]],
                              "triangles":[0,2,1]})");
  ASSERT_TRUE(d.read(&m, good, ctx, e)) << e;
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, "Q");
  EXPECT_EQ(m->triangles(), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(m->normals().size(), 3u);
  Json bad = Json::parse(R"({"vertices":[[0,0,0]],"triangles":[0,0,1]})");
  EXPECT_FALSE(d.read(&m, bad, ctx, e));
  EXPECT_FALSE(d.read(&m, Json(3), ctx, e));
}

TEST(MaterialRecord, ReadsColourAndTextureFromContent) {
  Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
  Material m;
  std::string e;
  ASSERT_TRUE(FromJson(Json::parse(R"({"name":"Ink","color":[0.1,0.2,0.3],"mainTexture":"asset:Textures/white"})"), m, e))
      << e;
  EXPECT_EQ(m.color, (Color{0.1f, 0.2f, 0.3f, 1}));
  ASSERT_TRUE(m.mainTexture);
  EXPECT_EQ(m.mainTexture.get(), Resources::Load<Texture>("Textures/white").get());
  EXPECT_EQ(ToJson(m)["mainTexture"], "asset:Textures/white");
  LogCapture log;
  EXPECT_FALSE(FromJson(Json::parse(R"({"mainTexture":"asset:Textures/none"})"), m, e));
  EXPECT_NE(e.find("Textures/none"), std::string::npos);
  Resources::UnloadAll();
}

class MeshDrawing : public rendertest::OffscreenTest {
 protected:
  // A 2x1 texture: red on the left, green on the right, so each triangle's colour comes from its
  // texture coordinates.
  MeshRenderer* TwoLayers() {
    auto tex = Texture::FromPixels(2, 1, {PackRGBA(255, 0, 0, 255), PackRGBA(0, 255, 0, 255)});
    texture_ = tex;
    auto* go = GameObject::Create("mesh");
    auto m = std::make_shared<Mesh>();
    // Triangle 0 at z = -1 (near the camera at z = -10), listed first; triangle 1 at z = +1 behind it.
    m->SetVertices({{-2, -2, -1}, {0, 2, -1}, {2, -2, -1}, {-2, -2, 1}, {0, 2, 1}, {2, -2, 1}});
    m->SetUVs(0, {{0.25f, 0.5f}, {0.25f, 0.5f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.75f, 0.5f}, {0.75f, 0.5f}});
    m->SetTriangles({0, 1, 2, 3, 4, 5}, 0);
    go->AddComponent<MeshFilter>()->mesh = m;
    auto* r = go->AddComponent<MeshRenderer>();
    r->material.mainTexture.ptr = tex;
    return r;
  }
  std::shared_ptr<Texture> texture_;
};

TEST_F(MeshDrawing, NearerTrianglesCoverFartherOnesFromEitherSide) {
  TwoLayers();
  Camera* cam = MakeOrthoCamera();
  Renderer::Get().RenderNow();
  EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(135, 240), {1, 0, 0, 1})) << "front triangle drawn last";

  // From behind (turned half round about y) the other triangle is the near one.
  cam->transform().SetPosition({0, 0, 10});
  cam->transform().SetEulerAngles({0, 180, 0});
  Renderer::Get().RenderNow();
  EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(135, 240), {0, 1, 0, 1}));

  // A perspective camera sorts the same way.
  cam->orthographic = false;
  Renderer::Get().RenderNow();
  EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(135, 240), {0, 1, 0, 1}));
}

TEST_F(MeshDrawing, MaterialColourTintsAndMissingCoordinatesStillDraw) {
  auto* go = GameObject::Create("mesh");
  auto m = std::make_shared<Mesh>();
  m->SetVertices({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}});
  m->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
  go->AddComponent<MeshFilter>()->mesh = m;
  go->AddComponent<MeshRenderer>()->material.color = {0.2f, 0.4f, 0.6f, 1};
  MakeOrthoCamera();
  Renderer::Get().RenderNow();
  EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(135, 240), {0.2f, 0.4f, 0.6f, 1}));
  EXPECT_TRUE(ColorNear(Renderer::Get().ReadPixel(135 + 60, 240), {0, 0, 0, 1}));
}

}  // namespace
