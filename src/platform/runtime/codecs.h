/*
 * Describes field types by TypeDesc tables whose functions read a value from JSON, write it back
 * and copy it into a clone, and builds the field tables that list a class's members with those
 * descriptors. The templates here make each descriptor once, in a function-local static, and
 * container codecs call their element's descriptor, so types nest. References are only noted while
 * reading and are resolved later by the LoadContext, once the tree exists. The first StaticType()
 * call builds a class's table and registers it. A component's table also records its overridden
 * frame hooks, told apart by the class in the type of &T::Update and its siblings.
 */
#pragma once
// Codecs (how each field type reads, writes and copies) and the macros that define field tables.
// Included by the .cpp files that define components, records and data assets, or that read and
// write values through codecs; headers include reflection.h, which only declares JSON.
//
//   ENGINE_DEFINE_RECORD(DataSkin, id, name, type)              // a record's fields, in its .cpp
//   ENGINE_DEFINE_COMPONENT(DrawLine, Component, lineTemplate)  // a component's fields (base first)
#include <cmath>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/runtime/content.h"
#include "platform/runtime/math.h"
#include "platform/runtime/object.h"
#include "platform/runtime/reflection.h"

namespace engine {

namespace detail {
bool ReadFloats(const Json& j, float* out, int n, const char* const* names, std::string& error);
Json WriteFloats(const float* v, int n);
const char* JsonTypeName(const Json& j);
double ShortestDouble(float f);

// A JSON integer within the range of T into `out`; false (and `out` untouched) when it does not fit.
template <class T>
bool IntegerIn(const Json& j, T& out) {
  // Parsed non-negative integers are held as unsigned, so values above the int64_t maximum are
  // compared here without passing through a signed type. For uint8_t, 300 fails against 255 and
  // 255 passes.
  if (j.is_number_unsigned()) {
    auto u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(u);
    return true;
  }
  // Signed storage holds negatives, and also positive values made from signed C++ integers, so
  // both bounds are tested. With an unsigned T the minimum is 0 and -1 is refused. The upper test
  // is done in unsigned arithmetic, and only for positive x, because the uint64_t maximum would
  // become -1 as an int64_t.
  auto x = j.get<int64_t>();
  if (x < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
      (x > 0 && static_cast<uint64_t>(x) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
    return false;
  out = static_cast<T>(x);
  return true;
}
}  // namespace detail

// ---- Codecs of the built-in types (the plain ones are defined in reflection.cpp).

template <>
struct Codec<bool> {
  static const TypeDesc& Desc();
};
template <>
struct Codec<std::string> {
  static const TypeDesc& Desc();
};
// Vectors and colours: an array of numbers or an object of named members ("x", "y", ...; colours
// "r", "g", "b", "a" or "#RRGGBB[AA]"); quaternions are written as Euler angles in degrees.
template <>
struct Codec<Vector2> {
  static const TypeDesc& Desc();
};
template <>
struct Codec<Vector3> {
  static const TypeDesc& Desc();
};
template <>
struct Codec<Vector4> {
  static const TypeDesc& Desc();
};
template <>
struct Codec<Color> {
  static const TypeDesc& Desc();
};
template <>
struct Codec<Quaternion> {
  static const TypeDesc& Desc();
};

// One codec for the integer types; bool also counts as integral in C++ but has its own descriptor
// above.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      // The kind tells only the family: int8_t and int32_t are both Int, uint16_t is UInt, and
      // eight-byte types are Int64 whether signed or not. The range check in read works on T
      // itself, so it stays exact for each width.
      Kind k = sizeof(T) > 4 ? Kind::Int64 : (std::is_unsigned_v<T> ? Kind::UInt : Kind::Int);
      auto d = detail::MakeDesc<T>(k, sizeof(T) > 4 ? "long" : (std::is_unsigned_v<T> ? "uint" : "int"));
      d.read = [](void* v, const Json& j, LoadContext&, std::string& e) {
        // True for signed and unsigned storage but not for floating point, so 3.0 is refused
        // although its value is whole.
        if (j.is_number_integer()) {
          if (detail::IntegerIn(j, *static_cast<T*>(v))) return true;
          e = "integer out of range";
          return false;
        }
        e = std::string("expected an integer, got ") + detail::JsonTypeName(j);
        return false;
      };
      d.write = [](const void* v) { return Json(*static_cast<const T*>(v)); };
      return d;
    }();
    return d;
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      auto d = detail::MakeDesc<T>(sizeof(T) == 4 ? Kind::Float : Kind::Double,
                                         sizeof(T) == 4 ? "float" : "double");
      d.read = [](void* v, const Json& j, LoadContext&, std::string& e) {
        // Whole numbers pass as well, so 2 loads into a float field as 2.0.
        if (!j.is_number()) { e = std::string("expected a number, got ") + detail::JsonTypeName(j); return false; }
        *static_cast<T*>(v) = j.get<T>();
        return true;
      };
      d.write = [](const void* v) {
        T x = *static_cast<const T*>(v);
        // JSON has no NaN or infinity, so they become null. Read takes numbers only and does not
        // accept that null again.
        if (!std::isfinite(x)) return Json(nullptr);
        // Through the shortest text, so 0.1f is written as 0.1 (and reads back as the same float).
        if constexpr (sizeof(T) == 4) return Json(detail::ShortestDouble(x));
        return Json(x);
      };
      return d;
    }();
    return d;
  }
};

// Enums load from a name or a number and are written by name where one is known.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc d = detail::MakeDesc<E>(Kind::Enum, "enum");
      // Without EnumTraits the descriptor keeps the plain name "enum" and gets no list of values
      // here, which leaves numbers as the form to read and write.
      if constexpr (EnumTraits<E>::defined) {
        d.name = EnumTraits<E>::Name();
        d.enumValues = EnumTraits<E>::Values();
      }
      d.enumGet = [](const void* v) { return static_cast<int64_t>(*static_cast<const E*>(v)); };
      d.enumSet = [](void* v, int64_t x) { *static_cast<E*>(v) = static_cast<E>(x); };
      d.read = [](void* v, const Json& j, LoadContext&, std::string& e) {
        if (j.is_number_integer()) {
          // The number is checked against the underlying type, not against the named values: with
          // a uint8_t enum, 200 loads even if no name stands for it, while 256 is an error.
          std::underlying_type_t<E> x{};
          if (!detail::IntegerIn(j, x)) {
            e = "integer " + j.dump() + " out of range of " + DescOf<E>().name;
            return false;
          }
          *static_cast<E*>(v) = static_cast<E>(x);
          return true;
        }
        if (j.is_string()) {
          // The lambda captures nothing, so it reaches the names through DescOf<E>(); the static
          // descriptor is complete by the time a read runs. Names must match exactly, including
          // case.
          for (auto& [n, x] : DescOf<E>().enumValues)
            if (n == j.get<std::string>()) { *static_cast<E*>(v) = static_cast<E>(x); return true; }
          e = "unknown value \"" + j.get<std::string>() + "\" of " + DescOf<E>().name;
          return false;
        }
        e = std::string("expected an enum name or integer, got ") + detail::JsonTypeName(j);
        return false;
      };
      d.write = [](const void* v) {
        auto x = static_cast<int64_t>(*static_cast<const E*>(v));
        // When two names share a value the first in the list is written. A value without a name
        // goes out as its number, which read accepts, so it is not lost.
        for (auto& [n, val] : DescOf<E>().enumValues)
          if (val == x) return Json(n);
        return Json(x);
      };
      return d;
    }();
    return d;
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc d;
      d.kind = Kind::Array;
      // The address is kept, so an element descriptor has to live as long as this one; the static
      // locals used for descriptors here do.
      d.element = &DescOf<T>();
      d.name = d.element->name + "[]";
      d.size = [](const void* v) { return static_cast<const std::vector<T>*>(v)->size(); };
      d.resize = [](void* v, size_t n) { static_cast<std::vector<T>*>(v)->resize(n); };
      // The index must be below the current size, since operator[] does not check it. The address
      // holds only until the vector next reallocates.
      d.at = [](void* v, size_t i) -> void* { return &(*static_cast<std::vector<T>*>(v))[i]; };
      d.read = [](void* v, const Json& j, LoadContext& ctx, std::string& e) {
        if (!j.is_array()) { e = std::string("expected an array, got ") + detail::JsonTypeName(j); return false; }
        auto& vec = *static_cast<std::vector<T>*>(v);
        // Elements are read into a temporary, so a bad entry leaves the field with its old
        // contents. Each level puts its index in front of the message: a text in the first item of
        // the third row gives "[2]: [0]: expected ...".
        std::vector<T> tmp(j.size());
        for (size_t i = 0; i < j.size(); i++) {
          if (!DescOf<T>().read(&tmp[i], j[i], ctx, e)) { e = "[" + std::to_string(i) + "]: " + e; return false; }
        }
        // This must stay a move. It hands over the temporary's buffer, so the elements keep their
        // addresses, and a Ref element's deferred lookup has already captured a pointer to its
        // element.
        vec = std::move(tmp);
        return true;
      };
      d.write = [](const void* v) {
        Json a = Json::array();
        for (const T& x : *static_cast<const std::vector<T>*>(v)) a.push_back(DescOf<T>().write(&x));
        return a;
      };
      d.copy = [](void* dst, const void* src, CloneContext& ctx) {
        auto& dv = *static_cast<std::vector<T>*>(dst);
        auto& sv = *static_cast<const std::vector<T>*>(src);
        // The sizes are matched first, then each element goes through its own codec. Plain vector
        // assignment would leave Ref elements pointing at the original's objects instead of the
        // clone's.
        dv.resize(sv.size());
        for (size_t i = 0; i < sv.size(); i++) DescOf<T>().copy(&dv[i], &sv[i], ctx);
      };
      return d;
    }();
    return d;
  }
};

// Maps are written as an array of {"key": k, "value": v} entries in key order.
template <class K, class V>
struct Codec<std::map<K, V>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc d;
      d.kind = Kind::Map;
      d.key = &DescOf<K>();
      d.element = &DescOf<V>();
      d.name = "map<" + d.key->name + "," + d.element->name + ">";
      d.read = [](void* v, const Json& j, LoadContext& ctx, std::string& e) {
        std::map<K, V> tmp;
        // Reads one key and value and stores the pair only if both succeed. The map under
        // construction is local, so a failure midway leaves the field untouched.
        auto readEntry = [&](const Json& kj, const Json& vj) {
          K k{};
          V val{};
          if (!DescOf<K>().read(&k, kj, ctx, e) || !DescOf<V>().read(&val, vj, ctx, e)) return false;
          // A repeated key replaces the earlier entry: 1 -> "a" followed by 1 -> "b" leaves "b".
          tmp[k] = std::move(val);
          return true;
        };
        if (j.is_array()) {
          for (auto& entry : j)
            if (!entry.is_object() || !entry.contains("key") || !entry.contains("value") ||
                !readEntry(entry["key"], entry["value"])) {
              // A message from a failed key or value read is kept; this general text is for
              // entries of the wrong shape.
              if (e.empty()) e = "expected {\"key\":..., \"value\":...} entries";
              return false;
            }
        } else if (j.is_object() && std::is_same_v<K, std::string>) {
          // Maps with string keys may also be given as a plain object such as {"a": 1, "b": 2}.
          // This is an input form only, as write produces the entry array for them too.
          for (auto& [k, val] : j.items())
            if (!readEntry(Json(k), val)) return false;
        } else {
          e = "expected a map";
          return false;
        }
        *static_cast<std::map<K, V>*>(v) = std::move(tmp);
        return true;
      };
      d.write = [](const void* v) {
        Json a = Json::array();
        for (auto& [k, val] : *static_cast<const std::map<K, V>*>(v))
          a.push_back(Json{{"key", DescOf<K>().write(&k)}, {"value", DescOf<V>().write(&val)}});
        return a;
      };
      d.copy = [](void* dst, const void* src, CloneContext& ctx) {
        auto& dm = *static_cast<std::map<K, V>*>(dst);
        // Clearing first removes keys the source does not have. Then dm[k] creates each value and
        // its codec fills it, which remaps references held in values; keys are copied as they are.
        dm.clear();
        for (auto& [k, val] : *static_cast<const std::map<K, V>*>(src)) DescOf<V>().copy(&dm[k], &val, ctx);
      };
      return d;
    }();
    return d;
  }
};

// Nested records: a JSON object of their fields.
template <Reflected T>
struct Codec<T, std::enable_if_t<!std::is_base_of_v<Component, T>>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc d;
      d.kind = Kind::Record;
      // Asking for StaticType() here also builds and registers the nested record's table, if that
      // has not happened yet.
      d.record = &T::StaticType();
      d.name = d.record->name;
      // The caller's context is passed on, so references inside a nested record resolve in the
      // same object tree as those of the component around it.
      d.read = [](void* v, const Json& j, LoadContext& ctx, std::string& e) {
        return ReadFields(T::StaticType(), v, j, ctx, e);
      };
      d.write = [](const void* v) { return WriteFields(T::StaticType(), v); };
      d.copy = [](void* dst, const void* src, CloneContext& ctx) { CopyFields(T::StaticType(), dst, src, ctx); };
      return d;
    }();
    return d;
  }
};

// References to objects and components as fields: read from a path inside the template's tree,
// "Flag/Pole" or "Flag/Pole:BoxCollider2D" ("" or "." is the root; null leaves it empty).
template <class T>
struct Codec<Ref<T>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc d;
      d.kind = Kind::ObjectRef;
      d.name = "Ref";
      d.read = [](void* v, const Json& j, LoadContext& ctx, std::string& e) {
        auto* ref = static_cast<Ref<T>*>(v);
        // Null is settled at once; a path has to wait for the tree.
        if (j.is_null()) { *ref = nullptr; return true; }
        if (!j.is_string()) { e = "expected a reference path"; return false; }
        std::string path = j.get<std::string>();
        // The lookup is put off until RunDeferred, when the whole tree has been built, so a path
        // may name an object that comes later in the file. The captured `ref` is the field's own
        // address, which must remain valid until then.
        ctx.Defer([ref, path](LoadContext& c) {
          std::string objPath = path, comp;
          // The last colon splits the path: "Flag/Pole:BoxCollider2D" gives object "Flag/Pole" and
          // component "BoxCollider2D". With no colon, `comp` stays empty and the first component
          // convertible to T is taken.
          if (auto colon = path.rfind(':'); colon != std::string::npos) {
            objPath = path.substr(0, colon);
            comp = path.substr(colon + 1);
          }
          GameObject* go = c.FindPath(objPath);
          if (!go) { c.AddError("reference \"" + path + "\" names no object of the tree"); return; }
          if constexpr (std::is_same_v<T, GameObject>) {
            ref->Set(go);
          } else {
            T* found = nullptr;
            for (auto& cp : go->components()) {
              auto* t = dynamic_cast<T*>(cp.get());
              // The cast accepts subclasses of T, while a given name must equal the component's
              // own type name, so the name can pick one of several components that all convert to
              // T.
              if (t && (comp.empty() || cp->Type().name == comp || cp->Type().fullName == comp)) {
                found = t;
                break;
              }
            }
            // The reference is then set to null. The failure goes into the context's error list
            // because the read itself has already returned true.
            if (!found) c.AddError("reference \"" + path + "\" names no matching component");
            ref->Set(found);
          }
        });
        return true;
      };
      // References are written as null, so the path they were read from does not survive a round
      // trip.
      d.write = [](const void*) { return Json(nullptr); };
      d.copy = [](void* dst, const void* src, CloneContext& ctx) {
        // Get() gives null for a destroyed target, so the copy never starts out with a dangling
        // pointer. Remap is what turns a target inside the original tree into its counterpart in
        // the clone.
        auto* s = static_cast<const Ref<T>*>(src);
        static_cast<Ref<T>*>(dst)->Set(ctx.Remap(s->Get()));
      };
      return d;
    }();
    return d;
  }
};

// Assets as fields: "asset:<content path>", loaded when read (null leaves it empty).
template <class T>
struct Codec<Asset<T>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc d;
      d.kind = Kind::Asset;
      d.name = "Asset";
      d.read = [](void* v, const Json& j, LoadContext&, std::string& e) {
        auto* a = static_cast<Asset<T>*>(v);
        if (j.is_null()) { *a = {}; return true; }
        if (!j.is_string()) { e = "expected \"asset:<path>\""; return false; }
        std::string s = j.get<std::string>();
        // The prefix is optional: "asset:Items/Flag" and "Items/Flag" both load "Items/Flag". The
        // 6 is the length of "asset:".
        if (s.rfind("asset:", 0) == 0) s = s.substr(6);
        // The path is stored before loading, so after a failed load the field holds the path with
        // a null pointer, and write still gives the path back.
        a->path = s;
        a->ptr = Resources::Load<T>(s);
        if (!a->ptr) { e = "missing asset \"" + s + "\""; return false; }
        return true;
      };
      d.write = [](const void* v) {
        auto* a = static_cast<const Asset<T>*>(v);
        return a->path.empty() ? Json(nullptr) : Json("asset:" + a->path);
      };
      // Path and pointer are assigned directly, with no new load. Assets lie outside the cloned
      // tree, so the context has nothing to remap.
      d.copy = [](void* dst, const void* src, CloneContext&) {
        *static_cast<Asset<T>*>(dst) = *static_cast<const Asset<T>*>(src);
      };
      return d;
    }();
    return d;
  }
};

// Plain records -> JSON by field name in declaration order (FromJson is in reflection.h).
template <Reflected T>
Json ToJson(const T& value) {
  return WriteFields(T::StaticType(), &value);
}

// ---- Building field tables.

template <class C, class M, M C::*Ptr>
void* FieldAddress(void* object) {
  // The object must really be a C: a cast from void* makes no adjustment for base classes. Base
  // fields are therefore reached by going through the table's toBase first.
  return &(static_cast<C*>(object)->*Ptr);
}

// The member pointer is a template argument, so every field gets its own plain accessor function
// and the table stores no offset.
template <class C, class M, M C::*Ptr>
FieldInfo MakeField(const char* name) {
  return FieldInfo{name, &DescOf<M>(), &FieldAddress<C, M, Ptr>};
}

namespace detail {

// The field table of class T, made and registered at its first use; `fill` adds what the kind of
// type (record or component) has.
template <class T, class Fill>
const TypeInfo* NewTypeInfo(const char* name, Fill fill) {
  // Never deleted: the registry and the static pointer inside StaticType() both refer to it until
  // the process ends.
  auto* i = new TypeInfo();
  i->name = name;
  i->fullName = name;
  i->cppType = typeid(T);
  // Runs before Add, so the registry receives a finished table.
  fill(*i);
  TypeRegistry::Add(i);
  return i;
}

// How a record of this class is made by type; none for abstract classes.
template <class T>
std::function<std::shared_ptr<void>()> RecordCreator() {
  // The shared_ptr<void> still destroys the object as a T, because the deleter is fixed by
  // make_shared<T>. Classes without a default constructor get no creator, like abstract ones.
  if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T>)
    return nullptr;
  else
    return [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
}
template <class T, class Base>
void SetRecordBase(TypeInfo& i) {
  // A Base of void marks a record without a base, and its table then gets no base link.
  if constexpr (!std::is_void_v<Base>) {
    i.base = &Base::StaticType();
    i.toBase = &UpcastTo<T, Base>;
  }
}

// How a template adds a component of this class; none for abstract classes.
template <class T>
std::function<Component*(GameObject&)> ComponentAdder() {
  // An empty function means the type cannot be added from content: template parsing refuses such a
  // component, and cloning skips it with a warning.
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
    return [](GameObject& go) -> Component* { return go.AddComponent<T>(); };
  else
    return nullptr;
}

}  // namespace detail

}  // namespace engine

// Makes one table entry, so id in DataSkin becomes the name "id" with the address of DataSkin::id.
// The type is taken from the member, so the entry follows when the declaration changes. It expands
// inside StaticType(), a member of the class, which is why private fields can be listed. The
// trailing comma separates entries and is allowed after the last.
#define ENGINE_FIELD_ENTRY(C, m) \
  ::engine::MakeField<C, std::remove_reference_t<decltype(std::declval<C&>().m)>, &C::m>(#m),

// In one .cpp: defines the field table of a record (public or private fields), at namespace scope in
// the record's namespace. The derived form puts the base record's fields first.
#define ENGINE_DEFINE_DERIVED_RECORD(T, Base, ...)                                                       \
  const ::engine::TypeInfo& T::StaticType() {                                                           \
    static const ::engine::TypeInfo* info = ::engine::detail::NewTypeInfo<T>(#T, [](::engine::TypeInfo& i) { \
      ::engine::detail::SetRecordBase<T, Base>(i);                                                      \
      i.fields = {__VA_OPT__(ENGINE_MAP(ENGINE_FIELD_ENTRY, T, __VA_ARGS__))};                          \
      i.create = ::engine::detail::RecordCreator<T>();                                                  \
    });                                                                                                 \
    return *info;                                                                                       \
  }
// __VA_OPT__ drops the comma when no fields are given, so a record without fields is valid too.
#define ENGINE_DEFINE_RECORD(T, ...) ENGINE_DEFINE_DERIVED_RECORD(T, void __VA_OPT__(, ) __VA_ARGS__)

// In one .cpp, in the component's namespace: its field table (fields of Base come first).
#define ENGINE_DEFINE_COMPONENT(T, Base, ...)                                                            \
  const ::engine::TypeInfo& T::StaticType() {                                                           \
    static const ::engine::TypeInfo* info = ::engine::detail::NewTypeInfo<T>(#T, [](::engine::TypeInfo& i) { \
      i.isComponent = true;                                                                             \
      i.base = &Base::StaticType();                                                                     \
      i.toBase = &::engine::UpcastTo<T, Base>;                                                          \
      i.fields = {__VA_OPT__(ENGINE_MAP(ENGINE_FIELD_ENTRY, T, __VA_ARGS__))};                          \
      i.frameHooks =                                                                                    \
          (std::is_same_v<decltype(&T::Update), void (::engine::Component::*)()> ? 0u                   \
                                                                                 : ::engine::kHookUpdate) | \
          (std::is_same_v<decltype(&T::FixedUpdate), void (::engine::Component::*)()>                   \
               ? 0u                                                                                     \
               : ::engine::kHookFixedUpdate) |                                                          \
          (std::is_same_v<decltype(&T::LateUpdate), void (::engine::Component::*)()>                    \
               ? 0u                                                                                     \
               : ::engine::kHookLateUpdate);                                                            \
      i.addTo = ::engine::detail::ComponentAdder<T>();                                                  \
    });                                                                                                 \
    return *info;                                                                                       \
  }
