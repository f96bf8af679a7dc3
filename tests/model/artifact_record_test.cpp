// The artifact record: its JSON is the level and the artifact's own fields, and it reads back.
#include <gtest/gtest.h>

#include "model/data_item_artifact.h"
#include "platform/store/json_utility.h"

using namespace engine;

namespace {

TEST(ArtifactRecord, IsKnownByNameAndRoundTripsThroughRecordJson) {
  // Before anything here touches the type: the model's registration (as the game's) has named it.
  const TypeInfo* info = TypeRegistry::Find("DataItemArtifact");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->create) << "a record that can be made by type";

  ItemStack stack;
  stack.type = TypeResources::Artifact;
  stack.idItem = 12;
  stack.idOnInventory = 3;
  stack.fragment = 7;
  stack.level = 4;
  const DataItemArtifact record(5, stack);
  const std::string json = JsonUtility::ToJson(record);
  EXPECT_EQ(json, R"({"level":5,"itemArtifact":{"type":"Artifact","idItem":12,"idOnInventory":3,"fragment":7,)"
                  R"("level":4}})");
  const DataItemArtifact back = JsonUtility::FromJson<DataItemArtifact>(json);
  EXPECT_EQ(back.level, 5);
  EXPECT_EQ(back.itemArtifact.type, TypeResources::Artifact);
  EXPECT_EQ(back.itemArtifact.idItem, 12);
  EXPECT_EQ(back.itemArtifact.idOnInventory, 3);
  EXPECT_EQ(back.itemArtifact.Value(), 7);
  EXPECT_EQ(back.itemArtifact.level, 4);
  EXPECT_EQ(JsonUtility::ToJson(back), json);
  EXPECT_THROW(JsonUtility::FromJson<DataItemArtifact>(R"({"level":1,"itemArtifact":3})"), JsonError);
}

}  // namespace
