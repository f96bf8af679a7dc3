/*
 * Turns records into JSON text and back through their field tables, with failures to write or
 * parse reported as JsonError.
 */
#include "platform/store/json_utility.h"

#include <nlohmann/json.hpp>

#include "platform/runtime/json_text.h"

namespace engine::detail {

std::string Dump(const Json& j, bool pretty) {
  try {
    // An indent of -1 gives one line; dump throws on strings that are not valid UTF-8.
    return j.dump(pretty ? 4 : -1);
  } catch (const Json::exception& e) {
    throw JsonError(std::string("cannot write JSON: ") + e.what());
  }
}

Json Parse(std::string_view text) {
  Json j = ParseJsonText(text);
  // Bad text comes back as a discarded value, which must not reach ReadRecord.
  if (j.is_discarded()) throw JsonError("not valid JSON");
  return j;
}

std::string DumpRecord(const TypeInfo& info, const void* record, bool pretty) {
  return Dump(WriteFields(info, record), pretty);
}

void ParseRecord(std::string_view text, const TypeInfo& info, void* record) {
  std::string error;
  if (!ReadRecord(info, record, Parse(text), error)) throw JsonError(std::string("JSON of ") + info.name + ": " + error);
}

}  // namespace engine::detail
