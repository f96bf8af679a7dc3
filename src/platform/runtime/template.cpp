/*
 * Turns JSON into trees of TemplateNode and stops at the first error. Load reads the file, Parse
 * tells a scene container from a single object, and ParseNode recurses through the children,
 * filling each node from an included template, if named, and then from its own keys. Errors travel
 * up as one string that names the place, and Load logs it.
 */
#include "platform/runtime/template.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "platform/runtime/codecs.h"
#include "platform/runtime/content.h"
#include "platform/runtime/log.h"

// Templates and scene files parsed into node trees: components checked against their field tables.
namespace engine {

namespace fs = std::filesystem;

namespace {

// An absent key counts as success and leaves `out` alone, so a default or inherited value
// survives. The error names only the key; the caller puts the node's path in front.
bool ReadVec3(const Json& j, const char* key, Vector3& out, std::string& err) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  LoadContext ctx;
  std::string e;
  if (!DescOf<Vector3>().read(&out, *it, ctx, e)) {
    err = std::string("\"") + key + "\": " + e;
    return false;
  }
  return true;
}

// Expects a node that still holds its defaults. On failure the node may be half filled, so callers
// drop it.
bool ParseNode(const Json& j, TemplateNode& node, const std::string& where, std::string& err, int depth) {
  // A template's root is depth 0 and a scene's root object is depth 1, so the first may nest 64
  // levels below itself, the second 63.
  if (depth > 64) {
    err = where + ": nesting too deep";
    return false;
  }
  if (!j.is_object()) {
    err = where + ": expected an object";
    return false;
  }
  // A node may start from another template and override its fields.
  if (auto it = j.find("template"); it != j.end()) {
    if (!it->is_string()) {
      err = where + ": \"template\" must be a content path";
      return false;
    }
    auto base = Resources::Load<Template>(it->get<std::string>());
    if (!base) {
      err = where + ": included template \"" + it->get<std::string>() + "\" could not be loaded";
      return false;
    }
    // Replaces the whole node, children and components included, so it must come before the node's
    // own keys are read. Being a copy, it keeps the overrides out of the loaded template.
    node = base->root;
  }
  // get<T>() throws on a value of the wrong type; here that becomes an ordinary parse error.
  try {
    if (auto it = j.find("name"); it != j.end()) node.name = it->get<std::string>();
    if (auto it = j.find("tag"); it != j.end()) node.tag = it->get<std::string>();
    if (auto it = j.find("layer"); it != j.end()) node.layer = it->get<int>();
    if (auto it = j.find("active"); it != j.end()) node.active = it->get<bool>();
  } catch (const std::exception& e) {
    err = where + ": " + e.what();
    return false;
  }
  if (node.layer < 0 || node.layer >= kLayerCount) {
    err = where + ": layer must be 0 to " + std::to_string(kLayerCount - 1);
    return false;
  }
  // Built only now because the name may come from the template or the key: "Scenes/Main" and
  // "Door" give "Scenes/Main/Door".
  std::string here = where + "/" + node.name;
  if (!ReadVec3(j, "position", node.position, err)) { err = here + ": " + err; return false; }
  // Without this test an absent key would leave e at zero and overwrite an inherited rotation with
  // none.
  if (j.contains("rotation")) {
    Vector3 e(0);
    if (!ReadVec3(j, "rotation", e, err)) { err = here + ": " + err; return false; }
    node.rotation = Euler(e);
  }
  if (!ReadVec3(j, "scale", node.scale, err)) { err = here + ": " + err; return false; }
  if (auto it = j.find("components"); it != j.end()) {
    if (!it->is_array()) { err = here + ": \"components\" must be an array"; return false; }
    for (const Json& cj : *it) {
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
        err = here + ": each component needs a \"type\"";
        return false;
      }
      std::string typeName = cj["type"].get<std::string>();
      const TypeInfo* type = TypeRegistry::Find(typeName);
      if (!type || !type->isComponent || !type->addTo) {
        err = here + ": unknown component type \"" + typeName + "\"";
        return false;
      }
      TemplateNode::ComponentEntry entry;
      entry.type = type;
      if (auto en = cj.find("enabled"); en != cj.end()) {
        if (!en->is_boolean()) { err = here + ":" + typeName + ": \"enabled\" must be a bool"; return false; }
        entry.enabled = en->get<bool>();
      }
      // Absent fields become an empty object, which the merge below can walk like any other.
      entry.fields = cj.value("fields", Json::object());
      std::string e;
      if (!ValidateFields(*type, entry.fields, e)) {
        err = here + ":" + typeName + ": " + e;
        return false;
      }
      // A component named again (from an included template) gets its fields merged.
      bool merged = false;
      // Fields merge key by key into the first component of that type: {a:1, b:2} with {b:3} gives
      // {a:1, b:3}. Without a template, repeated types stay separate components.
      if (j.contains("template"))
        for (auto& existing : node.components)
          if (existing.type == type) {
            for (auto& [k, v] : entry.fields.items()) existing.fields[k] = v;
            existing.enabled = entry.enabled;
            merged = true;
            break;
          }
      if (!merged) node.components.push_back(std::move(entry));
    }
  }
  // Children are added after those of the included template; they are not matched by name.
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) { err = here + ": \"children\" must be an array"; return false; }
    for (const Json& cj : *it) {
      TemplateNode child;
      if (!ParseNode(cj, child, here, err, depth + 1)) return false;
      node.children.push_back(std::move(child));
    }
  }
  return true;
}

}  // namespace

// With "objects" the root is only a container: of its other keys just the name is read, and an
// empty array gives a valid scene with no objects.
std::shared_ptr<Template> Template::Parse(const Json& j, const std::string& path, std::string& error) {
  auto t = std::make_shared<Template>();
  t->path = path;
  if (j.is_object() && j.contains("objects")) {
    // A scene file: a container of root objects.
    t->root.name = j.value("name", path);
    const Json& objs = j["objects"];
    if (!objs.is_array()) {
      error = path + ": \"objects\" must be an array";
      return nullptr;
    }
    for (const Json& o : objs) {
      TemplateNode n;
      if (!ParseNode(o, n, path, error, 1)) return nullptr;
      t->root.children.push_back(std::move(n));
    }
    return t;
  }
  if (!ParseNode(j, t->root, path, error, 0)) return nullptr;
  return t;
}

std::shared_ptr<Template> AssetTraits<Template>::Load(const fs::path& file, const std::string& logical) {
  auto j = Resources::ReadJson(file, logical);
  if (!j) return nullptr;
  std::string error;
  auto t = Template::Parse(*j, logical, error);
  if (!t) LogError("Content: " + error);
  return t;
}

}  // namespace engine
