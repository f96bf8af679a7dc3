#pragma once
// Plain reflected records <-> JSON text: members named after the fields, in declaration order,
// nested records as objects, lists as arrays. Compact unless pretty printing is asked for.
//
// Errors are thrown, never half-applied: FromJson builds a fresh record and returns it only when the
// whole text read; a text that is not JSON, has unknown fields or values of the wrong type throws
// JsonError. ToJson throws JsonError for a text field that is not valid UTF-8, which JSON cannot hold.
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/runtime/reflection.h"

namespace engine {

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {
std::string Dump(const Json& j, bool pretty);        // throws JsonError
Json Parse(std::string_view text);                   // throws JsonError
// A record (of type `info`) as JSON text and back: what the templates below do, by field table.
std::string DumpRecord(const TypeInfo& info, const void* record, bool pretty);  // throws JsonError
void ParseRecord(std::string_view text, const TypeInfo& info, void* record);    // throws JsonError
}  // namespace detail

class JsonUtility {
 public:
  template <Reflected T>
  static std::string ToJson(const T& value, bool prettyPrint = false) {
    return detail::DumpRecord(T::StaticType(), &value, prettyPrint);
  }

  template <Reflected T>
  static T FromJson(std::string_view text) {
    T out{};
    detail::ParseRecord(text, T::StaticType(), &out);
    return out;
  }

  // The same without exceptions: false (and the reason) leaves `out` unchanged.
  template <Reflected T>
  static bool TryFromJson(std::string_view text, T& out, std::string* error = nullptr) {
    try {
      out = FromJson<T>(text);
      return true;
    } catch (const JsonError& e) {
      if (error) *error = e.what();
      return false;
    }
  }
};

}  // namespace engine
