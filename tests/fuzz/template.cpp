// Template and scene files from outside text: parsing must never crash, and a template that parses
// must instantiate without crashing.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "inkbike_linked_types.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/content.h"
#include "platform/runtime/json_text.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/template.h"
#include "platform/runtime/transform.h"
#include "quiet_log.h"

namespace {

// A component with one field or more of several kinds (references, a list, a vector, a colour,
// text, a number), registered below so that templates under test have a type with all of these to
// fill.
class FuzzHolder : public engine::Component {
  ENGINE_COMPONENT(FuzzHolder)
 public:
  engine::Ref<engine::GameObject> target;
  engine::Ref<engine::Transform> pole;
  std::vector<float> values;
  engine::Vector3 offset{0, 0, 0};
  engine::Color tint;
  std::string label;
  int count = 0;
};
ENGINE_DEFINE_COMPONENT(FuzzHolder, engine::Component, target, pole, values, offset, tint, label, count)

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::QuietLog();
  // The static's initialiser runs on the first input only, so the types are registered once per
  // process and before the first Parse.
  static bool init = [] {
    RegisterLinkedTypes();
    engine::RegisterTypes<FuzzHolder>();
    return true;
  }();
  (void)init;
  engine::Json j = engine::ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size));
  // Text that is not JSON ends here, before any object is made.
  if (j.is_discarded()) return 0;
  std::string err;
  auto t = engine::Template::Parse(j, "fuzz", err);
  // A refused template is a valid outcome, so err is not looked at.
  if (t) {
    engine::GameObject* go = engine::Instantiate(*t);
    // One frame lets the new objects run before they are destroyed and the runtime is reset for
    // the next input.
    engine::Runtime::Get().Step(1.0 / 60);
    engine::DestroyImmediate(go);
    engine::Runtime::Get().Reset();
  }
  return 0;
}
