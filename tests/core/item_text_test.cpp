/*
 * Checks how texts such as "Resources:Gold:100" become an Item with kind, id and value, and how a
 * list of them is split at tildes. An unreadable kind or id raises std::invalid_argument, while a
 * missing or unreadable value becomes 0.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/inventory.h"
#include "core/item.h"
#include "core/utility_game.h"

namespace {

TEST(ItemText, ReadsKindIdAndValue) {
  struct Case {
    const char* text;
    TypeResources type;
    int32_t id;
    int32_t value;
  };
  // Kind and id may be names or numbers. A number without a named kind, such as 7, is kept as it
  // is, a value too large for int32_t becomes 0 instead of wrapping, and fields after the third
  // are ignored.
  const Case cases[] = {
      {"Resources:Gold:100", TypeResources::Resources, 0, 100},
      {"Resources:2:5", TypeResources::Resources, 2, 5},
      {"Resources:KeyGacha:1", TypeResources::Resources, 4, 1},
      {"Artifact:12:1", TypeResources::Artifact, 12, 1},
      {"Fragment:7", TypeResources::Fragment, 7, 0},
      {"Resources:Gold:many", TypeResources::Resources, 0, 0},
      {"Resources:Gold:9999999999", TypeResources::Resources, 0, 0},
      {"Fragment:-3:2:extra:fields", TypeResources::Fragment, -3, 2},
      {"2:5:1", TypeResources::Artifact, 5, 1},
      {"7:5:1", static_cast<TypeResources>(7), 5, 1},
      {"Resources:None:1", TypeResources::Resources, -1, 1},
  };
  for (const Case& c : cases) {
    Item item(c.text);
    EXPECT_EQ(item.type, c.type) << c.text;
    EXPECT_EQ(item.id, c.id) << c.text;
    EXPECT_EQ(item.value, c.value) << c.text;
  }
}

TEST(ItemText, KindAndIdMustBeReadable) {
  // Names must match in case and without spaces around them. "Gold" is an id for Resources but not
  // for Artifact, and a number too large is an error in the kind, unlike in the value.
  for (const char* text : {"", "Artifact:Gold:1", "resources:Gold:1", "Resources:gold:1", "Resources", "Gems:1:1",
                           " Resources:1:1", "Resources::1", "9999999999:1:1"})
    EXPECT_THROW(Item{std::string(text)}, std::invalid_argument) << '"' << text << '"';
}

TEST(ItemText, ListsSplitAtEveryTilde) {
  std::vector<Item> items = UtilityGame::GetItemsFromString("Resources:Gold:10~Artifact:12:1~Fragment:7");
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[1].type, TypeResources::Artifact);
  EXPECT_EQ(items[2].id, 7);
  // The empty piece between the two tildes is an item text too, and not a readable one.
  EXPECT_THROW(UtilityGame::GetItemsFromString("Resources:Gold:1~~Fragment:7"), std::invalid_argument);
  // An empty text still splits into one empty piece, and a tilde at the end leaves one behind it;
  // both are refused like any unreadable item.
  EXPECT_THROW(UtilityGame::GetItemsFromString(""), std::invalid_argument);
  EXPECT_THROW(UtilityGame::GetItemsFromString("Resources:Gold:1~"), std::invalid_argument);
}

TEST(ItemText, NewItemsAndArtifactQuery) {
  Item none;
  EXPECT_EQ(none.type, TypeResources::None);
  // The unset id is -1, because 0 is a real one: Gold.
  EXPECT_EQ(none.id, -1);
  EXPECT_EQ(none.value, 0);
  Inventory inv;
  EXPECT_TRUE(inv.IsEmptyArtifact());
  inv.fragments.emplace_back();
  EXPECT_TRUE(inv.IsEmptyArtifact());
  // A default-made entry is enough: the query asks whether the artifact list has entries, not what
  // they hold.
  inv.artifacts.emplace_back();
  EXPECT_FALSE(inv.IsEmptyArtifact());
}

}  // namespace
