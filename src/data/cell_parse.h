#pragma once
// Cell conversions shared by the table importers. All are locale-independent and throw DataError
// with a message that names the cell.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/csv_row.h"
#include "platform/runtime/reflection.h"

namespace cellparse {

// The cell of `column`; throws when the row lacks it. `where` names the row in the message.
const std::string& Cell(const CSVRow& row, const std::string& column, const std::string& where);
// A decimal whole number (spaces around it allowed).
int32_t WholeNumber(std::string_view text, const std::string& what);
// An enum member by name (case compared as asked), or a decimal number taken as the value, whether
// or not a member has it.
int64_t EnumMember(const engine::TypeDesc& desc, std::string_view text, bool ignoreCase, const std::string& what);
// Writes `value` into the enum at `at`; throws when its base type cannot hold it (the enum is left
// as it was).
void SetEnum(const engine::TypeDesc& desc, void* at, int64_t value, const std::string& what);

template <class E>
E EnumMember(std::string_view text, bool ignoreCase, const std::string& what) {
  E e{};
  SetEnum(engine::DescOf<E>(), &e, EnumMember(engine::DescOf<E>(), text, ignoreCase, what), what);
  return e;
}

}  // namespace cellparse
