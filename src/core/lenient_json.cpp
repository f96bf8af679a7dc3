#include "core/lenient_json.h"

#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <utility>

#include "platform/runtime/log.h"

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

// An enum name this version does not know, as a later version may add one: the value is dropped
// (a discarded JSON value), so that its field keeps its default. Warned once per enum and name.
bool UnknownEnumName(const engine::TypeDesc& desc, const Json& j) {
  if (!j.is_string()) return false;
  const std::string& name = j.get_ref<const std::string&>();
  for (const auto& value : desc.enumValues)
    if (value.first == name) return false;
  static std::mutex mutex;
  static std::set<std::pair<std::string, std::string>> warned;
  bool first;
  {
    std::lock_guard lock(mutex);
    first = warned.emplace(desc.name, name).second;
  }
  if (first)
    engine::LogWarning("[LenientJson] a stored record names " + desc.name + " \"" + name +
                       "\", which this version does not know: read as the default (left out of a list or map)");
  return true;
}

}  // namespace

Json LenientJson::Conform(const engine::TypeInfo& info, const Json& j) {
  if (!j.is_object()) return j;
  Json out = Json::object();
  for (auto it = j.begin(); it != j.end(); ++it)
    if (const engine::FieldInfo* f = info.FindField(it.key(), nullptr, nullptr)) {
      Json v = Conform(*f->type, it.value());
      if (!v.is_discarded()) out[it.key()] = std::move(v);
    }
  return out;
}

Json LenientJson::Conform(const engine::TypeDesc& desc, const Json& j) {
  switch (desc.kind) {
    case Kind::Int:
    case Kind::Int64:
    case Kind::UInt:
      if (auto whole = WholeNumber(j)) return *whole;
      return j;
    case Kind::Enum:
      if (UnknownEnumName(desc, j)) return Json(Json::value_t::discarded);
      if (auto whole = WholeNumber(j)) return *whole;
      return j;
    case Kind::Record: return desc.record ? Conform(*desc.record, j) : j;
    case Kind::Array: {
      if (!j.is_array() || !desc.element) return j;
      Json out = Json::array();
      // An element that cannot keep a default of its own (an unknown enum name) is left out.
      for (const Json& e : j)
        if (Json c = Conform(*desc.element, e); !c.is_discarded()) out.push_back(std::move(c));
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
          bool dropped = false;  // likewise an entry whose key or value is an unknown enum name
          auto conform = [&](const char* member, const engine::TypeDesc& type) {
            auto it = e.find(member);
            if (it == e.end()) return;
            Json c = Conform(type, *it);
            if (c.is_discarded()) dropped = true;
            else entry[member] = std::move(c);
          };
          conform("key", *desc.key);
          conform("value", *desc.element);
          if (!dropped) out.push_back(std::move(entry));
        }
        return out;
      }
      if (j.is_object()) {
        Json out = Json::object();
        for (auto it = j.begin(); it != j.end(); ++it)
          if (Json v = Conform(*desc.element, it.value()); !v.is_discarded()) out[it.key()] = std::move(v);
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
