#include "platform/store/json_utility.h"

namespace engine::detail {

std::string Dump(const Json& j, bool pretty) {
  try {
    return j.dump(pretty ? 4 : -1);
  } catch (const Json::exception& e) {
    throw JsonError(std::string("cannot write JSON: ") + e.what());
  }
}

Json Parse(std::string_view text) {
  Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) throw JsonError("not valid JSON");
  return j;
}

}  // namespace engine::detail
