/*
 * Changes item amounts under three different rules. Resources use 64 bits and stop at 0 when
 * subtracting, stacks use 32 bits and wrap in both directions, and distinct items refuse any
 * change by throwing.
 */
#include "core/inventory.h"

#include <limits>
#include <stdexcept>

#include "platform/runtime/codecs.h"

ENGINE_DEFINE_RECORD(ItemInventory, type, idItem)
ENGINE_DEFINE_DERIVED_RECORD(ItemResources, ItemInventory, value)
ENGINE_DEFINE_DERIVED_RECORD(ItemArtifact, ItemInventory, idOnInventory, fragment, level)
ENGINE_DEFINE_DERIVED_RECORD(ItemStack, ItemArtifact)
ENGINE_DEFINE_DERIVED_RECORD(ItemDistinc, ItemArtifact)
ENGINE_DEFINE_RECORD(Inventory, resources, artifacts, fragments, skinBought, trailBought)

void ItemResources::Add(int64_t number) {
  int64_t v = value;
  // Added as unsigned because signed overflow is undefined, while unsigned arithmetic wraps.
  value = static_cast<int64_t>(static_cast<uint64_t>(v) + static_cast<uint64_t>(number));
}

void ItemResources::Sub(int64_t number) {
  int64_t v = value, r;
  // An overflowing difference is either far below 0 (floored) or beyond the largest amount.
  if (__builtin_sub_overflow(v, number, &r)) r = number > 0 ? 0 : std::numeric_limits<int64_t>::max();
  // 5 minus 8 is stored as 0; a negative number adds, so 5 minus -3 is 8.
  value = r < 0 ? 0 : r;
}

namespace {
int32_t Wrap32(uint32_t bits) { return static_cast<int32_t>(bits); }
}  // namespace

void ItemStack::Add(int64_t number) {
  // Only the low 32 bits count: adding 2^32 + 5 to 10 gives 15.
  fragment = Wrap32(static_cast<uint32_t>(fragment) + static_cast<uint32_t>(static_cast<uint64_t>(number)));
}

void ItemStack::Sub(int64_t number) {
  fragment = Wrap32(static_cast<uint32_t>(fragment) - static_cast<uint32_t>(static_cast<uint64_t>(number)));
}

void Inventory::SortAll() {
  // Killed before the handle is overwritten, so repeated calls leave one pending step.
  _processSortAll.Kill();
  engine::Sequence step = engine::Tweens::NewSequence();
  step.AppendCallback([] {});
  step.SetUpdate(true);  // a paused game does not hold it
  _processSortAll = step;
}

void ItemDistinc::Add(int64_t) { throw std::logic_error("ItemDistinc.Add is not implemented"); }
void ItemDistinc::Sub(int64_t) { throw std::logic_error("ItemDistinc.Sub is not implemented"); }
