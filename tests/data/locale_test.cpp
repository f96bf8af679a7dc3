// The data readers and writers under a real comma-decimal locale (a German one, for the C library
// and the C++ streams alike): tables, records, stores and texts read and write the same as
// anywhere. A machine without one gets it generated into a temporary folder; only when that is
// impossible are the tests skipped, saying why.
#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <optional>

#include "core/lenient_json.h"
#include "core/save_kit.h"
#include "core/time_in_game.h"
#include "core/utility_game.h"
#include "data/csv_reader.h"
#include "data/csv_tools.h"
#include "data/data_skin.h"
#include "data/sound_data.h"
#include "platform/runtime/app_options.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/text.h"
#include "platform/store/json_utility.h"
#include "platform/store/prefs.h"
#include "support/runtime_fixture.h"

namespace fs = std::filesystem;

namespace localetest {

struct Tuning {
  float speed = 0;
  double exact = 0;
  std::vector<float> steps;
  ENGINE_REFLECT(Tuning)
};
ENGINE_DEFINE_RECORD(Tuning, speed, exact, steps)

}  // namespace localetest

namespace {

using localetest::Tuning;

bool WritesDecimalComma(const char* name) {
  if (!std::setlocale(LC_ALL, name)) return false;
  bool comma = std::localeconv()->decimal_point[0] == ',';
  std::setlocale(LC_ALL, "C");
  return comma;
}

// The name of a comma-decimal locale that setlocale accepts, or why there is none. A locale made
// here lives in `made`, which the caller removes when done.
std::optional<std::string> CommaLocale(std::string& why, fs::path& made) {
  static const char* const kInstalled[] = {"de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8", "fr_FR.utf8",
                                           "nl_NL.UTF-8", "es_ES.UTF-8", "ru_RU.UTF-8"};
  for (const char* name : kInstalled)
    if (WritesDecimalComma(name)) return std::string(name);
  // None installed: build one from the locale sources into a folder of our own.
  fs::path dir = fs::temp_directory_path() / ("inkbike_locale_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  made = dir;
  std::string cmd = "localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0 || !fs::exists(dir / "de_DE.UTF-8")) {
    why =
        "no comma-decimal locale is installed and localedef could not make de_DE.UTF-8 (install the Debian "
        "package locales, see scripts/deps.sh)";
    return std::nullopt;
  }
  ::setenv("LOCPATH", dir.c_str(), 1);
  if (WritesDecimalComma("de_DE.UTF-8")) return std::string("de_DE.UTF-8");
  why = "de_DE.UTF-8 was made but does not load";
  return std::nullopt;
}

class CommaDecimalLocale : public testsupport::RuntimeTest {
 protected:
  static void SetUpTestSuite() { name_ = CommaLocale(why_, made_); }
  static void TearDownTestSuite() {
    if (!made_.empty()) fs::remove_all(made_);
  }
  void SetUp() override {
    if (!name_) GTEST_SKIP() << why_;
    RuntimeTest::SetUp();
    static int n = 0;
    dir_ =
        fs::temp_directory_path() / ("inkbike_locale_data_" + std::to_string(::getpid()) + "_" + std::to_string(n++));
    fs::create_directories(dir_);
    engine::Options().dataDir = dir_;
    engine::PlayerPrefs::Reload();
    // A named locale made global sets the C library's locale too.
    old_ = std::locale::global(std::locale(*name_));
    ASSERT_EQ(std::localeconv()->decimal_point[0], ',');
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    ASSERT_STREQ(probe, "2,5") << "the C library writes the locale's decimal comma";
  }
  void TearDown() override {
    if (!name_) return;
    std::locale::global(old_);
    std::setlocale(LC_ALL, "C");
    RuntimeTest::TearDown();
    engine::Options().dataDir.clear();
    engine::PlayerPrefs::Reload();
    fs::remove_all(dir_);
  }

  static inline std::optional<std::string> name_;
  static inline std::string why_;
  static inline fs::path made_;
  std::locale old_;
  fs::path dir_;
};

TEST_F(CommaDecimalLocale, TablesReadDecimalPoints) {
  using Parlow::CsvTools::CsvReader;
  auto rows = CsvReader::Deserialize<Tuning>("speed,exact,steps\n1.25,0.1,\"0.5,1.5\"\n", ',');
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].speed, 1.25f);
  EXPECT_EQ(rows[0].exact, 0.1);
  EXPECT_EQ(rows[0].steps, (std::vector<float>{0.5f, 1.5f}));
  EXPECT_THROW(CsvReader::Deserialize<Tuning>("speed\n1,25\n", ';'), DataError) << "a comma is no decimal point";
  SkinData skins;
  skins.LoadTextAsset(engine::TextAsset{"id,skin_type,name\n12,Trail,trail_1\n", "skins"});
  EXPECT_EQ(skins.skinDatas, (std::vector<DataSkin>{{12, "trail_1", TypeSkin::Trail}}));
}

TEST_F(CommaDecimalLocale, RecordsAndStoresKeepDecimalPoints) {
  Tuning t;
  t.speed = 0.8f;
  t.exact = 1234.5;
  t.steps = {0.25f};
  const std::string json = engine::JsonUtility::ToJson(t);
  EXPECT_EQ(json, R"({"speed":0.8,"exact":1234.5,"steps":[0.25]})");
  Tuning back = LenientJson::FromJson<Tuning>(json);
  EXPECT_EQ(back.speed, 0.8f);
  EXPECT_EQ(back.exact, 1234.5);
  // The shipped sound table: volumes written with a point.
  auto sounds = engine::Resources::Load<SoundData>("Configuration/SoundData");
  ASSERT_TRUE(sounds);
  EXPECT_EQ(sounds->soundElements.at(1).volume, 0.8f);

  SavingDataWithJson::SaveListData(std::vector<Tuning>{t}, "tuning.json");
  EXPECT_EQ(SavingDataWithJson::LoadListData<Tuning>("tuning.json").at(0).speed, 0.8f);
  engine::PlayerPrefs::SetFloat("volume", 0.35f);
  engine::PlayerPrefs::Save();
  engine::PlayerPrefs::Reload();
  EXPECT_EQ(engine::PlayerPrefs::GetFloat("volume", 0), 0.35f);
  EncryptHelper::SetFloat("scrambled", -2.5f);
  EXPECT_EQ(EncryptHelper::DecryptString(engine::PlayerPrefs::GetString("scrambled", "")), "-2.5");
  EXPECT_EQ(EncryptHelper::GetFloat("scrambled"), -2.5f);
}

TEST_F(CommaDecimalLocale, TextsAreInvariant) {
  EXPECT_EQ(UtilityGame::ConvertKMT(12345), "12.3K");
  EXPECT_EQ(UtilityGame::ConvertKMT(1234.5f), "1234.5");
  EXPECT_EQ(UtilityGame::Format("{0} {1} {2:N2} {3:0.#} {4:P0}", 2.5f, 12345678, 1234.5, 0.25, 0.5),
            "2.5 12345678 1,234.50 0.3 50 %");
  EXPECT_EQ(engine::Str(0.5, " ", 1.25f), "0.5 1.25");
  EXPECT_EQ(engine::ParseFloat("1.5"), 1.5f);
  EXPECT_EQ(engine::ParseFloat("1,5"), std::nullopt);
  EXPECT_EQ(TimeInGame(2024, 3, 5, 14, 7, 9).ToString(), "5/3/2024");
}

}  // namespace
