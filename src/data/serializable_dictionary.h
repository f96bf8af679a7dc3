#pragma once
// A dictionary that a record serialiser can store: before a save its pairs are copied into two
// parallel lists, after a load the lists are copied back.
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/runtime/reflection.h"

template <class K, class V>
class SerializableDictionary : public std::map<K, V> {
 public:
  std::vector<K> keys;
  std::vector<V> values;

  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    for (auto& [k, v] : *this) {
      keys.push_back(k);
      values.push_back(v);
    }
  }
  // Pairs up to the shorter list; a repeated key keeps its later value.
  void OnAfterDeserialize() {
    this->clear();
    size_t n = keys.size() < values.size() ? keys.size() : values.size();
    for (size_t i = 0; i < n; i++) (*this)[keys[i]] = values[i];
  }

 protected:
  // The field table of a closing class D: keys, then values. The record serialiser acts as the
  // hooks do: it writes the lists the save hook would make from the pairs, and after reading a list
  // it runs the load hook, so a dictionary stored alone or as a record's field keeps its pairs.
  template <class D>
  static const engine::TypeInfo& MakeType(const char* name) {
    static const engine::TypeInfo* info = [name] {
      auto* i = new engine::TypeInfo();
      i->name = name;
      i->fullName = name;
      i->cppType = typeid(D);
      i->fields = {engine::FieldInfo{"keys", &ListDesc<true>(), &Self<D>},
                   engine::FieldInfo{"values", &ListDesc<false>(), &Self<D>}};
      i->create = [] { return std::static_pointer_cast<void>(std::make_shared<D>()); };
      engine::TypeRegistry::Add(i);
      return i;
    }();
    return *info;
  }

 private:
  // Both fields address the whole dictionary: their codecs reach its pairs and its lists.
  template <class D>
  static void* Self(void* o) {
    return static_cast<SerializableDictionary*>(static_cast<D*>(o));
  }
  template <bool Keys>
  static auto& ListOf(SerializableDictionary* dict) {
    if constexpr (Keys) return dict->keys;
    else return dict->values;
  }
  template <bool Keys>
  static const engine::TypeDesc& ListDesc() {
    using E = std::conditional_t<Keys, K, V>;
    static const engine::TypeDesc d = [] {
      const engine::TypeDesc& list = engine::DescOf<std::vector<E>>();
      engine::TypeDesc t;
      t.kind = engine::Kind::Other;  // not a plain list: the table readers leave it alone
      t.name = list.name;
      t.element = list.element;
      t.read = [](void* v, const engine::Json& j, engine::LoadContext& ctx, std::string& e) {
        auto* dict = static_cast<SerializableDictionary*>(v);
        if (!engine::DescOf<std::vector<E>>().read(&ListOf<Keys>(dict), j, ctx, e)) return false;
        dict->OnAfterDeserialize();
        return true;
      };
      t.write = [](const void* v) {
        // The list the save hook would make, built apart: the dictionary written may be const.
        std::vector<E> list;
        for (auto& [k, val] : *static_cast<const SerializableDictionary*>(v)) {
          if constexpr (Keys) list.push_back(k);
          else list.push_back(val);
        }
        return engine::DescOf<std::vector<E>>().write(&list);
      };
      // Copying the keys field copies the whole dictionary; the values field has nothing left to do.
      t.copy = [](void* dst, const void* src, engine::CloneContext&) {
        if constexpr (Keys)
          *static_cast<SerializableDictionary*>(dst) = *static_cast<const SerializableDictionary*>(src);
      };
      return t;
    }();
    return d;
  }
};

class StringIntDictionary : public SerializableDictionary<std::string, int32_t> {
 public:
  static const engine::TypeInfo& StaticType();
};

class StringStringDictionary : public SerializableDictionary<std::string, std::string> {
 public:
  static const engine::TypeInfo& StaticType();
};
