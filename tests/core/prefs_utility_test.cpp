#include <gtest/gtest.h>

#include <locale>

#include "core/player_prefabs.h"
#include "core/utility_game.h"
#include "core_fixture.h"
#include "platform/runtime/time.h"

using namespace engine;

namespace {

using PrefsTest = coretest::CoreTest;

TEST_F(PrefsTest, FreshInstallDefaultsAndSwitchEncoding) {
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), 0);
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), 0);
  EXPECT_TRUE(PlayerDataPrefabs::SOUND_ON());
  EXPECT_TRUE(PlayerDataPrefabs::MUSIC_ON());
  EXPECT_TRUE(PlayerDataPrefabs::VIBRATE());
  EXPECT_FALSE(PlayerDataPrefabs::REDUCED_TIME());

  PlayerPrefs::SetInt("SOUND_ON", 2);
  EXPECT_FALSE(PlayerDataPrefabs::SOUND_ON()) << "only the stored 1 reads as true";
  PlayerDataPrefabs::SetVIBRATE(false);
  EXPECT_EQ(PlayerPrefs::GetInt("VIBRATE", 9), 0);
  PlayerDataPrefabs::SetREDUCED_TIME(true);
  EXPECT_EQ(PlayerPrefs::GetInt("REDUCED_TIME", 9), 1);
}

TEST_F(PrefsTest, ValuesPersistAndGoldGoesThroughAFloat) {
  PlayerDataPrefabs::SetCURRENT_LEVEL(7);
  PlayerDataPrefabs::SetCURRENT_GOLD(16777217);
  PlayerDataPrefabs::SetMUSIC_ON(false);
  Restart();
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), 7);
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), 16777216);
  EXPECT_FALSE(PlayerDataPrefabs::MUSIC_ON());
  PlayerDataPrefabs::SetCURRENT_GOLD(1234);
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), 1234);
  PlayerPrefs::SetFloat("CURRENT_GOLD", 1e30f);
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), INT64_MAX);
}

TEST(UtilityGameText, ConvertKMT) {
  std::pair<float, const char*> cases[] = {
      {9999, "9999"},     {10000, "10K"},      {12345, "12.3K"}, {19999, "19.9K"},
      {1250000, "1.2M"},  {2.56e9f, "2.5B"},   {3e12f, "3T"},     {0, "0"},
  };
  for (auto& [num, text] : cases) EXPECT_EQ(UtilityGame::ConvertKMT(num), text) << num;
}

TEST(UtilityGameText, FormatNeverThrows) {
  EXPECT_EQ(UtilityGame::Format("{0} and {1}", "a", 5), "a and 5");
  EXPECT_EQ(UtilityGame::Format("{1}", 1), "Error Content!");
  EXPECT_EQ(UtilityGame::Format("{0", 1), "Error Content!");
  EXPECT_EQ(UtilityGame::Format("}", 1), "Error Content!");
  EXPECT_EQ(UtilityGame::Format("{x}", 1), "Error Content!");
  EXPECT_EQ(UtilityGame::Format("[{0,4}][{0,-4}]", "ab"), "[  ab][ab  ]");
  EXPECT_EQ(UtilityGame::Format("{0:0.#} {1:00} {{{0}}}", 1.25, 5), "1.3 05 {1.25}");
  EXPECT_EQ(UtilityGame::Format("{0:0.0q}", 1.0), "Error Content!");
}

// A machine whose locale writes a decimal comma must still get the same texts.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(UtilityGameText, TextsIgnoreTheMachineLocale) {
  std::locale old = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  EXPECT_EQ(UtilityGame::ConvertKMT(12345), "12.3K");
  EXPECT_EQ(UtilityGame::ConvertKMT(1234.5f), "1234.5");
  EXPECT_EQ(UtilityGame::Format("{0} {1}", 2.5f, 12345678), "2.5 12345678");
  std::locale::global(old);
}

TEST(UtilityGameText, ConvertStringTime) {
  DateTime t = UtilityGame::ConvertStringTime("20240305140709");
  EXPECT_EQ(t.ToString(), "2024-03-05 14:07:09");
  for (const char* bad : {"2024030514070", "2024O305140709", "20240230000000", "20241305000000"})
    EXPECT_THROW(UtilityGame::ConvertStringTime(bad), std::invalid_argument) << bad;
}

TEST(UtilityGameText, PauseAndUnpause) {
  UtilityGame::PauseGame();
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(UtilityGame::IsGamePause);
  UtilityGame::UnPauseGame();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(UtilityGame::IsGamePause);
  EXPECT_EQ(UtilityGame::GetEnemyID(5), 1005);
}

}  // namespace
