/*
 * Checks the resource holders, which read and change amounts by item id in a list the caller owns.
 * SetValue binds a holder to that list by pointer, so results show up both through the holder and
 * in the list, which must outlive the binding. The amount holder floors at 0 and reports its
 * changes, whereas the collection holder neither floors nor reports. The inventory holder refuses
 * the value operations.
 */
#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/inventory.h"
#include "model/user_resource.h"

namespace {

ItemResources Amount(int32_t id, int64_t value) {
  ItemResources r;
  r.type = TypeResources::Resources;
  r.idItem = id;
  r.value = value;
  return r;
}

// The kind defaults to None so that the rewriting done at binding can be seen.
template <class T = ItemStack>
T Stack(int32_t id, int32_t fragment, TypeResources type = TypeResources::None) {
  T s;
  s.type = type;
  s.idItem = id;
  s.fragment = fragment;
  return s;
}

struct Changes {
  std::vector<std::pair<int32_t, int64_t>> seen;
  std::function<void(int32_t, int64_t)> Callback() {
    // Captures this, so the Changes object has to stay in place for as long as a holder may call
    // the function.
    return [this](int32_t id, int64_t v) { seen.emplace_back(id, v); };
  }
};

// The first item of id 0 goes 10, 15, then 0 instead of -5, yet the callback still gets the full
// -20 that was asked for.
TEST(AmountHolder, ActsOnTheFirstItemOfAnIdAndReportsEveryChange) {
  std::vector<ItemResources> list = {Amount(0, 10), Amount(1, 3), Amount(0, 99)};
  UserResourceItem<ItemResources> holder;
  holder.type = TypeResources::Resources;
  holder.SetValue(&list);
  Changes changes;
  holder.eventChangeValue = changes.Callback();

  EXPECT_EQ(holder.GetValue(0), 10);
  holder.AddValue(0, 5);
  holder.SubValue(0, 20);  // floored at 0
  holder.SubValue(7, 1);   // not held: nothing, no callback
  holder.AddValue(4, 2);   // a new item of the holder's kind
  holder.SubValue(1, std::numeric_limits<int64_t>::min());

  EXPECT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].Value(), 0);
  EXPECT_EQ(list[2].Value(), 99) << "the second item of id 0 is never touched";
  EXPECT_EQ(holder.GetValue(0), 0);
  EXPECT_EQ(list[3].idItem, 4);
  EXPECT_EQ(list[3].type, TypeResources::Resources);
  EXPECT_EQ(holder.GetValue(4), 2);
  EXPECT_EQ(holder.GetItemById(7), nullptr);
  const int64_t lowest = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(changes.seen, (std::vector<std::pair<int32_t, int64_t>>{{0, 5}, {0, -20}, {4, 2}, {1, lowest}}))
      << "a subtract reports the negated amount; negating the lowest amount wraps to itself";
  EXPECT_EQ(&holder.CollectionsValue(), &list) << "bound to the list itself";
}

TEST(AmountHolder, UnboundHolderWorksOnAnEmptyListOfItsOwn) {
  UserResourceItem<ItemResources> holder;
  EXPECT_EQ(holder.GetValue(0), 0);
  EXPECT_TRUE(holder.CollectionsValue().empty());
  // SetValue takes its list inside a std::any that must hold a pointer. A vector passed by value
  // has the wrong type, and a null pointer has the right type but is refused on its own.
  EXPECT_THROW(holder.SetValue(std::vector<ItemResources>{}), std::bad_any_cast);
  EXPECT_THROW(holder.SetValue(static_cast<std::vector<ItemResources>*>(nullptr)), std::invalid_argument);
  std::vector<ItemResources> list = {Amount(0, 1)};
  holder.SetValue(&list);
  // Drops the binding only; the caller's list keeps its item.
  holder.Unbind();
  EXPECT_EQ(holder.GetValue(0), 0);
  EXPECT_EQ(list.size(), 1u);
}

TEST(CollectionHolder, StacksLimitsAndWraps) {
  std::vector<ItemStack> list = {Stack(5, 2), Stack(5, 40), Stack(6, std::numeric_limits<int32_t>::max())};
  UserResourceCollectionItem<ItemStack> holder;
  holder.type = TypeResources::Fragment;
  Changes changes;
  holder.eventChangeValue = changes.Callback();
  // Applies when a held item is raised: 25 + 1 becomes 10. It must not be expected of a new item,
  // which is stored as given.
  holder.limitStackCount = 10;
  holder.SetValue(&list);
  for (const ItemStack& s : list) EXPECT_EQ(s.type, TypeResources::Fragment) << "binding rewrites the kind";
  EXPECT_TRUE(holder.isCanStack);

  EXPECT_EQ(holder.GetValue(5), 2) << "stacking items: the first one only";
  holder.AddValue(9, 25);  // a new item takes the whole amount, beyond the limit
  EXPECT_EQ(holder.GetValue(9), 25);
  holder.AddValue(9, 1);  // a held one is lowered to the limit
  EXPECT_EQ(holder.GetValue(9), 10);
  // The amount is an int32: the largest value plus 1 wraps to the lowest, and the limit does not
  // catch it because it only caps from above.
  holder.AddValue(6, 1);  // wraps around, below the limit
  EXPECT_EQ(holder.GetValue(6), std::numeric_limits<int32_t>::min());
  holder.AddValue(7, (int64_t{1} << 32) + 3);  // a new item keeps the low 32 bits
  EXPECT_EQ(holder.GetValue(7), 3);
  holder.SubValue(5, 7);  // no floor
  EXPECT_EQ(holder.GetValue(5), -5);
  holder.SubValue(8, 1);
  // Three bound items plus the new ids 9 and 7; subtracting from the unknown id 8 added none.
  EXPECT_EQ(list.size(), 5u);
  EXPECT_EQ(list[3].type, TypeResources::Fragment);
  EXPECT_TRUE(changes.seen.empty()) << "collection holders never raise their change";
}

// Items of this type are separate entries of one id, so reading sums 2 + 40. Adding or subtracting
// changes nothing, and no item is made for the unknown id 8.
TEST(CollectionHolder, ItemsThatDoNotStackAreSummedAndTakeNoAmounts) {
  std::vector<ItemDistinc> list = {Stack<ItemDistinc>(5, 2), Stack<ItemDistinc>(5, 40), Stack<ItemDistinc>(6, 1)};
  UserResourceCollectionItem<ItemDistinc> holder;
  holder.SetValue(&list);
  EXPECT_FALSE(holder.isCanStack);
  EXPECT_EQ(holder.GetValue(5), 42);
  holder.AddValue(5, 1);
  holder.AddValue(8, 1);
  holder.SubValue(5, 1);
  EXPECT_EQ(holder.GetValue(5), 42);
  EXPECT_EQ(list.size(), 3u);
}

// Only the list accessor works on this holder, and it starts out empty.
TEST(InventoryHolder, EveryValueOperationIsNotImplemented) {
  UserResourceInventory<ItemStack> holder;
  std::vector<ItemStack> list;
  EXPECT_THROW(holder.SetValue(&list), std::logic_error);
  EXPECT_THROW(holder.AddValue(0, 1), std::logic_error);
  EXPECT_THROW(holder.SubValue(0, 1), std::logic_error);
  EXPECT_THROW(holder.GetValue(0), std::logic_error);
  EXPECT_TRUE(holder.CollectionsValue().empty());
}

}  // namespace
