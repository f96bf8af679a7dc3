/*
 * Builds items from values or from "kind:id:value" text. Kind and id may be names or numbers and
 * must be valid, or the constructor throws; the value is optional and falls back to 0.
 */
#include "core/item.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/enum_text.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/text.h"

ENGINE_DEFINE_RECORD(ItemBase, type, id)
ENGINE_DEFINE_DERIVED_RECORD(Item, ItemBase, value)

Item::Item() {
  type = TypeResources::None;
  id = -1;
  value = 0;
}

Item::Item(TypeResources type, int32_t id, int32_t value) {
  this->type = type;
  this->id = id;
  this->value = value;
}

namespace {

// Cuts at colons without copying, so the views live only as long as the text. Empty text yields
// one empty field, which makes f[0] valid, and fields beyond `most` are dropped.
std::vector<std::string_view> Fields(std::string_view text, size_t most) {
  std::vector<std::string_view> fields;
  while (fields.size() < most) {
    size_t colon = text.find(':');
    fields.push_back(text.substr(0, colon));
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  return fields;
}

// Never returns, so callers can dereference their optionals after the check.
[[noreturn]] void Fail(std::string_view itemData, const std::string& why) {
  throw std::invalid_argument("Item \"" + std::string(itemData) + "\": " + why);
}

}  // namespace

Item::Item(std::string_view itemData) {
  std::vector<std::string_view> f = Fields(itemData, 3);
  std::optional<TypeResources> kind = EnumFromName<TypeResources>(f[0]);
  if (!kind)
    if (auto n = engine::ParseInt(f[0])) kind = static_cast<TypeResources>(*n);
  if (!kind) Fail(itemData, "\"" + std::string(f[0]) + "\" is no kind of resource");
  if (f.size() < 2) Fail(itemData, "no item id");
  std::optional<int32_t> itemId = engine::ParseInt(f[1]);
  // A named id is tried only for the Resources kind, and only when the field is no number.
  if (!itemId && *kind == TypeResources::Resources)
    if (auto named = EnumFromName<TypeResourcesValue>(f[1])) itemId = static_cast<int32_t>(*named);
  if (!itemId) Fail(itemData, "\"" + std::string(f[1]) + "\" is no item id");
  type = *kind;
  id = *itemId;
  value = f.size() > 2 ? engine::ParseInt(f[2]).value_or(0) : 0;
}
