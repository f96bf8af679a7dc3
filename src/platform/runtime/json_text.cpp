#include "platform/runtime/json_text.h"

#include <nlohmann/json.hpp>

namespace engine {

Json ParseJsonText(std::string_view text) {
  // The parser is not recursive; the callback sees each container open with the number of
  // containers around it, and drops what is too deep (what it drops is not kept either).
  bool tooDeep = false;
  auto bound = [&tooDeep](int depth, Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth) {
      tooDeep = true;
      return false;
    }
    return true;
  };
  Json j = Json::parse(text.begin(), text.end(), bound, /*allow_exceptions=*/false);
  if (tooDeep) return Json(Json::value_t::discarded);
  return j;
}

}  // namespace engine
