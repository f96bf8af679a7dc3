/*
 * Turns field tables into reading, writing, copying and checking of objects. The registry maps
 * names to tables under one lock, and field lookups climb from a type to its base, adjusting the
 * object address on the way. ReadFields, WriteFields and CopyFields walk the tables and hand
 * values to the function pointers of each field's TypeDesc, while the Validate pair follows the
 * same shape without a target object. The codecs supply those pointers for bool, string, float
 * vectors and quaternions. Reads may queue work in a LoadContext, which RunDeferred runs once the
 * fields are in.
 */
#include "platform/runtime/reflection.h"

#include <cxxabi.h>

#include <algorithm>
#include <mutex>
#include <nlohmann/json.hpp>

#include "platform/runtime/codecs.h"
#include "platform/runtime/text.h"

namespace engine {

namespace {
struct Registry {
  std::mutex mutex;
  std::unordered_map<std::string, const TypeInfo*> byName;
  std::vector<const TypeInfo*> all;
};
// A function-local static is built on first use, so a type registered during static initialisation
// of another source file still finds a working registry.
Registry& Reg() {
  static Registry r;
  return r;
}

// The demangler allocates its result with malloc, hence the free; a name it cannot demangle comes
// back in its raw form.
std::string Demangle(const std::type_index& t) {
  int status = 0;
  char* s = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
  std::string out = status == 0 && s ? s : t.name();
  std::free(s);
  return out;
}
}  // namespace

// Keeps the pointer, so the TypeInfo must outlive the registry. The full name has to be set before
// it is used as a key below.
void TypeRegistry::Add(const TypeInfo* info) {
  auto& r = Reg();
  std::lock_guard lock(r.mutex);
  auto* mutableInfo = const_cast<TypeInfo*>(info);
  if (info->cppType != typeid(void)) mutableInfo->fullName = Demangle(info->cppType);
  r.all.push_back(info);
  // emplace leaves an existing key alone: when two types share a short name, the first one added
  // keeps it and the second is found by its full name.
  r.byName.emplace(info->name, info);
  r.byName.emplace(info->fullName, info);
}

const TypeInfo* TypeRegistry::Find(const std::string& name) {
  auto& r = Reg();
  std::lock_guard lock(r.mutex);
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

// Returns a copy taken under the lock, so callers can iterate while other types are being added.
std::vector<const TypeInfo*> TypeRegistry::All() {
  auto& r = Reg();
  std::lock_guard lock(r.mutex);
  return r.all;
}

// Own fields are searched before the base's, so a field that reuses an inherited name hides it. A
// null object is allowed for lookups by name alone: toBase is then skipped. When the field is
// absent, owner is left untouched.
const FieldInfo* TypeInfo::FindField(const std::string& field, void* object, void** owner) const {
  for (const FieldInfo& f : fields)
    if (f.name == field) {
      if (owner) *owner = object;
      return &f;
    }
  if (base) return base->FindField(field, object ? toBase(object) : nullptr, owner);
  return nullptr;
}

// Compares table addresses, not names, so it relies on one TypeInfo per type.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

void LoadContext::RunDeferred() {
  // Deferred steps may add more; run until none is left.
  for (size_t i = 0; i < deferred_.size(); i++) {
    // Moved out before the call because a step may call Defer, which can reallocate the vector and
    // would otherwise destroy the function while it runs.
    auto fn = std::move(deferred_[i]);
    fn(*this);
  }
  deferred_.clear();
}

// Applies fields in the order of the JSON and stops at the first failure, leaving the earlier ones
// written. Fields the JSON does not name keep their current value.
bool ReadFields(const TypeInfo& info, void* object, const Json& j, LoadContext& ctx, std::string& error) {
  if (!j.is_object()) {
    error = std::string("expected an object of fields for ") + info.name + ", got " + detail::JsonTypeName(j);
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    void* owner = nullptr;
    const FieldInfo* f = info.FindField(it.key(), object, &owner);
    if (!f) {
      error = "unknown field \"" + it.key() + "\" of " + info.name;
      return false;
    }
    std::string e;
    if (!f->type->read(f->Get(owner), it.value(), ctx, e)) {
      // Each level puts its own field in front, so a nested failure reads as a path from the
      // outermost field to the bad value.
      error = "field \"" + it.key() + "\" of " + info.name + ": " + e;
      return false;
    }
  }
  return true;
}

bool ReadRecord(const TypeInfo& info, void* object, const Json& j, std::string& error) {
  LoadContext ctx;
  if (!ReadFields(info, object, j, ctx, error)) return false;
  // Runs only after the fields were read without error; on failure the queued steps are dropped
  // with the context.
  ctx.RunDeferred();
  return true;
}

// Fields whose type has no writer are left out. Bases come first, so inherited fields precede own
// ones in the output.
Json WriteFields(const TypeInfo& info, const void* object) {
  Json out = Json::object();
  info.ForEachField(const_cast<void*>(object), [&](const FieldInfo& f, void* owner) {
    if (f.type->write) out[f.name] = f.type->write(f.Get(owner));
  });
  return out;
}

// ForEachField tracks a single object, so a walker of its own moves both pointers to the base
// subobject together. Types without a copy function leave the destination field as it was.
void CopyFields(const TypeInfo& info, void* dst, const void* src, CloneContext& ctx) {
  // Walk both objects in step: same type, same layout.
  struct Walker {
    static void Run(const TypeInfo& t, void* d, void* s, CloneContext& c) {
      if (t.base) Run(*t.base, t.toBase(d), t.toBase(s), c);
      for (const FieldInfo& f : t.fields)
        if (f.type->copy) f.type->copy(f.Get(d), f.Get(s), c);
    }
  };
  Walker::Run(info, dst, const_cast<void*>(src), ctx);
}

bool ValidateValue(const TypeDesc& desc, const Json& j, std::string& error) {
  switch (desc.kind) {
    case Kind::Array:
      if (!j.is_array()) { error = std::string("expected an array, got ") + detail::JsonTypeName(j); return false; }
      // Indexes are prefixed on the way out: a bad second item inside the first gives "[0]: [1]:
      // ...".
      for (size_t i = 0; i < j.size(); i++)
        if (!ValidateValue(*desc.element, j[i], error)) { error = "[" + std::to_string(i) + "]: " + error; return false; }
      return true;
    case Kind::Record:
      return ValidateFields(*desc.record, j, error);
    case Kind::ObjectRef:
    case Kind::Asset:
      // Only the form is checked here; whether the text leads to an object or asset is not looked
      // up.
      if (!j.is_string() && !j.is_null()) { error = std::string("expected a reference text, got ") + detail::JsonTypeName(j); return false; }
      return true;
    default: {
      // Value types: a trial read into scratch storage tells exactly what the reader accepts.
      alignas(std::max_align_t) unsigned char scratch[256];
      // A string reader assigns to a live std::string, which zeroed bytes are not, so it gets a
      // real one.
      if (desc.kind == Kind::String) {
        std::string s;
        LoadContext ctx;
        return desc.read(&s, j, ctx, error);
      }
      // Accepted without a look at the content, and kept away from the raw buffer below.
      if (desc.kind == Kind::Map || desc.kind == Kind::Other) return true;
      // Zeroed bytes stand for the value, so a kind that reaches this point must fit in 256 bytes
      // and need no constructor or destructor.
      std::fill(std::begin(scratch), std::end(scratch), 0);
      LoadContext ctx;
      return desc.read(scratch, j, ctx, error);
    }
  }
}

bool ValidateFields(const TypeInfo& info, const Json& j, std::string& error) {
  if (!j.is_object()) {
    error = std::string("expected an object of fields for ") + info.name + ", got " + detail::JsonTypeName(j);
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    // No object exists during validation, so the null pointers make this a lookup by name alone.
    const FieldInfo* f = info.FindField(it.key(), nullptr, nullptr);
    if (!f) {
      error = "unknown field \"" + it.key() + "\" of " + info.name;
      return false;
    }
    std::string e;
    if (!ValidateValue(*f->type, it.value(), e)) {
      error = "field \"" + it.key() + "\" of " + info.name + ": " + e;
      return false;
    }
  }
  return true;
}

// ---- Codecs of the plain built-in types

const TypeDesc& Codec<bool>::Desc() {
  // Built on the first call and kept for the whole run, so other descriptors can hold pointers to
  // it. The same pattern serves the codecs below.
  static const TypeDesc d = [] {
    auto d = detail::MakeDesc<bool>(Kind::Bool, "bool");
    // Besides true and false, the integers 0 and 1 are taken; 2, 1.0 and "true" are errors.
    d.read = [](void* v, const Json& j, LoadContext&, std::string& e) {
      if (j.is_boolean()) *static_cast<bool*>(v) = j.get<bool>();
      else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1))
        *static_cast<bool*>(v) = j.get<int64_t>() == 1;
      else { e = std::string("expected a bool, got ") + detail::JsonTypeName(j); return false; }
      return true;
    };
    d.write = [](const void* v) { return Json(*static_cast<const bool*>(v)); };
    return d;
  }();
  return d;
}

const TypeDesc& Codec<std::string>::Desc() {
  static const TypeDesc d = [] {
    auto d = detail::MakeDesc<std::string>(Kind::String, "string");
    // Null reads as an empty string instead of failing.
    d.read = [](void* v, const Json& j, LoadContext&, std::string& e) {
      if (j.is_string()) *static_cast<std::string*>(v) = j.get<std::string>();
      else if (j.is_null()) static_cast<std::string*>(v)->clear();
      else { e = std::string("expected a string, got ") + detail::JsonTypeName(j); return false; }
      return true;
    };
    d.write = [](const void* v) { return Json(*static_cast<const std::string*>(v)); };
    return d;
  }();
  return d;
}

// Treats T as N floats in a row, so its members must be laid out in the order of the names given.
#define ENGINE_FLOAT_VECTOR_CODEC(T, K, N, NAME, ...)                                \
  const TypeDesc& Codec<T>::Desc() {                                                  \
    static const TypeDesc d = [] {                                                    \
      auto d = detail::MakeDesc<T>(K, NAME);                                          \
      d.read = [](void* v, const Json& j, LoadContext&, std::string& e) {             \
        static const char* const names[] = {__VA_ARGS__};                             \
        return detail::ReadFloats(j, reinterpret_cast<float*>(v), N, names, e);       \
      };                                                                              \
      d.write = [](const void* v) { return detail::WriteFloats(reinterpret_cast<const float*>(v), N); }; \
      return d;                                                                       \
    }();                                                                              \
    return d;                                                                         \
  }
ENGINE_FLOAT_VECTOR_CODEC(Vector2, Kind::Vec2, 2, "Vector2", "x", "y")
ENGINE_FLOAT_VECTOR_CODEC(Vector3, Kind::Vec3, 3, "Vector3", "x", "y", "z")
ENGINE_FLOAT_VECTOR_CODEC(Vector4, Kind::Vec4, 4, "Vector4", "x", "y", "z", "w")
ENGINE_FLOAT_VECTOR_CODEC(Color, Kind::Color, 4, "Color", "r", "g", "b", "a")
#undef ENGINE_FLOAT_VECTOR_CODEC

// Quaternions are written as Euler angles in degrees.
const TypeDesc& Codec<Quaternion>::Desc() {
  static const TypeDesc d = [] {
    auto d = detail::MakeDesc<Quaternion>(Kind::Quat, "Quaternion");
    d.read = [](void* v, const Json& j, LoadContext&, std::string& e) {
      static const char* const names[] = {"x", "y", "z"};
      float f[3];
      if (!detail::ReadFloats(j, f, 3, names, e)) return false;
      *static_cast<Quaternion*>(v) = Euler(f[0], f[1], f[2]);
      return true;
    };
    d.write = [](const void* v) {
      Vector3 e = EulerAngles(*static_cast<const Quaternion*>(v));
      // Passes the address of x as an array of three, which relies on x, y and z being adjacent
      // floats.
      return detail::WriteFloats(&e.x, 3);
    };
    return d;
  }();
  return d;
}

namespace detail {

const char* JsonTypeName(const Json& j) { return j.type_name(); }

// Goes through text to drop the digits a widening cast exposes: if 0.1f formats as "0.1", the
// result is 0.1 and not 0.10000000149011612. Text that does not parse falls back to the cast.
double ShortestDouble(float f) { return ParseDouble(FormatFloat(f)).value_or(static_cast<double>(f)); }

// Takes an array, an object keyed by names or, for colours, a hex text. A first name of "r" with n
// of 4 marks a colour, which tells it from a Vector4. In the array and object forms, a failure
// partway leaves the components already read in out.
bool ReadFloats(const Json& j, float* out, int n, const char* const* names, std::string& error) {
  if (j.is_array()) {
    // Colours may leave out alpha; vectors must be complete.
    bool isColor = n == 4 && std::string(names[0]) == "r";
    if (static_cast<int>(j.size()) != n && !(isColor && j.size() == 3)) {
      error = "expected " + std::to_string(n) + " numbers";
      return false;
    }
    for (size_t i = 0; i < j.size(); i++) {
      if (!j[i].is_number()) { error = "expected numbers"; return false; }
      out[i] = j[i].get<float>();
    }
    // A colour without alpha is opaque.
    if (isColor && j.size() == 3) out[3] = 1;
    return true;
  }
  if (j.is_object()) {
    for (int i = 0; i < n; i++) {
      auto it = j.find(names[i]);
      if (it == j.end()) continue;  // missing components keep their value
      if (!it->is_number()) { error = std::string("expected a number for ") + names[i]; return false; }
      out[i] = it->get<float>();
    }
    return true;
  }
  if (j.is_string() && n == 4 && std::string(names[0]) == "r") {
    // "#RRGGBB" or "#RRGGBBAA"
    std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // The 255 stays as alpha when the text has six digits.
      unsigned v[4] = {0, 0, 0, 255};
      // i steps over digit pairs and i + 1 skips the '#': for "#FF8000" the pairs at 1, 3 and 5
      // give 255, 128 and 0, which become 1, about 0.502 and 0.
      for (size_t i = 0; i + 1 < s.size(); i += 2) {
        auto hex = s.substr(i + 1, 2);
        char* end = nullptr;
        unsigned long x = std::strtoul(hex.c_str(), &end, 16);
        if (!end || *end) { error = "bad colour text \"" + s + "\""; return false; }
        v[i / 2] = static_cast<unsigned>(x);
      }
      // Written after all pairs have parsed, so a bad text leaves out unchanged.
      for (int i = 0; i < 4; i++) out[i] = static_cast<float>(v[i]) / 255.0f;
      return true;
    }
    error = "bad colour text \"" + s + "\"";
    return false;
  }
  error = std::string("expected an array of numbers, got ") + JsonTypeName(j);
  return false;
}

// Gives the full-length array form that ReadFloats accepts, so a colour is written with its alpha.
Json WriteFloats(const float* v, int n) {
  Json a = Json::array();
  for (int i = 0; i < n; i++) a.push_back(v[i]);
  return a;
}

}  // namespace detail

}  // namespace engine
