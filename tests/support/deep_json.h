#pragma once
// JSON text nested as deep as a damaged or hand-edited file can be, far beyond what any reader of
// outside text accepts.
#include <cstddef>
#include <string>
#include <string_view>

namespace testsupport {

inline constexpr size_t kDeepNesting = 200000;

// `inner` inside `depth` arrays: [[[inner]]].
inline std::string NestedArrays(size_t depth = kDeepNesting, std::string_view inner = "") {
  std::string s(depth, '[');
  s += inner;
  s.append(depth, ']');
  return s;
}

// `inner` inside `depth` objects: {"a":{"a":inner}}.
inline std::string NestedObjects(size_t depth, std::string_view inner = "1") {
  std::string s;
  s.reserve(depth * 6 + inner.size());
  for (size_t i = 0; i < depth; i++) s += "{\"a\":";
  s += inner;
  s.append(depth, '}');
  return s;
}

}  // namespace testsupport
