#pragma once
// Templates as parsed: object trees whose components keep their field values as JSON until they
// are instantiated. Included by the code that parses, builds or inspects them; content.h loads and
// instantiates them by path without this.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/runtime/math.h"
#include "platform/runtime/reflection.h"

namespace engine {

// A parsed object tree, ready to be instantiated any number of times.
struct TemplateNode {
  std::string name = "GameObject";
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 scale{1, 1, 1};
  struct ComponentEntry {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    Json fields;
  };
  std::vector<ComponentEntry> components;
  std::vector<TemplateNode> children;
};

class Template {
 public:
  TemplateNode root;
  std::string path;
  // Parses a template; on error returns nullptr and sets `error` (naming the node and field).
  static std::shared_ptr<Template> Parse(const Json& j, const std::string& path, std::string& error);
};

}  // namespace engine
