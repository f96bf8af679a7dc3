#include "core/lenient_json.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

using engine::Json;
using engine::Kind;

namespace {

// A number with no fraction, within the 64-bit range, as a JSON integer; nullopt otherwise.
std::optional<Json> WholeNumber(const Json& j) {
  if (!j.is_number_float()) return std::nullopt;
  double d = j.get<double>();
  if (!std::isfinite(d) || d != std::trunc(d)) return std::nullopt;
  // 2^63 and 2^64 are exact doubles: the bounds below never round.
  if (d >= 0 && d < 18446744073709551616.0) return Json(static_cast<uint64_t>(d));
  if (d < 0 && d >= -9223372036854775808.0) return Json(static_cast<int64_t>(d));
  return std::nullopt;
}

}  // namespace

Json LenientJson::Conform(const engine::TypeInfo& info, const Json& j) {
  if (!j.is_object()) return j;
  Json out = Json::object();
  for (auto it = j.begin(); it != j.end(); ++it)
    if (const engine::FieldInfo* f = info.FindField(it.key(), nullptr, nullptr))
      out[it.key()] = Conform(*f->type, it.value());
  return out;
}

Json LenientJson::Conform(const engine::TypeDesc& desc, const Json& j) {
  switch (desc.kind) {
    case Kind::Int:
    case Kind::Int64:
    case Kind::UInt:
    case Kind::Enum:
      if (auto whole = WholeNumber(j)) return *whole;
      return j;
    case Kind::Record: return desc.record ? Conform(*desc.record, j) : j;
    case Kind::Array: {
      if (!j.is_array() || !desc.element) return j;
      Json out = Json::array();
      for (const Json& e : j) out.push_back(Conform(*desc.element, e));
      return out;
    }
    case Kind::Map: {
      if (!desc.key || !desc.element) return j;
      if (j.is_array()) {
        Json out = Json::array();
        for (const Json& e : j) {
          if (!e.is_object()) {
            out.push_back(e);
            continue;
          }
          Json entry = e;
          if (auto k = e.find("key"); k != e.end()) entry["key"] = Conform(*desc.key, *k);
          if (auto v = e.find("value"); v != e.end()) entry["value"] = Conform(*desc.element, *v);
          out.push_back(std::move(entry));
        }
        return out;
      }
      if (j.is_object()) {
        Json out = Json::object();
        for (auto it = j.begin(); it != j.end(); ++it) out[it.key()] = Conform(*desc.element, it.value());
        return out;
      }
      return j;
    }
    default: return j;
  }
}

void LenientJson::Read(const engine::TypeInfo& info, void* out, const Json& j) {
  std::string error;
  if (!engine::ReadRecord(info, out, Conform(info, j), error))
    throw engine::JsonError(std::string("JSON of ") + info.name + ": " + error);
}

void LenientJson::Read(const engine::TypeInfo& info, void* out, std::string_view text) {
  Read(info, out, engine::detail::Parse(text));
}
