/*
 * Turns table cells into typed values and reports a failure as a DataError built from the caller's
 * description of the cell. For enums the work has two steps: the text is resolved to a 64-bit
 * value, then SetEnum stores it if the enum's base type can hold it.
 */
#include "data/cell_parse.h"

#include "data/data_error.h"
#include "platform/runtime/text.h"

namespace cellparse {

const std::string& Cell(const CSVRow& row, const std::string& column, const std::string& where) {
  auto it = row.find(column);
  if (it == row.end()) throw DataError(where + ": no column \"" + column + "\"");
  return it->second;
}

int32_t WholeNumber(std::string_view text, const std::string& what) {
  auto v = engine::ParseInt(text);
  if (!v) throw DataError(what + ": \"" + std::string(text) + "\" is not a whole number");
  return *v;
}

int64_t EnumMember(const engine::TypeDesc& desc, std::string_view text, bool ignoreCase, const std::string& what) {
  std::string_view t = engine::Trim(text);
  if (ignoreCase) {
    std::string lowered = engine::ToLower(t);
    // Names are tried before numbers, and the first match in the descriptor's order wins.
    for (auto& [name, value] : desc.enumValues)
      if (engine::ToLower(name) == lowered) return value;
  } else {
    for (auto& [name, value] : desc.enumValues)
      if (name == t) return value;
  }
  // A decimal number is taken as the value, also one that names no member: an enum holds any
  // value of its base type.
  if (auto n = engine::ParseInt64(t)) return *n;
  throw DataError(what + ": \"" + std::string(text) + "\" is no member of " + desc.name);
}

void SetEnum(const engine::TypeDesc& desc, void* at, int64_t value, const std::string& what) {
  // The range is tested by writing and reading back: 300 put into an unsigned one-byte enum would
  // come back as 44, so the earlier value is restored before the throw.
  int64_t before = desc.enumGet(at);
  desc.enumSet(at, value);
  if (desc.enumGet(at) == value) return;
  desc.enumSet(at, before);
  throw DataError(what + ": " + std::to_string(value) + " is beyond the range of " + desc.name);
}

}  // namespace cellparse
