#pragma once
// A dictionary that a record serialiser can store: before a save its pairs are copied into two
// parallel lists, after a load the lists are copied back.
#include <map>
#include <string>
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
  // The field table of a closing class D: keys, then values.
  template <class D>
  static const engine::TypeInfo& MakeType(const char* name) {
    static const engine::TypeInfo* info = [name] {
      auto* i = new engine::TypeInfo();
      i->name = name;
      i->fullName = name;
      i->cppType = typeid(D);
      i->fields = {
          engine::FieldInfo{"keys", &engine::DescOf<std::vector<K>>(),
                            [](void* o) -> void* { return &static_cast<D*>(o)->keys; }},
          engine::FieldInfo{"values", &engine::DescOf<std::vector<V>>(),
                            [](void* o) -> void* { return &static_cast<D*>(o)->values; }},
      };
      i->create = [] { return std::static_pointer_cast<void>(std::make_shared<D>()); };
      engine::TypeRegistry::Add(i);
      return i;
    }();
    return *info;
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
