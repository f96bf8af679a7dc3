/*
 * Builds live object trees from template nodes or from an existing tree, holding back every hook
 * until the tree is whole. Both routes make their objects through NewNode, which marks them as
 * building, then add components, fill fields and end with GameObject::FinishBuilding on the root.
 * The template route reads fields node by node and leaves deferred work to its LoadContext, while
 * the clone route creates all objects and components first and copies fields in a second pass. One
 * context serves a whole build and is shared by the recursion.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/content.h"
#include "platform/runtime/log.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/template.h"
#include "platform/runtime/transform.h"

// Object trees built from templates, and clones of live trees.
namespace engine {

namespace {

// A node of a tree under construction, in `scene` under `parent`: it gets no hooks until
// FinishBuilding (SetActive only records the flag meanwhile).
GameObject* NewNode(Scene& scene, Transform* parent, const std::string& name, const std::string& tag, int layer,
                    const Vector3& localPosition, const Quaternion& localRotation, const Vector3& localScale,
                    bool active) {
  auto up = std::make_unique<GameObject>(name);
  GameObject* go = up.get();
  go->tag = tag;
  go->layer = layer;
  // Must come before SetParent and any addTo: the refresh functions return early while this flag
  // is set, so no component wakes on a half-built object.
  go->SetBuilding(true);
  scene.Adopt(std::move(up));
  if (parent) go->transform().SetParent(parent, false);
  go->transform().SetLocalPosition(localPosition);
  go->transform().SetLocalRotation(localRotation);
  go->transform().SetLocalScale(localScale);
  if (!active) go->SetActive(false);
  return go;
}

// The scene a new tree goes into: its parent's, else the active one.
Scene& SceneFor(Transform* parent) {
  if (parent && parent->gameObject().scene()) return *parent->gameObject().scene();
  return SceneManager::GetActiveScene();
}

// Builds `n`, then its children, depth first. The root call finds `ctx` null and creates the
// context around its own object; `ctx` is a reference and `owned` lives in BuildTree, so later
// siblings share the same context.
GameObject* BuildNode(const TemplateNode& n, Scene& scene, Transform* parent, LoadContext*& ctx,
                      std::unique_ptr<LoadContext>& owned, const std::string& source) {
  GameObject* go = NewNode(scene, parent, n.name, n.tag, n.layer, n.position, n.rotation, n.scale, n.active);
  if (!ctx) {
    owned = std::make_unique<LoadContext>(go, source);
    ctx = owned.get();
  }
  for (const auto& entry : n.components) {
    Component* c = entry.type->addTo(*go);
    if (!c) continue;
    // The object is still building, so this only stores the flag; FinishBuilding decides later
    // whether OnEnable runs.
    c->SetEnabled(entry.enabled);
    std::string err;
    if (!ReadFields(*entry.type, c, entry.fields, *ctx, err))
      LogError("Content: " + source + "/" + n.name + ":" + entry.type->name + ": " + err);
  }
  for (const TemplateNode& child : n.children) BuildNode(child, scene, &go->transform(), ctx, owned, source);
  return go;
}

GameObject* BuildTree(const TemplateNode& n, Scene& scene, Transform* parent, const std::string& source,
                      const std::string& nameOverride) {
  LoadContext* ctx = nullptr;
  std::unique_ptr<LoadContext> owned;
  GameObject* root = BuildNode(n, scene, parent, ctx, owned, source);
  if (!nameOverride.empty()) root->name = nameOverride;
  // Runs once every node exists and before FinishBuilding, so deferred work can reach the whole
  // tree and is done by the first Awake. `ctx` cannot be null here, because the root call has set
  // it.
  ctx->RunDeferred();
  for (const std::string& e : ctx->Errors()) LogError("Content: " + source + ": " + e);
  GameObject::FinishBuilding(*root);
  return root;
}

// The object tree of `src` with copies of its components (fields are copied once the whole tree
// exists, so references inside it can be redirected).
GameObject* CloneNode(const GameObject& src, Scene& scene, Transform* parent, CloneContext& ctx,
                      std::vector<std::pair<Component*, const Component*>>& pairs) {
  const Transform& st = src.transform();
  GameObject* go = NewNode(scene, parent, src.name, src.tag, src.layer, st.localPosition(), st.localRotation(),
                           st.localScale(), src.activeSelf());
  ctx.map[&src] = go;
  ctx.map[&st] = &go->transform();
  for (auto& c : src.components()) {
    // The GameObject constructor already made a Transform, and its pose went through NewNode.
    if (c.get() == &st) continue;
    const TypeInfo& type = c->Type();
    // A type without addTo is left out of the clone and gets no entry in `ctx.map`.
    if (!type.addTo) {
      LogWarning("Instantiate: component '" + type.name + "' of '" + src.name + "' cannot be copied");
      continue;
    }
    Component* copy = type.addTo(*go);
    copy->SetEnabled(c->enabled());
    ctx.map[c.get()] = copy;
    pairs.emplace_back(copy, c.get());
  }
  for (Transform* ch : st.children()) CloneNode(ch->gameObject(), scene, &go->transform(), ctx, pairs);
  return go;
}

// A clone of the live tree under `parent`; its root is placed at `pose` (world) when one is given.
GameObject* CloneTree(const GameObject& original, Transform* parent, const std::pair<Vector3, Quaternion>* pose) {
  CloneContext ctx;
  std::vector<std::pair<Component*, const Component*>> pairs;
  GameObject* root = CloneNode(original, SceneFor(parent), parent, ctx, pairs);
  // The suffix is added to whatever the source is called, so cloning "Crate(Clone)" gives
  // "Crate(Clone)(Clone)".
  root->name = original.name + "(Clone)";
  // Placed before FinishBuilding, so Awake and OnEnable already see the final pose.
  if (pose) root->transform().SetPositionAndRotation(pose->first, pose->second);
  for (auto& [dst, src] : pairs) CopyFields(dst->Type(), dst, src, ctx);
  GameObject::FinishBuilding(*root);
  return root;
}

}  // namespace

GameObject* InstantiateInto(const TemplateNode& node, Scene& scene, Transform* parent, const std::string& source) {
  return BuildTree(node, scene, parent, source, "");
}

GameObject* Instantiate(const Template& tmpl, Transform* parent) {
  return BuildTree(tmpl.root, SceneFor(parent), parent, tmpl.path, tmpl.root.name + "(Clone)");
}

GameObject* Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  TemplateNode root = tmpl.root;
  root.position = position;
  root.rotation = rotation;
  GameObject* go = BuildTree(root, SceneFor(parent), parent, tmpl.path, tmpl.root.name + "(Clone)");
  // With a parent at x = 10, unrotated and unscaled, and a position of x = 3, the build puts the
  // root at world x = 13; this call makes the local x -7, so the world x is 3. Without a parent,
  // local and world are the same and the build's values stand.
  if (parent) go->transform().SetPositionAndRotation(position, rotation);
  return go;
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  return CloneTree(original, parent, nullptr);
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  const std::pair<Vector3, Quaternion> pose(position, rotation);
  return CloneTree(original, parent, &pose);
}

}  // namespace engine
