/*
 * Checks the game's data tables, first with small texts written in the tests and then with the
 * content files themselves. The import tests pass text to LoadTextAsset and compare the whole
 * resulting list, including after a failed import, which must leave the earlier list in place. One
 * test covers constructed defaults and the JSON form of a table. The ShippedData tests set the
 * content root first, then load the real assets and check the rules their rows follow.
 */
#include <gtest/gtest.h>

#include <set>

#include "data/data_error.h"
#include "data/data_skin.h"
#include "data/reward_unlock_data.h"
#include "data/sound_data.h"
#include "platform/audio/audio_clip.h"
#include "platform/runtime/codecs.h"
#include "support/data_error.h"

namespace {

engine::TextAsset Text(std::string s) { return engine::TextAsset{std::move(s), "test"}; }

using testsupport::DataErrorOf;

TEST(SkinDataImport, RowsBecomeItemsInTableOrder) {
  SkinData data;
  // Columns are found by header, not position: skin_type comes before name here, while DataSkin
  // holds the name first. Member names match in any case, a bar in a name becomes a comma, so a|b
  // reads as "a,b", and the blank line adds no item.
  data.LoadTextAsset(Text("id,skin_type,name\n0,Skin,bike_0\n11,trail,trail_0\n\n12,TRAIL,a|b\n3,1,x\n4,5,y\n"));
  const std::vector<DataSkin> expected = {{0, "bike_0", TypeSkin::Skin},
                                          {11, "trail_0", TypeSkin::Trail},
                                          {12, "a,b", TypeSkin::Trail},
                                          {3, "x", TypeSkin::Trail},
                                          // A number is the value, also one that names no member.
                                          {4, "y", static_cast<TypeSkin>(5)}};
  EXPECT_EQ(data.skinDatas, expected);

  // A spreadsheet export starts with a byte-order mark; the first column is still "id".
  data.LoadTextAsset(Text("\xEF\xBB\xBFid,skin_type,name\r\n7,Skin,bike_7\r\n"));
  EXPECT_EQ(data.skinDatas, (std::vector<DataSkin>{{7, "bike_7", TypeSkin::Skin}}));

  // A row with only empty cells is skipped like a blank line. The import still succeeds, so the
  // empty result replaces bike_7 from the step before.
  data.LoadTextAsset(Text("id,skin_type,name\n,,\n\n"));
  EXPECT_TRUE(data.skinDatas.empty());
}

TEST(SkinDataImport, AFailingRowLeavesThePreviousTableWhole) {
  struct Case {
    const char* line;
    const char* message;
  };
  // Row numbers start at 1 after the header. 4294967296 is 2 to the 32nd and would turn into 0,
  // Skin, if it were cut to 32 bits before the range check.
  const Case cases[] = {
      {"2,Skin", "SkinData row 2: no column \"name\""},
      {"x,Skin,b", "SkinData row 2 \"id\": \"x\" is not a whole number"},
      {"2,Hat,b", "SkinData row 2 \"skin_type\": \"Hat\" is no member of TypeSkin"},
      {"2,4294967296,b", "SkinData row 2 \"skin_type\": 4294967296 is beyond the range of TypeSkin"},
  };
  SkinData data;
  data.LoadTextAsset(Text("id,skin_type,name\n0,Skin,bike_0\n"));
  const std::vector<DataSkin> before = data.skinDatas;
  for (const Case& c : cases) {
    // A good row goes before the bad one, so an import that stored rows as it read them would be
    // caught by the comparison with the earlier table.
    std::string text = std::string("id,skin_type,name\n1,Skin,ok\n") + c.line + "\n";
    EXPECT_EQ(DataErrorOf([&] { data.LoadTextAsset(Text(text)); }), c.message);
    EXPECT_EQ(data.skinDatas, before) << c.line;
  }
}

TEST(RewardUnlockImport, LevelCellsStartGroups) {
  RewardUnlockData data;
  // A number in the level cell opens a group. An empty cell, or one that is no number such as x,
  // adds its reward to the open group, so level 1 gets three rewards and level 5 two. A reward
  // type may be a number: 1 is Tower, and 9 is kept although it names no member.
  data.LoadTextAsset(
      Text("\xEF\xBB\xBFlevel_unlock,reward_type,id_warrior\n1,Warrior,1\n,tower,2\nx,WARRIOR,3\n5,1,4\n,9,5\n"));
  ASSERT_EQ(data.listRewardData.size(), 2u);
  EXPECT_EQ(data.listRewardData[0].levelUnlock, 1);
  EXPECT_EQ(data.listRewardData[0].datas,
            (std::vector<DataRewardUnlock>{{TypeRewardUnlock::Warrior, 1}, {TypeRewardUnlock::Tower, 2},
                                           {TypeRewardUnlock::Warrior, 3}}));
  EXPECT_EQ(data.listRewardData[1].levelUnlock, 5);
  EXPECT_EQ(data.listRewardData[1].datas,
            (std::vector<DataRewardUnlock>{{TypeRewardUnlock::Tower, 4}, {static_cast<TypeRewardUnlock>(9), 5}}));
}

TEST(RewardUnlockImport, ErrorsKeepThePreviousList) {
  RewardUnlockData data;
  data.LoadTextAsset(Text("level_unlock,reward_type,id_warrior\n2,Tower,7\n"));
  const std::string header = "level_unlock,reward_type,id_warrior\n";
  // The first row has no level and there is no open group to take it, so the import fails before
  // it reaches level 3.
  EXPECT_EQ(DataErrorOf([&] { data.LoadTextAsset(Text(header + ",Warrior,1\n3,Tower,2\n")); }),
            "RewardUnlockData row 1: a reward row before the first level");
  EXPECT_EQ(DataErrorOf([&] { data.LoadTextAsset(Text(header + "1,Warrior,1\n,Knight,2\n")); }),
            "RewardUnlockData row 2 \"reward_type\": \"Knight\" is no member of TypeRewardUnlock");
  EXPECT_EQ(DataErrorOf([&] { data.LoadTextAsset(Text(header + "1,Warrior\n")); }),
            "RewardUnlockData row 1: no column \"id_warrior\"");
  // All three failed imports are behind this point, and the list still holds just the level 2
  // group from the start.
  ASSERT_EQ(data.listRewardData.size(), 1u);
  EXPECT_EQ(data.listRewardData[0].levelUnlock, 2);
  EXPECT_EQ(data.listRewardData[0].datas, (std::vector<DataRewardUnlock>{{TypeRewardUnlock::Tower, 7}}));
}

TEST(DataRecords, ConstructedDefaultsAndJsonRoundTrip) {
  SoundElement e;
  EXPECT_EQ(e.volume, 1.0f);
  EXPECT_FALSE(e.loop);
  EXPECT_FALSE(e.persist);
  EXPECT_EQ(e.fadeInSeconds, 0.0f);
  EXPECT_EQ(e.fadeOutSeconds, 0.0f);
  EXPECT_FALSE(e.clip);
  // The number becomes the group's level, and the group starts without rewards.
  EXPECT_EQ(WrapData<DataRewardUnlock>(4).levelUnlock, 4);
  EXPECT_TRUE(WrapData<DataRewardUnlock>(4).datas.empty());

  // Masked fields read and write as their plain values.
  SkinData skins;
  skins.skinDatas = {{11, "trail_0", TypeSkin::Trail}};
  // The enum is written by member name, not by number.
  EXPECT_EQ(engine::ToJson(skins).dump(), R"({"skinDatas":[{"id":11,"name":"trail_0","type":"Trail"}]})");
  SkinData back;
  std::string error;
  ASSERT_TRUE(engine::FromJson(engine::ToJson(skins), back, error)) << error;
  EXPECT_EQ(back.skinDatas, skins.skinDatas);
}

class ShippedData : public ::testing::Test {
 protected:
  // Resources::Load finds its paths under this root, so it has to be set before a test loads
  // anything.
  void SetUp() override { engine::Resources::SetContentRoot(INKBIKE_CONTENT_DIR); }
};

TEST_F(ShippedData, SkinsFromZeroAndTrailsFromEleven) {
  auto data = engine::Resources::Load<SkinData>("Configuration/SkinData");
  ASSERT_TRUE(data);
  // An ASSERT, because the loop below indexes 17 entries and must not run on a shorter table.
  ASSERT_EQ(data->skinDatas.size(), 17u);
  std::set<std::string> names;
  for (int i = 0; i < 17; i++) {
    const DataSkin& s = data->skinDatas[i];
    // Each id equals its row's position: 0 to 10 are skins and 11 to 16 trails. Inserting or
    // reordering rows breaks this.
    EXPECT_EQ(s.id, i);
    EXPECT_EQ(s.type, i <= 10 ? TypeSkin::Skin : TypeSkin::Trail) << i;
    EXPECT_FALSE(s.name.empty());
    names.insert(s.name);
  }
  EXPECT_EQ(names.size(), 17u);
}

TEST_F(ShippedData, OneSoundPerNameWithItsClip) {
  auto data = engine::Resources::Load<SoundData>("Configuration/SoundData");
  ASSERT_TRUE(data);
  const auto& names = engine::EnumTraits<Parlow::Sound::SoundName>::Values();
  ASSERT_EQ(data->soundElements.size(), names.size());
  for (size_t i = 0; i < names.size(); i++) {
    const SoundElement& e = data->soundElements[i];
    // Rows follow the order of the enum's members, so row i must carry the value of member i; a
    // new sound name needs its row at the same place.
    EXPECT_EQ(static_cast<int64_t>(e.soundName), names[i].second);
    // This has to stop the test on a missing clip, since the next check reads the clip's length.
    ASSERT_TRUE(e.clip) << names[i].first;
    EXPECT_GT(e.clip->length(), 0.0f) << names[i].first;
    // The game plays nothing for UI-sound rows, and loops only music.
    EXPECT_NE(e.audioType, Parlow::Sound::AudioType::UISound) << names[i].first;
    if (e.loop) {
      EXPECT_EQ(e.audioType, Parlow::Sound::AudioType::Music) << names[i].first;
    }
  }
}

TEST_F(ShippedData, RewardUnlockTableLoads) {
  auto data = engine::Resources::Load<RewardUnlockData>("Configuration/RewardUnlockData");
  ASSERT_TRUE(data);
  // Only a non-empty list is required, so levels and rewards can be retuned without touching this
  // test.
  EXPECT_FALSE(data->listRewardData.empty());
}

}  // namespace
