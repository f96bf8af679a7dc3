#pragma once
// A resource amount written as data: a kind, an item id and a value, with the compact text form
// "kind:id:value" ("Resources:Gold:100", "Artifact:12:1").
#include <cstdint>
#include <string_view>

#include "core/type_resources.h"
#include "platform/runtime/reflection.h"

class ItemBase {
 public:
  TypeResources type = TypeResources::None;
  int32_t id = 0;

  ENGINE_REFLECT(ItemBase)
};

class Item : public ItemBase {
 public:
  int32_t value = 0;

  // No kind, id -1, value 0.
  Item();
  // Parsed from "kind:id:value"; fields after the third are ignored. The kind is a TypeResources
  // name (exact case) or a number; the id a number, or for Resources also a TypeResourcesValue name;
  // a missing or non-numeric value reads as 0. A bad kind or id throws std::invalid_argument.
  explicit Item(std::string_view itemData);
  Item(TypeResources type, int32_t id, int32_t value);

  ENGINE_REFLECT(Item)
};
