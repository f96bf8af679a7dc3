/*
 * Checks the saved player values, the level catalog and the text, time and pause helpers against
 * fixed expected results. The prefs tests run on CoreTest, which gives each one an empty data
 * folder. They write through the typed accessors or put raw values straight into PlayerPrefs, then
 * read back through the other side. Level reads also depend on LevelCatalog, whose count sets the
 * highest index a stored level may have. The text tests use plain TEST with no fixture, so nothing
 * resets shared state around them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "core/level_catalog.h"
#include "core/player_prefabs.h"
#include "core/utility_game.h"
#include "core_fixture.h"
#include "platform/runtime/content.h"
#include "platform/runtime/log.h"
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

  // Written under the raw key because the typed setter takes a bool and could not store a 2.
  PlayerPrefs::SetInt("SOUND_ON", 2);
  EXPECT_FALSE(PlayerDataPrefabs::SOUND_ON()) << "only the stored 1 reads as true";
  PlayerDataPrefabs::SetVIBRATE(false);
  // The fallback 9 is neither switch value, so a setter that stored nothing would show as 9
  // instead of passing as 0.
  EXPECT_EQ(PlayerPrefs::GetInt("VIBRATE", 9), 0);
  PlayerDataPrefabs::SetREDUCED_TIME(true);
  EXPECT_EQ(PlayerPrefs::GetInt("REDUCED_TIME", 9), 1);
}

TEST_F(PrefsTest, ValuesPersistAndGoldGoesThroughAFloat) {
  PlayerDataPrefabs::SetCURRENT_LEVEL(7);
  // 16777217 is 2^24 + 1, the first whole number a float cannot hold; it rounds to 16777216.
  // Smaller amounts such as the 1234 below come back exactly.
  PlayerDataPrefabs::SetCURRENT_GOLD(16777217);
  PlayerDataPrefabs::SetMUSIC_ON(false);
  // Makes the stores read their files again, so the values checked next come from disk and not
  // from memory.
  Restart();
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), 7);
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), 16777216);
  EXPECT_FALSE(PlayerDataPrefabs::MUSIC_ON());
  PlayerDataPrefabs::SetCURRENT_GOLD(1234);
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), 1234);
  // 1e30 is far above the int64 range, where a plain cast from float is undefined in C++; the read
  // has to stop at INT64_MAX.
  PlayerPrefs::SetFloat("CURRENT_GOLD", 1e30f);
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_GOLD(), INT64_MAX);
}

// The shipped content holds Level1 to Level30; an index outside them is brought to the nearest one
// when it is read, said once, and stored so.
TEST_F(PrefsTest, AStoredLevelOutsideTheShippedOnesReadsAsTheNearestOne) {
  // The table's upper bound of 29 is the last zero-based index of 30 levels, so another count
  // would make its rows meaningless.
  ASSERT_EQ(LevelCatalog::Count(), 30);
  struct Case {
    int32_t stored, read;
    int warnings;
  } cases[] = {
      {0, 0, 0}, {29, 29, 0}, {30, 29, 1}, {std::numeric_limits<int32_t>::max(), 29, 1}, {-1, 0, 1}, {-5, 0, 1},
      {std::numeric_limits<int32_t>::min(), 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    PlayerPrefs::SetInt("CURRENT_LEVEL", c.stored);
    // A new capture for each case keeps the warnings of earlier rows out of this count.
    LogCapture log;
    EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), c.read);
    // The first read of 30 warns, returns 29 and stores it; this second read then finds a valid 29
    // and stays silent.
    EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), c.read);
    EXPECT_EQ(log.Count(LogLevel::Warning, "CURRENT_LEVEL"), c.warnings) << "once, not at every read";
    EXPECT_EQ(PlayerPrefs::GetInt("CURRENT_LEVEL", -100), c.read);
  }
}

TEST_F(PrefsTest, TheShippedLevelsEndAtTheFirstNumberWithoutAFile) {
  namespace fs = std::filesystem;
  const fs::path content = dataDir / "content";
  fs::create_directories(content / "Levels");
  // Level3 is left out on purpose: counting stops at the gap, so Level4 exists on disk but is not
  // part of the catalog.
  for (int n : {1, 2, 4}) std::ofstream(content / "Levels" / ("Level" + std::to_string(n) + ".json")) << "{}";
  Resources::SetContentRoot(content);
  EXPECT_EQ(LevelCatalog::Count(), 2);
  EXPECT_EQ(LevelCatalog::Path(1), "Levels/Level2");
  // File numbers are the index plus one, so the largest int32 index needs a sum wider than 32
  // bits. The path is built even when no such file exists.
  EXPECT_EQ(LevelCatalog::Path(std::numeric_limits<int32_t>::max()), "Levels/Level2147483648");
  // Index 3 would name the existing Level4, but with a count of 2 the read gives 1, the last index
  // before the gap.
  PlayerPrefs::SetInt("CURRENT_LEVEL", 3);
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), 1);

  Resources::SetContentRoot(dataDir / "none");
  // The count must follow the new root; one remembered from the previous root would still be 2.
  EXPECT_EQ(LevelCatalog::Count(), 0);
  PlayerPrefs::SetInt("CURRENT_LEVEL", 7);
  EXPECT_EQ(PlayerDataPrefabs::CURRENT_LEVEL(), 7) << "no levels: nothing to bring it into";
}

TEST(UtilityGameText, ConvertKMT) {
  std::pair<float, const char*> cases[] = {
      {9999, "9999"},
      {10000, "10K"},
      {12345, "12.3K"},
      {19999, "19.9K"},
      {1250000, "1.2M"},
      {2.56e9f, "2.5B"},
      {3e12f, "3T"},
      {0, "0"},
      // Beyond the 64-bit range of the unit count: still the number of trillions, never negative.
      {1e19f, "10000000T"},
      {9.3e18f, "9300000T"},
      {3.4028235e38f, "340282365561237229015138304T"},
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
  // 1.25 rounds its half away from zero to 1.3, 00 pads 5 to 05, and doubled braces print single
  // ones around the value.
  EXPECT_EQ(UtilityGame::Format("{0:0.#} {1:00} {{{0}}}", 1.25, 5), "1.3 05 {1.25}");
  EXPECT_EQ(UtilityGame::Format("{0:0.0q}", 1.0), "Error Content!");
}

// G turns to an exponent when the number has more whole digits than its precision: 15 by default
// for a double, 7 for a float, or the number given. So 1e15 and 1e7f switch, 123456789012345 does
// not, and G3 turns 123456 into 1.23E+05. On the small side 0.0001 stays plain and 0.00001 becomes
// 1E-05.
TEST(UtilityGameText, FormatStandardNumericFormatsInTheInvariantCulture) {
  struct Case {
    // Holds the finished result, since the arguments differ in type from row to row.
    std::string text;
    // The currency rows split their literals after \xA4, the end of the sign's UTF-8 bytes; a hex
    // escape takes every hex digit that follows, so an adjoining 1 or 3 would become part of it.
    const char* expected;
  } cases[] = {
      {UtilityGame::Format("{0:N2}", 1234567.891), "1,234,567.89"},
      {UtilityGame::Format("{0:N}", -1234), "-1,234.00"},
      {UtilityGame::Format("{0:N0}", 999.5), "1,000"},
      {UtilityGame::Format("{0:D3}", 5), "005"},
      {UtilityGame::Format("{0:D}", -42), "-42"},
      {UtilityGame::Format("{0:F1}", 2.25), "2.3"},    // an exact half goes away from zero
      {UtilityGame::Format("{0:F2}", 1.005), "1.00"},  // the double lies just below 1.005
      {UtilityGame::Format("{0:F1}", -0.04), "0.0"},   // no sign on a shown zero
      {UtilityGame::Format("{0:F}", 3), "3.00"},
      {UtilityGame::Format("{0:X}", 255), "FF"},
      {UtilityGame::Format("{0:x4}", 255), "00ff"},
      {UtilityGame::Format("{0:X}", -1), "FFFFFFFF"},  // in the width of its type
      {UtilityGame::Format("{0:X}", int64_t{-1}), "FFFFFFFFFFFFFFFF"},
      {UtilityGame::Format("{0:X}", int16_t{-2}), "FFFE"},
      {UtilityGame::Format("{0:P0}", 0.5), "50 %"},
      {UtilityGame::Format("{0:P1}", -0.1234), "-12.3 %"},
      {UtilityGame::Format("{0:P}", 12), "1,200.00 %"},
      {UtilityGame::Format("{0:E}", 1234.5678), "1.234568E+003"},
      {UtilityGame::Format("{0:e2}", -0.000123), "-1.23e-004"},
      {UtilityGame::Format("{0:E0}", 0), "0E+000"},
      {UtilityGame::Format("{0:G}", 1e15), "1E+15"},
      {UtilityGame::Format("{0:G}", 123456789012345.0), "123456789012345"},
      {UtilityGame::Format("{0:G}", 0.0001), "0.0001"},
      {UtilityGame::Format("{0:G}", 0.00001), "1E-05"},
      {UtilityGame::Format("{0:G}", 1e7f), "1E+07"},
      {UtilityGame::Format("{0:G3}", 123456), "1.23E+05"},
      {UtilityGame::Format("{0:g4}", 0.1f), "0.1"},
      {UtilityGame::Format("{0:R}", 0.1 + 0.2), "0.30000000000000004"},
      {UtilityGame::Format("{0:R}", 0.1f), "0.1"},
      {UtilityGame::Format("{0:C}", 1234.567),
       "\xC2\xA4"
       "1,234.57"},
      {UtilityGame::Format("{0:C0}", -3),
       "(\xC2\xA4"
       "3)"},
      {UtilityGame::Format("{0:F2} {0:N1} {0:G}", std::numeric_limits<double>::infinity()),
       "Infinity Infinity Infinity"},
      {UtilityGame::Format("{0:N2}", std::nan("")), "NaN"},
      {UtilityGame::Format("{0}", uint64_t{18446744073709551615u}), "18446744073709551615"},
      {UtilityGame::Format("{0}", int64_t{-9223372036854775807 - 1}), "-9223372036854775808"},
      {UtilityGame::Format("{0:N0}", int64_t{-9223372036854775807 - 1}), "-9,223,372,036,854,775,808"},
      {UtilityGame::Format("{0} {1}", 'x', 1e20), "x 1E+20"},
      {UtilityGame::Format("{0:N2}", "text"), "text"},  // a text takes no format
      // Alignment, alone and with a format.
      {UtilityGame::Format("[{0,5}]", 42), "[   42]"},
      {UtilityGame::Format("[{0,-8:N1}]", 1234.56), "[1,234.6 ]"},
      {UtilityGame::Format("[{0, 7:P0}]", 0.25), "[   25 %]"},
      {UtilityGame::Format("[{0,2}]", 12345), "[12345]"},
      // Real errors.
      {UtilityGame::Format("{0:D2}", 1.5), "Error Content!"},  // D and X take whole numbers only
      {UtilityGame::Format("{0:X}", 2.0f), "Error Content!"},
      {UtilityGame::Format("{0:R}", 7), "Error Content!"},
      {UtilityGame::Format("{0:Q}", 7), "Error Content!"},
      {UtilityGame::Format("{0:N100}", 7), "Error Content!"},
      {UtilityGame::Format("{0,x}", 7), "Error Content!"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(UtilityGameText, ConvertStringTime) {
  DateTime t = UtilityGame::ConvertStringTime("20240305140709");
  EXPECT_EQ(t.ToString(), "2024-03-05 14:07:09");
  // In turn: one digit short, a letter O in place of a zero, 30 February, and month 13. Unlike
  // Format, this helper reports bad input by throwing.
  for (const char* bad : {"2024030514070", "2024O305140709", "20240230000000", "20241305000000"})
    EXPECT_THROW(UtilityGame::ConvertStringTime(bad), std::invalid_argument) << bad;
}

TEST(UtilityGameText, PauseAndUnpause) {
  UtilityGame::PauseGame();
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(UtilityGame::IsGamePause);
  // Also puts the shared time scale and flag back for whatever test runs next in this process.
  UtilityGame::UnPauseGame();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(UtilityGame::IsGamePause);
  EXPECT_EQ(UtilityGame::GetEnemyID(5), 1005);
}

}  // namespace
