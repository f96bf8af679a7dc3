/*
 * Describes how to read, write and copy each built-in field type through void pointers, so that
 * untyped code can handle it. Each Codec's Desc() fills a TypeDesc once, in a function-local
 * static, so containers can keep pointers to the descriptors of their elements. Scalars get plain
 * assignment as their copy function, while arrays, maps and records set their own, which hands the
 * CloneContext on to the values inside. A read that fails returns false and leaves the reason in
 * its error string.
 */
#pragma once
// Codecs of the built-in field types. Included by reflection.h.
#include <cmath>
#include <limits>

namespace engine {

namespace detail {

// Both pointers must point to live objects of exactly type T, as the casts check nothing.
template <class T>
void CopyAssign(void* d, const void* s, CloneContext&) {
  *static_cast<T*>(d) = *static_cast<const T*>(s);
}

// Sets what the scalar codecs share; the caller still has to add read and write. Containers and
// records do not start from it, because plain assignment would bypass the copy functions of their
// elements.
template <class T>
TypeDesc MakeDesc(Kind kind, const char* name) {
  TypeDesc d;
  d.kind = kind;
  d.name = name;
  d.copy = &CopyAssign<T>;
  return d;
}

bool ReadFloats(const Json& j, float* out, int n, const char* const* names, std::string& error);
Json WriteFloats(const float* v, int n);
const char* JsonTypeName(const Json& j);
double ShortestDouble(float f);

// A JSON integer within the range of T into `out`; false (and `out` untouched) when it does not fit.
template <class T>
bool IntegerIn(const Json& j, T& out) {
  // The caller must have checked that j is an integer. The JSON library stores parsed non-negative
  // integers as unsigned, so large ones are compared without passing through a signed type. For
  // uint8_t, 300 is above 255 and fails.
  if (j.is_number_unsigned()) {
    auto u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
    out = static_cast<T>(u);
    return true;
  }
  auto x = j.get<int64_t>();
  // Compared in 64 bits, before the narrowing cast: for int8_t, -129 is below -128 and fails. The
  // x > 0 test keeps negatives out of the unsigned comparison, where -5 would turn into a huge
  // number and be refused.
  if (x < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
      (x > 0 && static_cast<uint64_t>(x) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
    return false;
  out = static_cast<T>(x);
  return true;
}

}  // namespace detail

template <>
struct Codec<bool> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      auto d = detail::MakeDesc<bool>(Kind::Bool, "bool");
      // The integers 0 and 1 also count as bools; 2 or 1.0 is an error and leaves the value
      // unchanged.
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
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      // Up to four bytes the sign picks Int or UInt; anything wider is Int64, signed or not. The
      // exact width survives only in the functions instantiated for T.
      Kind k = sizeof(T) > 4 ? Kind::Int64 : (std::is_unsigned_v<T> ? Kind::UInt : Kind::Int);
      auto d = detail::MakeDesc<T>(k, sizeof(T) > 4 ? "long" : (std::is_unsigned_v<T> ? "uint" : "int"));
      d.read = [](void* v, const Json& j, LoadContext&, std::string& e) {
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
        if (!j.is_number()) { e = std::string("expected a number, got ") + detail::JsonTypeName(j); return false; }
        *static_cast<T*>(v) = j.get<T>();
        return true;
      };
      d.write = [](const void* v) {
        T x = *static_cast<const T*>(v);
        // JSON has no notation for infinity or NaN, so they become null. Testing first also means
        // that ShortestDouble is given finite values only.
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

template <>
struct Codec<std::string> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      auto d = detail::MakeDesc<std::string>(Kind::String, "string");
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
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      TypeDesc d = detail::MakeDesc<E>(Kind::Enum, "enum");
      // Without a defined EnumTraits the table stays empty: values are written as integers, and
      // reading a name fails.
      if constexpr (EnumTraits<E>::defined) {
        d.name = EnumTraits<E>::Name();
        d.enumValues = EnumTraits<E>::Values();
      }
      d.enumGet = [](const void* v) { return static_cast<int64_t>(*static_cast<const E*>(v)); };
      d.enumSet = [](void* v, int64_t x) { *static_cast<E*>(v) = static_cast<E>(x); };
      d.read = [](void* v, const Json& j, LoadContext&, std::string& e) {
        if (j.is_number_integer()) {
          // The range is that of the underlying type, not of the listed names: over uint8_t, 200
          // is accepted even if no name has it, and 256 is refused.
          std::underlying_type_t<E> x{};
          if (!detail::IntegerIn(j, x)) {
            e = "integer " + j.dump() + " out of range of " + DescOf<E>().name;
            return false;
          }
          *static_cast<E*>(v) = static_cast<E>(x);
          return true;
        }
        if (j.is_string()) {
          // The table is fetched through DescOf when the read runs, because the d being filled
          // here is a local that is gone by then.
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
        // When two names share a value, the first in the table is written. A value without a name
        // goes out as an integer, which read accepts too.
        for (auto& [n, val] : DescOf<E>().enumValues)
          if (val == x) return Json(n);
        return Json(x);
      };
      return d;
    }();
    return d;
  }
};

// Treats T as N floats in a row, so a type used with it must begin with those floats, without
// gaps, in the order of the names. N must also match the number of names.
#define ENGINE_FLOAT_VECTOR_CODEC(T, K, N, NAME, ...)                                          \
  template <>                                                                                  \
  struct Codec<T> {                                                                            \
    static const TypeDesc& Desc() {                                                            \
      static const TypeDesc d = [] {                                                           \
        auto d = detail::MakeDesc<T>(K, NAME);                                           \
        d.read = [](void* v, const Json& j, LoadContext&, std::string& e) {                    \
          static const char* const names[] = {__VA_ARGS__};                                    \
          return detail::ReadFloats(j, reinterpret_cast<float*>(v), N, names, e);        \
        };                                                                                     \
        d.write = [](const void* v) {                                                          \
          return detail::WriteFloats(reinterpret_cast<const float*>(v), N);              \
        };                                                                                     \
        return d;                                                                              \
      }();                                                                                     \
      return d;                                                                                \
    }                                                                                          \
  };
ENGINE_FLOAT_VECTOR_CODEC(Vector2, Kind::Vec2, 2, "Vector2", "x", "y")
ENGINE_FLOAT_VECTOR_CODEC(Vector3, Kind::Vec3, 3, "Vector3", "x", "y", "z")
ENGINE_FLOAT_VECTOR_CODEC(Vector4, Kind::Vec4, 4, "Vector4", "x", "y", "z", "w")
ENGINE_FLOAT_VECTOR_CODEC(Color, Kind::Color, 4, "Color", "r", "g", "b", "a")
#undef ENGINE_FLOAT_VECTOR_CODEC

// Quaternions are written as Euler angles in degrees.
template <>
struct Codec<Quaternion> {
  static const TypeDesc& Desc() {
    static const TypeDesc d = [] {
      auto d = detail::MakeDesc<Quaternion>(Kind::Quat, "Quaternion");
      d.read = [](void* v, const Json& j, LoadContext&, std::string& e) {
        static const char* const names[] = {"x", "y", "z"};
        // Read into a local first, so a failed read leaves the quaternion as it was.
        float f[3];
        if (!detail::ReadFloats(j, f, 3, names, e)) return false;
        *static_cast<Quaternion*>(v) = Euler(f[0], f[1], f[2]);
        return true;
      };
      d.write = [](const void* v) {
        Vector3 e = EulerAngles(*static_cast<const Quaternion*>(v));
        return detail::WriteFloats(&e.x, 3);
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
      // This builds the element's descriptor if needed, so its name is ready below: a vector of
      // vectors of int becomes "int[][]".
      d.element = &DescOf<T>();
      d.name = d.element->name + "[]";
      d.size = [](const void* v) { return static_cast<const std::vector<T>*>(v)->size(); };
      d.resize = [](void* v, size_t n) { static_cast<std::vector<T>*>(v)->resize(n); };
      d.at = [](void* v, size_t i) -> void* { return &(*static_cast<std::vector<T>*>(v))[i]; };
      d.read = [](void* v, const Json& j, LoadContext& ctx, std::string& e) {
        if (!j.is_array()) { e = std::string("expected an array, got ") + detail::JsonTypeName(j); return false; }
        auto& vec = *static_cast<std::vector<T>*>(v);
        // Elements go into a temporary that replaces the vector only once all of them have been
        // read, so one bad element leaves the old contents in place. An empty array gives an empty
        // vector.
        std::vector<T> tmp(j.size());
        for (size_t i = 0; i < j.size(); i++) {
          // Each level puts its index in front, so nested arrays report a path such as "[2]: [0]:
          // expected an integer, got ...".
          if (!DescOf<T>().read(&tmp[i], j[i], ctx, e)) { e = "[" + std::to_string(i) + "]: " + e; return false; }
        }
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
        // Sizing comes first because the element copies write into existing objects. Going one by
        // one, instead of assigning the vector, lets ctx reach each element.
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
        // Key and value must both be read before anything is inserted. If a key appears twice, the
        // last value wins.
        auto readEntry = [&](const Json& kj, const Json& vj) {
          K k{};
          V val{};
          if (!DescOf<K>().read(&k, kj, ctx, e) || !DescOf<V>().read(&val, vj, ctx, e)) return false;
          tmp[k] = std::move(val);
          return true;
        };
        if (j.is_array()) {
          for (auto& entry : j)
            if (!entry.is_object() || !entry.contains("key") || !entry.contains("value") ||
                !readEntry(entry["key"], entry["value"])) {
              // A failed key or value read may have put its own message in e, which is more
              // precise and so is kept.
              if (e.empty()) e = "expected {\"key\":..., \"value\":...} entries";
              return false;
            }
        } else if (j.is_object() && std::is_same_v<K, std::string>) {
          // An object such as {"a": 1} is accepted for string keys only, as JSON member names are
          // strings; with other key types it ends in the error below.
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
        // Without this, keys missing from the source would survive. Below, dm[k] inserts a default
        // value for the codec to fill, and the key is copied directly.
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
      d.record = &T::StaticType();
      d.name = d.record->name;
      // Fields are read straight into v, with no temporary at this level. Inside an array or map,
      // the container's own temporary still protects the old contents.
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

}  // namespace engine
