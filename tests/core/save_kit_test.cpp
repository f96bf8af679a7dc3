/*
 * Checks the saving helpers: the XOR scrambler and its key rule, JSON lists and records kept in
 * files, and single values kept in files or in the preferences store. Most tests write through one
 * helper and then read both through its counterpart and from the raw bytes on disk, which fixes
 * the file format as well as the round trip. The last test covers failures: what is thrown, and
 * that a write cut short leaves the earlier file as it was.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/save_kit.h"
#include "core/time_in_game.h"
#include "core_fixture.h"
#include "platform/store/atomic_file.h"

using namespace engine;
using namespace std::string_literals;

namespace {

using SaveKitTest = coretest::CoreTest;

// Reads in binary mode so the bytes arrive without newline conversion, which matters for scrambled
// content. A file that cannot be opened gives an empty string, not an error.
std::string FileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Scrambler, IsItsOwnInverseWithTheConfiguredKey) {
  Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
  EXPECT_EQ(EncryptHelper::key(), "Kplamz");
  EXPECT_EQ(EncryptHelper::EncryptString(""), "");
  std::string seven = "abcdefg";
  std::string s = EncryptHelper::EncryptString(seven);
  EXPECT_EQ(s[0], static_cast<char>('a' ^ 'K'));
  // Byte i is XORed with key byte i % 6, so index 6 uses the first key byte again. Applying the
  // same XOR twice restores the text, which is why one operation serves both directions.
  EXPECT_EQ(s[6], static_cast<char>('g' ^ 'K')) << "the key repeats every six bytes";
  // The s suffix keeps each literal's full length, so the text with a NUL inside is tested whole.
  // The others hold multi-byte and invalid UTF-8, because scrambling works on bytes and not on
  // characters.
  for (std::string text : {"{\"Items\":[]}"s, "caf\xc3\xa9 \xe2\x82\xac"s, "\xff\xfe\x80 broken"s, "nul\0inside"s})
    EXPECT_EQ(EncryptHelper::DecryptString(EncryptHelper::EncryptString(text)), text);
}

TEST(Scrambler, KeyMustBeSixAsciiLetters) {
  EXPECT_NO_THROW(EncryptHelper::CheckKey("Kplamz"));
  EXPECT_NO_THROW(EncryptHelper::CheckKey("ABCxyz"));
  // Only the first three have the wrong length. The rest are exactly six bytes, the accented one
  // included because its é takes two, so they fail on the letter rule alone.
  for (std::string bad : {""s, "Kplam"s, "Kplamzz"s, "Kpl4mz"s, "Kpl mz"s, "Kpl-mz"s, "Kpl\xc3\xa9m"s, "Kpl\0mz"s}) {
    // Caught by hand instead of with EXPECT_THROW because the message is examined too: it must
    // name the setting to correct.
    try {
      EncryptHelper::CheckKey(bad);
      ADD_FAILURE() << "accepted \"" << bad << "\"";
    } catch (const SaveKitError& e) {
      EXPECT_NE(std::string(e.what()).find("\"scrambleKey\" of Configuration/SaveKit"), std::string::npos) << e.what();
    }
  }
}

TEST_F(SaveKitTest, ListsRoundTripThroughPlainAndScrambledFiles) {
  EXPECT_EQ(JsonHelper::ToJson(std::vector<TimeCoolDown>{}), R"({"Items":[]})");
  EXPECT_TRUE(JsonHelper::FromJson<TimeCoolDown>(R"({"Items":[]})").empty());
  // Lists written by another version: members of the wrapper and of the records that this one does
  // not know are passed over, whole numbers written as decimals are read.
  auto other = JsonHelper::FromJson<TimeCoolDown>(R"({"version":2,"Items":[{"minute":2.0,"days":1,"hours":1}]})");
  ASSERT_EQ(other.size(), 1u);
  // One hour and two minutes: 3600 + 120 = 3720. The unknown \"days\" adds nothing and the absent
  // second counts as 0.
  EXPECT_EQ(other[0].GetSecondTime(), 3720);
  EXPECT_THROW(JsonHelper::FromJson<TimeCoolDown>(R"({"Items":[{"minute":"2"}]})"), JsonError);

  std::vector<TimeCoolDown> defaults{TimeCoolDown(1, 2, 3), TimeCoolDown(0, 0, 9)};
  // The file does not exist yet, so the call returns the defaults and also writes them, as the
  // next check of the file shows. The constructor takes hours, minutes, seconds, while the text
  // lists minute, second, hours.
  auto first = SavingDataWithJson::LoadListData("cool.json", defaults);
  EXPECT_EQ(first.size(), 2u);
  EXPECT_EQ(FileText(dataDir / "cool.json"),
            R"({"Items":[{"minute":2,"second":3,"hours":1},{"minute":0,"second":9,"hours":0}]})");
  // With empty defaults, two elements can only have come from the file. 3600 + 120 + 3 = 3723.
  auto again = SavingDataWithJson::LoadListData<TimeCoolDown>("cool.json", {});
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].GetSecondTime(), 3723);

  auto scrambled = SavingDataWithJson::LoadListDataWithDecrypt("cool.bin", defaults);
  EXPECT_EQ(scrambled.size(), 2u);
  EXPECT_NE(FileText(dataDir / "cool.bin"), FileText(dataDir / "cool.json"));
  // The scrambled file is the plain file's text passed through the scrambler, with no header or
  // other wrapping around it.
  EXPECT_EQ(EncryptHelper::DecryptString(FileText(dataDir / "cool.bin")), FileText(dataDir / "cool.json"));
  auto back = SavingDataWithJson::LoadListDataWithDecrypt<TimeCoolDown>("cool.bin", {});
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].second, 9);
}

TEST_F(SaveKitTest, RecordsNumbersAndTextsRoundTrip) {
  TimeInGame t(2024, 3, 5, 14, 7, 9);
  SavingDataWithJson::SaveData(t, "t.json");
  EXPECT_EQ(SavingDataWithJson::LoadData<TimeInGame>("t.json").ToString(), "5/3/2024");
  SavingDataWithJson::SaveDataWithEncrypt(t, "t.bin");
  EXPECT_EQ(SavingDataWithJson::LoadDataWithEncrypt<TimeInGame>("t.bin").Hours, 14);
  // SaveAsset takes a full path, not a name inside the data folder, and has to create the missing
  // folder on the way.
  auto asset = dataDir / "elsewhere" / "asset.json";
  SavingDataWithJson::SaveAsset(t, asset.string());
  EXPECT_TRUE(std::filesystem::exists(asset));

  // The Save and Load pair keeps a value in a file of that name, while the Set and Get pair
  // further down uses the preferences store.
  EncryptHelper::SaveInt("n", -123456);
  EXPECT_EQ(EncryptHelper::LoadInt("n"), -123456);
  EncryptHelper::SaveFloat("f", 0.1f);
  EXPECT_EQ(EncryptHelper::LoadFloat("f"), 0.1f);
  // A decimal comma here would make the file unreadable under another locale.
  EXPECT_EQ(EncryptHelper::DecryptString(FileText(dataDir / "f")), "0.1") << "invariant number text";

  // Scrambled texts hold control characters and invalid UTF-8: the preferences store keeps them whole.
  const std::string tricky = "\x01\x02 tab\t \xc3\x28 \xff end\0"s;
  EncryptHelper::SetString("s", tricky);
  EncryptHelper::SetInt("i", 42);
  EncryptHelper::SetFloat("x", -2.5f);
  // Restarting first makes the values come from what was stored.
  Restart();
  EXPECT_EQ(EncryptHelper::GetString("s"), tricky);
  EXPECT_EQ(EncryptHelper::GetInt("i"), 42);
  EXPECT_EQ(EncryptHelper::GetFloat("x"), -2.5f);
}

TEST_F(SaveKitTest, ErrorsThrowAndLeaveNoPartialFile) {
  // Without a file and without defaults there is nothing to return, so loading throws instead of
  // giving an empty record or list.
  EXPECT_THROW(SavingDataWithJson::LoadData<TimeInGame>("absent.json"), SaveKitError);
  EXPECT_THROW(SavingDataWithJson::LoadListData<TimeInGame>("absent.json"), SaveKitError);
  EXPECT_THROW(EncryptHelper::GetInt("never-set"), std::invalid_argument);
  // The temporary stream closes at the end of this statement, so the text is on disk before it is
  // loaded.
  std::ofstream(dataDir / "bad.json") << "{\"Items\": 5}";
  EXPECT_THROW(SavingDataWithJson::LoadListData<TimeInGame>("bad.json"), JsonError);

  // A write interrupted before its rename leaves the old file whole.
  SavingDataWithJson::SaveData(TimeCoolDown(1, 0, 0), "keep.json");
  std::string before = FileText(dataDir / "keep.json");
  SetAtomicWriteHookForTests([](const std::filesystem::path&) { return false; });
  EXPECT_THROW(SavingDataWithJson::SaveData(TimeCoolDown(2, 0, 0), "keep.json"), SaveKitError);
  // The hook is shared by the whole process, so it must be cleared or later writes would fail as
  // well. The check above is an EXPECT, which lets the test go on to this line even when it fails.
  SetAtomicWriteHookForTests(nullptr);
  EXPECT_EQ(FileText(dataDir / "keep.json"), before);
}

}  // namespace
