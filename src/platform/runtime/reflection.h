#pragma once
// Field reflection: one table per type, fields in declaration order. It serves templates (fields of
// components by name), data assets, the reflection CSV reader and record JSON alike.
//
//   struct DataSkin { int id; std::string name; TypeSkin type; ENGINE_REFLECT(DataSkin) };
//   ENGINE_DEFINE_RECORD(DataSkin, id, name, type)                 // in one .cpp
//   ENGINE_ENUM(TypeSkin, Skin, Trail)                              // after the enum, in a header
//
// Components use ENGINE_COMPONENT(T) in the class and ENGINE_DEFINE_COMPONENT(T, Base, fields...) in
// the .cpp (see component.h). Definitions are members, so private fields can be listed.
//
// This header is light: JSON is only declared here. The .cpp files that define field tables
// (ENGINE_DEFINE_COMPONENT, ENGINE_DEFINE_RECORD) or read and write values through a type's codec
// include platform/runtime/codecs.h, which has the codecs and the whole JSON library.
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/runtime/macro_map.h"

namespace engine {

using Json = nlohmann::ordered_json;

class GameObject;
class Component;
struct TypeInfo;
class LoadContext;
class CloneContext;

enum class Kind {
  Bool, Int, Int64, UInt, Float, Double, String, Enum, Vec2, Vec3, Vec4, Quat, Color,
  Array, Map, Record, ObjectRef, Asset, Other
};

// Operations on a value of one declared type, at an address.
struct TypeDesc {
  Kind kind = Kind::Other;
  std::string name;                         // "int", "float", "string", the enum's or record's name
  const TypeDesc* element = nullptr;        // Array: element type; Map: value type
  const TypeDesc* key = nullptr;            // Map: key type
  const TypeInfo* record = nullptr;         // Record: its field table
  std::vector<std::pair<std::string, int64_t>> enumValues;  // Enum: names and values
  bool (*read)(void* value, const Json& j, LoadContext& ctx, std::string& error) = nullptr;
  Json (*write)(const void* value) = nullptr;
  void (*copy)(void* dst, const void* src, CloneContext& ctx) = nullptr;
  // Arrays only.
  size_t (*size)(const void* value) = nullptr;
  void (*resize)(void* value, size_t n) = nullptr;
  void* (*at)(void* value, size_t i) = nullptr;
  // Enums only: read or write as the underlying integer.
  int64_t (*enumGet)(const void* value) = nullptr;
  void (*enumSet)(void* value, int64_t v) = nullptr;
};

struct FieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  void* (*address)(void* object) = nullptr;  // object: pointer to the declaring class
  const void* Get(const void* object) const { return address(const_cast<void*>(object)); }
  void* Get(void* object) const { return address(object); }
};

// Per-frame hooks of a component class, as bits of TypeInfo::frameHooks.
enum FrameHook : unsigned {
  kHookUpdate = 1u << 0,
  kHookFixedUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kAllFrameHooks = kHookUpdate | kHookFixedUpdate | kHookLateUpdate,
};

struct TypeInfo {
  std::string name;      // short name, used in templates ("MotoController")
  std::string fullName;  // with namespace when registered with one ("DrawMesh::DrawController")
  const TypeInfo* base = nullptr;
  void* (*toBase)(void* object) = nullptr;
  std::vector<FieldInfo> fields;                    // own fields, declaration order
  std::function<Component*(GameObject&)> addTo;     // components: add one to an object
  std::function<std::shared_ptr<void>()> create;    // records: a new default instance
  std::type_index cppType = typeid(void);
  bool isComponent = false;
  // Components: which per-frame hooks the class overrides (FrameHook bits), so the frame calls only those.
  unsigned frameHooks = kAllFrameHooks;

  // Calls f(field, address of the declaring subobject) for every field, bases first.
  template <class F>
  void ForEachField(void* object, F&& f) const {
    if (base) base->ForEachField(toBase(object), f);
    for (const FieldInfo& fi : fields) f(fi, object);
  }
  // The field by name (own or inherited) and the subobject it lives in; nullptr when absent.
  const FieldInfo* FindField(const std::string& field, void* object, void** owner) const;
  bool IsA(const TypeInfo& other) const;
};

// Types by name: components, records and data assets. A type is added by its first StaticType()
// call; each library lists its types in its Register<Name>Types() (<folder>/types.h), which programs
// and test mains call before content names a type.
class TypeRegistry {
 public:
  static void Add(const TypeInfo* info);
  static const TypeInfo* Find(const std::string& nameOrFullName);
  static std::vector<const TypeInfo*> All();
};

// Adds each type to the registry (a type already added stays as it is).
template <class... T>
void RegisterTypes() {
  (static_cast<void>(T::StaticType()), ...);
}

// ---- Codecs: how each declared type reads, writes and copies. Specialise Codec<T> for new types;
// the codecs of the built-in types, of Ref<T> and of Asset<T> are in codecs.h.

template <class T, class Enable = void>
struct Codec;  // provides: static const TypeDesc& Desc();

template <class T>
const TypeDesc& DescOf() {
  return Codec<T>::Desc();
}

template <class T>
concept Reflected = requires { { T::StaticType() } -> std::same_as<const TypeInfo&>; };

template <class E>
struct EnumTraits {
  static constexpr bool defined = false;
};

// Context of reading fields from content: resolves references inside the tree being built.
class LoadContext {
 public:
  explicit LoadContext(GameObject* root = nullptr, std::string source = "")
      : root_(root), source_(std::move(source)) {}
  GameObject* Root() const { return root_; }
  const std::string& Source() const { return source_; }
  // Deferred work run after the whole tree exists (object references).
  void Defer(std::function<void(LoadContext&)> fn) { deferred_.push_back(std::move(fn)); }
  void RunDeferred();
  // Resolves "A/B" (relative to the root; "" or "." is the root itself) to an object.
  GameObject* FindPath(const std::string& path) const;
  void AddError(std::string e) { errors_.push_back(std::move(e)); }
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  GameObject* root_;
  std::string source_;
  std::vector<std::function<void(LoadContext&)>> deferred_;
  std::vector<std::string> errors_;
};

// Context of copying fields from one object tree to its clone: references inside the source tree
// are redirected to the matching objects of the clone.
class CloneContext {
 public:
  std::unordered_map<const void*, void*> map;  // source object or component -> clone
  template <class T>
  T* Remap(T* p) const {
    if (!p) return nullptr;
    auto it = map.find(static_cast<const void*>(p));
    return it == map.end() ? p : static_cast<T*>(it->second);
  }
};

// Reads fields of `object` (of type `info`) from a JSON object; unknown fields and bad values are
// errors naming the field. Returns false when any field failed.
bool ReadFields(const TypeInfo& info, void* object, const Json& j, LoadContext& ctx, std::string& error);
Json WriteFields(const TypeInfo& info, const void* object);
void CopyFields(const TypeInfo& info, void* dst, const void* src, CloneContext& ctx);
// Checks that JSON has the shape a value of this type needs, without building one.
bool ValidateValue(const TypeDesc& desc, const Json& j, std::string& error);
bool ValidateFields(const TypeInfo& info, const Json& j, std::string& error);
// A whole record read from JSON (its deferred steps run), for callers that know it by its field
// table only; on false `object` may be partly read.
bool ReadRecord(const TypeInfo& info, void* object, const Json& j, std::string& error);

// Plain records from JSON by field name; `out` changes only when the whole record read. (ToJson,
// which gives a JSON value, is in codecs.h.)
template <Reflected T>
bool FromJson(const Json& j, T& out, std::string& error) {
  T tmp{};
  if (!ReadRecord(T::StaticType(), &tmp, j, error)) return false;
  out = std::move(tmp);
  return true;
}

template <class D, class B>
void* UpcastTo(void* o) {
  return static_cast<B*>(static_cast<D*>(o));
}

namespace detail {

template <class T>
void CopyAssign(void* d, const void* s, CloneContext&) {
  *static_cast<T*>(d) = *static_cast<const T*>(s);
}

// A descriptor that copies by assignment; the codec adds how it reads and writes.
template <class T>
TypeDesc MakeDesc(Kind kind, const char* name) {
  TypeDesc d;
  d.kind = kind;
  d.name = name;
  d.copy = &CopyAssign<T>;
  return d;
}

}  // namespace detail

}  // namespace engine

// Inside a record's body: declares its field table (defined with ENGINE_DEFINE_RECORD, codecs.h).
#define ENGINE_REFLECT(T) \
 public:                  \
  static const ::engine::TypeInfo& StaticType();

#define ENGINE_ENUM_ENTRY(E, v) {#v, static_cast<int64_t>(E::v)},
// After an enum's definition, at global scope: names for its values (read and written by name).
#define ENGINE_ENUM(E, ...)                                                             \
  template <>                                                                           \
  struct engine::EnumTraits<E> {                                                        \
    static constexpr bool defined = true;                                               \
    static const std::vector<std::pair<std::string, int64_t>>& Values() {               \
      static const std::vector<std::pair<std::string, int64_t>> v = {                   \
          ENGINE_MAP(ENGINE_ENUM_ENTRY, E, __VA_ARGS__)};                               \
      return v;                                                                         \
    }                                                                                   \
    static const char* Name() { return #E; }                                            \
  };
