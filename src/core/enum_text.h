#pragma once
// Enum values as text by their declared names (ENGINE_ENUM), for messages, reports and small parsers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/reflection.h"
#include "platform/runtime/text.h"

// The declared name of `value`, or its number in decimal when no member has that number.
template <class E>
std::string EnumText(E value) {
  const auto number = static_cast<int64_t>(value);
  for (const auto& [name, v] : engine::EnumTraits<E>::Values())
    if (v == number) return name;
  return engine::Str(number);
}

// The member whose declared name is exactly `name` (case-sensitive, no spaces around it).
template <class E>
std::optional<E> EnumFromName(std::string_view name) {
  for (const auto& [n, v] : engine::EnumTraits<E>::Values())
    if (n == name) return static_cast<E>(v);
  return std::nullopt;
}
