/*
 * Keeps mesh data consistent, reads and writes it as JSON, and draws it without a depth buffer.
 * The setters make sure that stored triangles index existing vertices, so vertices have to be set
 * before the triangles that use them. Normals are worked out on the first read after a request.
 * For drawing, MeshRenderer takes the mesh from the MeshFilter on its object, projects each vertex
 * once, sorts the triangles by depth and hands the draw list the reordered indices.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <numeric>

#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/transform.h"

namespace engine {

ENGINE_DEFINE_COMPONENT(MeshFilter, engine::Component, mesh)
ENGINE_DEFINE_COMPONENT(MeshRenderer, engine::Drawable, material)

void Mesh::Clear() {
  vertices_.clear();
  uv_.clear();
  triangles_.clear();
  normals_.clear();
}

void Mesh::SetVertices(const std::vector<Vector3>& v) {
  vertices_.assign(v.begin(), v.end());
  // Triangles that would point past the new vertices are dropped until new ones are set.
  int n = vertexCount();
  // Only the upper bound needs a test, as SetTriangles has already refused negative indices.
  if (std::any_of(triangles_.begin(), triangles_.end(), [n](int i) { return i >= n; })) triangles_.clear();
  normals_.resize(vertices_.size(), Vector3(0));
}

void Mesh::SetUVs(int channel, const std::vector<Vector2>& uv) {
  if (channel != 0) {
    LogWarning("Mesh: only texture channel 0 is kept (\"" + name + "\")");
    return;
  }
  // The count need not match the vertices: Render uses (0, 0) for those without a coordinate and
  // ignores extras.
  uv_.assign(uv.begin(), uv.end());
}

void Mesh::SetTriangles(const std::vector<int>& t, int submesh) {
  if (submesh != 0) {
    LogWarning("Mesh: only sub-mesh 0 is kept (\"" + name + "\")");
    return;
  }
  int n = vertexCount();
  bool ok = t.size() % 3 == 0 && std::all_of(t.begin(), t.end(), [n](int i) { return i >= 0 && i < n; });
  if (!ok) {
    LogError(Str("Mesh: triangles of \"", name, "\" refused: ", t.size(), " indices for ", n, " vertices"));
    triangles_.clear();
    return;
  }
  triangles_.assign(t.begin(), t.end());
}

const std::vector<Vector3>& Mesh::normals() const {
  if (!normalsPending_) return normals_;
  // The cached normals are mutable, so this const read can fill them; later reads return them
  // unchanged until RecalculateNormals is called again.
  normalsPending_ = false;
  normals_.assign(vertices_.size(), Vector3(0));
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    Vector3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    float len = glm::length(n);
    if (!(len > 0)) continue;
    // The cross product's length grows with the triangle's area. Dividing by it gives large and
    // small triangles equal weight at a shared vertex.
    n /= len;
    normals_[a] += n;
    normals_[b] += n;
    normals_[c] += n;
  }
  for (Vector3& n : normals_) {
    float len = glm::length(n);
    // A vertex that no triangle uses, or whose normals cancel out, keeps a zero normal instead of
    // dividing by zero.
    n = len > 0 ? n / len : Vector3(0);
  }
  return normals_;
}

const TypeDesc& Codec<std::shared_ptr<Mesh>>::Desc() {
  static const TypeDesc d = [] {
    TypeDesc d;
    d.kind = Kind::Other;
    d.name = "Mesh";
    d.read = [](void* v, const Json& j, LoadContext& ctx, std::string& e) {
      auto* out = static_cast<std::shared_ptr<Mesh>*>(v);
      if (j.is_null()) {
        out->reset();
        return true;
      }
      if (!j.is_object()) {
        e = "expected a mesh object";
        return false;
      }
      std::vector<Vector3> verts;
      std::vector<Vector2> uv;
      std::vector<int> tris;
      std::string name;
      if (j.contains("vertices") && !DescOf<std::vector<Vector3>>().read(&verts, j["vertices"], ctx, e)) {
        // Puts the field's name in front of the nested reader's message, so the error tells which
        // part of the mesh was wrong.
        e = "vertices" + e;
        return false;
      }
      if (j.contains("uv") && !DescOf<std::vector<Vector2>>().read(&uv, j["uv"], ctx, e)) {
        e = "uv" + e;
        return false;
      }
      if (j.contains("triangles") && !DescOf<std::vector<int>>().read(&tris, j["triangles"], ctx, e)) {
        e = "triangles" + e;
        return false;
      }
      if (j.contains("name") && !DescOf<std::string>().read(&name, j["name"], ctx, e)) return false;
      int n = static_cast<int>(verts.size());
      // Tested here although SetTriangles tests it too: that would only log and leave the mesh
      // without triangles, while this makes the read fail.
      if (tris.size() % 3 != 0 || std::any_of(tris.begin(), tris.end(), [n](int i) { return i < 0 || i >= n; })) {
        e = "triangles must be index triples into vertices";
        return false;
      }
      // The mesh is built only after all the checks, so a failed read leaves the caller's pointer
      // as it was.
      auto m = std::make_shared<Mesh>();
      m->name = name;
      m->SetVertices(verts);
      m->SetUVs(0, uv);
      m->SetTriangles(tris, 0);
      m->RecalculateNormals();
      *out = std::move(m);
      return true;
    };
    d.write = [](const void* v) {
      auto& m = *static_cast<const std::shared_ptr<Mesh>*>(v);
      // An empty pointer is written as null, which read turns back into an empty pointer. Normals
      // are not written, since read asks for them to be recalculated.
      if (!m) return Json(nullptr);
      Json j;
      j["name"] = m->name;
      j["vertices"] = DescOf<std::vector<Vector3>>().write(&m->vertices());
      j["uv"] = DescOf<std::vector<Vector2>>().write(&m->uv());
      j["triangles"] = m->triangles();
      return j;
    };
    // Copies share the mesh, as copied objects share what they were given.
    d.copy = [](void* dst, const void* src, CloneContext&) {
      *static_cast<std::shared_ptr<Mesh>*>(dst) = *static_cast<const std::shared_ptr<Mesh>*>(src);
    };
    return d;
  }();
  return d;
}

void MeshRenderer::Render(const RenderView& view, DrawList& list) {
  MeshFilter* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->mesh) return;
  const Mesh& m = *filter->mesh;
  const auto& verts = m.vertices();
  const auto& uv = m.uv();
  const auto& tris = m.triangles();
  int n = m.vertexCount();
  if (n == 0 || tris.size() < 3) return;
  Matrix4 toWorld = transform().localToWorldMatrix();
  Color c = material.color;
  projected_.resize(n);
  depth_.resize(n);
  visible_.resize(n);
  for (int i = 0; i < n; i++) {
    Vector3 w = Vector3(toWorld * Vector4(verts[i], 1));
    DrawVertex& dv = projected_[i];
    visible_[i] = view.Project(w, dv.position, depth_[i]);
    dv.color = c;
    // Mesh coordinates have v up the texture; the draw list's run down it.
    Vector2 t = i < static_cast<int>(uv.size()) ? uv[i] : Vector2(0);
    // A v of 0.25 becomes 0.75. AddTrianglesTiled accepts the values outside 0..1 that repeating
    // coordinates give.
    dv.uv = {t.x, 1 - t.y};
  }
  // Back to front: farthest triangles first, so nearer faces cover them.
  order_.clear();
  triDepth_.clear();
  int triCount = static_cast<int>(tris.size() / 3);
  for (int t = 0; t < triCount; t++) {
    int a = tris[3 * t], b = tris[3 * t + 1], d = tris[3 * t + 2];
    // A triangle is not cut at the near or far plane; one corner outside drops all of it.
    if (a >= n || b >= n || d >= n || !visible_[a] || !visible_[b] || !visible_[d]) {
      // A placeholder that keeps triDepth_ indexed by triangle number: if triangle 1 is dropped,
      // the depth of triangle 2 must still be at index 2 for the sort.
      triDepth_.push_back(0);
      continue;
    }
    // The mean of the corners stands for the whole triangle, so depths 2, 3 and 4 sort as 3.
    triDepth_.push_back((depth_[a] + depth_[b] + depth_[d]) / 3);
    order_.push_back(t);
  }
  // Being stable, the sort leaves triangles of equal depth in mesh order, so a flat mesh facing
  // the camera draws in the order it was built.
  std::stable_sort(order_.begin(), order_.end(), [this](int x, int y) { return triDepth_[x] > triDepth_[y]; });
  sorted_.clear();
  for (int t : order_) sorted_.insert(sorted_.end(), {tris[3 * t], tris[3 * t + 1], tris[3 * t + 2]});
  if (sorted_.empty()) return;
  const Texture* tex = material.mainTexture.get();
  if (tex)
    list.AddTrianglesTiled(tex, projected_.data(), n, sorted_.data(), static_cast<int>(sorted_.size()));
  else
    list.AddTriangles(nullptr, projected_.data(), n, sorted_.data(), static_cast<int>(sorted_.size()));
}

}  // namespace engine
