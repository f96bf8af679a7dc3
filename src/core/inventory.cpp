#include "core/inventory.h"

#include <limits>
#include <stdexcept>

namespace {
template <class T>
std::function<std::shared_ptr<void>()> CreatorOf() {
  if constexpr (std::is_abstract_v<T>) return nullptr;
  else return [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
}
}  // namespace

// A record whose field table follows its base's (the base's fields come first in JSON).
#define CORE_DEFINE_DERIVED_RECORD(T, Base, ...)                                                \
  const ::engine::TypeInfo& T::StaticType() {                                                   \
    static const ::engine::TypeInfo* info = [] {                                                \
      auto* i = new ::engine::TypeInfo();                                                       \
      i->name = #T;                                                                             \
      i->fullName = #T;                                                                         \
      i->cppType = typeid(T);                                                                   \
      i->base = &Base::StaticType();                                                            \
      i->toBase = &::engine::UpcastTo<T, Base>;                                                 \
      i->fields = {__VA_OPT__(ENGINE_MAP(ENGINE_FIELD_ENTRY, T, __VA_ARGS__))};                 \
      i->create = CreatorOf<T>();                                                               \
      ::engine::TypeRegistry::Add(i);                                                           \
      return i;                                                                                 \
    }();                                                                                        \
    return *info;                                                                               \
  }                                                                                             \
  static const bool ENGINE_CONCAT(core_registered_, __LINE__) = (T::StaticType(), true);

const ::engine::TypeInfo& ItemInventory::StaticType() {
  static const ::engine::TypeInfo* info = [] {
    auto* i = new ::engine::TypeInfo();
    i->name = "ItemInventory";
    i->fullName = "ItemInventory";
    i->cppType = typeid(ItemInventory);
    i->fields = {ENGINE_MAP(ENGINE_FIELD_ENTRY, ItemInventory, type, idItem)};
    ::engine::TypeRegistry::Add(i);
    return i;
  }();
  return *info;
}
static const bool core_registered_item_inventory = (ItemInventory::StaticType(), true);

CORE_DEFINE_DERIVED_RECORD(ItemResources, ItemInventory, value)
CORE_DEFINE_DERIVED_RECORD(ItemArtifact, ItemInventory, idOnInventory, fragment, level)
CORE_DEFINE_DERIVED_RECORD(ItemStack, ItemArtifact)
CORE_DEFINE_DERIVED_RECORD(ItemDistinc, ItemArtifact)
ENGINE_DEFINE_RECORD(Inventory, resources, artifacts, fragments, skinBought, trailBought)

void ItemResources::Add(int64_t number) {
  int64_t v = value, r;
  if (__builtin_add_overflow(v, number, &r))
    r = number > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  value = r;
}

void ItemResources::Sub(int64_t number) {
  int64_t v = value, r;
  // An overflowing difference is either far below 0 (floored) or beyond the largest amount.
  if (__builtin_sub_overflow(v, number, &r)) r = number > 0 ? 0 : std::numeric_limits<int64_t>::max();
  value = r < 0 ? 0 : r;
}

namespace {
int32_t Wrap32(uint32_t bits) { return static_cast<int32_t>(bits); }
}  // namespace

void ItemStack::Add(int64_t number) {
  fragment = Wrap32(static_cast<uint32_t>(fragment) + static_cast<uint32_t>(static_cast<uint64_t>(number)));
}

void ItemStack::Sub(int64_t number) {
  fragment = Wrap32(static_cast<uint32_t>(fragment) - static_cast<uint32_t>(static_cast<uint64_t>(number)));
}

void ItemDistinc::Add(int64_t) { throw std::logic_error("ItemDistinc.Add is not implemented"); }
void ItemDistinc::Sub(int64_t) { throw std::logic_error("ItemDistinc.Sub is not implemented"); }
