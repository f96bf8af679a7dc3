#pragma once
// Stored records read leniently, so that a record written by another version of the game still
// loads: members the record does not have are ignored, a whole number written with a zero fraction
// (1600000000.0) fills an integer field, missing members keep their defaults, and an enum name this
// version does not know keeps its field's default (an element of a list or an entry of a map with
// one is left out), with a warning once per name. Only text that is not JSON, or a member of the
// wrong kind that cannot be converted (a text for a number, 2.5 for an integer, a number out of the
// field's range), makes a record unreadable. Content is read strictly, not through this.
#include <string>
#include <string_view>

#include "platform/store/json_utility.h"

class LenientJson {
 public:
  // `j` reshaped for the strict field reader: unknown members and unknown enum names dropped,
  // zero-fraction numbers of integer fields made integers. Anything else is left for the strict
  // reader to accept or refuse.
  static engine::Json Conform(const engine::TypeDesc& desc, const engine::Json& j);
  static engine::Json Conform(const engine::TypeInfo& info, const engine::Json& j);

  // A fresh record; throws engine::JsonError with the reason when the text cannot be read.
  template <engine::Reflected T>
  static T FromJson(std::string_view text) {
    T out{};
    Read(T::StaticType(), &out, text);
    return out;
  }
  template <engine::Reflected T>
  static T FromValue(const engine::Json& j) {
    T out{};
    Read(T::StaticType(), &out, j);
    return out;
  }
  // The same by field table, into a fresh record at `out`; throws engine::JsonError.
  static void Read(const engine::TypeInfo& info, void* out, const engine::Json& j);
  static void Read(const engine::TypeInfo& info, void* out, std::string_view text);
  // The same without exceptions: false (and the reason) leaves `out` unchanged.
  template <engine::Reflected T>
  static bool TryFromJson(std::string_view text, T& out, std::string* error = nullptr) {
    try {
      out = FromJson<T>(text);
      return true;
    } catch (const engine::JsonError& e) {
      if (error) *error = e.what();
      return false;
    }
  }
};
