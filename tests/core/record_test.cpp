/*
 * Checks how the player's saved progress is written, read back and changed. The loading tests put
 * JSON text into the preferences store under the record's key, call LoadDataCreatePlayer, and then
 * look at the fields, the captured log and the key where unreadable text is set aside. Reading is
 * lenient about unknown members, unknown enum names and whole numbers written as decimals, but a
 * member of the wrong kind rejects the whole record. The later tests work on records in memory:
 * skin ownership, reported counters, the deferred sort step and the integer arithmetic of item
 * amounts.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/data_create_player.h"
#include "core/lenient_json.h"
#include "core/utility_game.h"
#include "core_fixture.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/time.h"
#include "platform/store/json_utility.h"
#include "platform/tween/tween.h"
#include "support/deep_json.h"

using namespace engine;

namespace {

using RecordTest = coretest::CoreTest;

// The comparison is on exact text, so reordering, renaming or adding a reflected field fails here.
// It also pins the defaults that other tests count on: skin 1, trail 11 and a last login of
// 31/12/9999 23:59:59.
TEST_F(RecordTest, NewRecordJsonHasFieldsInDeclarationOrder) {
  EXPECT_EQ(JsonUtility::ToJson(DataCreatePlayer()),
            R"({"createdTimestamp":0,"lastTimeLogin":{"Day":31,"Month":12,"Year":9999,"Minutes":59,"Hours":23,)"
            R"("Second":59},"interstitialAds":0,"numberAds":0,"isRemoveAds":false,"Segment":0,)"
            R"("currentSkinSelected":1,"currentTrailSelected":11,"inventoryNew":{"resources":[],"artifacts":[],)"
            R"("fragments":[],"skinBought":[],"trailBought":[]}})");
  ItemStack stack;
  stack.type = TypeResources::Artifact;
  stack.idItem = 4;
  // The enum is written by name, not by number, so renumbering TypeResources leaves saved text
  // readable while renaming a value does not.
  EXPECT_EQ(JsonUtility::ToJson(stack), R"({"type":"Artifact","idItem":4,"idOnInventory":0,"fragment":0,"level":1})");
}

TEST_F(RecordTest, SaveAndLoadGiveBackEveryField) {
  DataCreatePlayer r;
  r.createdTimestamp = 1709647629;
  r.lastTimeLogin = TimeInGame(2024, 3, 5, 14, 7, 9);
  r.interstitialAds = 4;
  r.numberAds = 2;
  r.isRemoveAds = true;
  r.Segment = 102;
  r.currentSkinSelected = 3;
  r.currentTrailSelected = 12;
  r.inventoryNew.skinBought = {0, 5, 3};
  r.inventoryNew.trailBought = {11, 14, 12};
  ItemResources gold;
  gold.type = TypeResources::Resources;
  // 2^40 does not fit in 32 bits, so an amount narrowed anywhere between saving and loading would
  // come back different.
  gold.value = int64_t{1} << 40;
  r.inventoryNew.resources.push_back(gold);
  ItemStack st;
  st.type = TypeResources::Fragment;
  st.idItem = 7;
  st.fragment = -3;
  st.level = 2;
  r.inventoryNew.fragments.push_back(st);

  UtilityGame::SaveUserData(r);
  // The reload stands between saving and loading so that the record has to come back from the
  // preferences store.
  ObscuredPrefs::Reload();
  DataCreatePlayer back = UtilityGame::LoadDataCreatePlayer();
  // Comparing the two JSON texts covers all reflected fields at once. The checks after it pin
  // actual values, because a field lost on both sides would still compare equal.
  EXPECT_EQ(JsonUtility::ToJson(back), JsonUtility::ToJson(r));
  EXPECT_EQ(back.inventoryNew.skinBought, (std::vector<int32_t>{0, 5, 3}));
  EXPECT_EQ(back.inventoryNew.resources.at(0).Value(), int64_t{1} << 40);
  EXPECT_EQ(back.inventoryNew.fragments.at(0).level, 2);
}

TEST_F(RecordTest, MissingOrEmptyTextGivesNewRecord) {
  // Nothing has been stored yet, so this load takes the path of a player without a record: it must
  // give the defaults and not fail.
  EXPECT_EQ(UtilityGame::LoadDataCreatePlayer().currentSkinSelected, 1);
  ObscuredPrefs::SetString(UtilityGame::DataCreatePlayerObscured, "");
  EXPECT_EQ(UtilityGame::LoadDataCreatePlayer().currentTrailSelected, 11);
  // Fields missing from the text keep their new-record values.
  ObscuredPrefs::SetString(UtilityGame::DataCreatePlayerObscured, R"({"Segment":7})");
  DataCreatePlayer r = UtilityGame::LoadDataCreatePlayer();
  EXPECT_EQ(r.Segment, 7);
  EXPECT_EQ(r.currentSkinSelected, 1);
}

TEST_F(RecordTest, RecordOfAnotherVersionKeepsTheProgressItHolds) {
  // Members this version does not know, at every depth, and whole numbers written as decimals.
  ObscuredPrefs::SetString(UtilityGame::DataCreatePlayerObscured,
                           R"({"createdTimestamp":1600000000.0,"Segment":1232.0,"newCounter":{"a":[1,2]},)"
                           R"("lastTimeLogin":{"Day":5.0,"Zone":"UTC"},)"
                           R"("inventoryNew":{"skinBought":[0,4.0],"gems":9,)"
                           R"("resources":[{"type":"Resources","idItem":2.0,"value":1e15,"cap":10}]}})");
  // The capture starts before the load, so a complaint made while reading would be counted.
  LogCapture log;
  DataCreatePlayer r = UtilityGame::LoadDataCreatePlayer();
  EXPECT_EQ(log.Count(LogLevel::Error, "cannot be read"), 0);
  EXPECT_EQ(r.createdTimestamp, 1600000000);
  EXPECT_EQ(r.Segment, 1232);
  // Day is written as 5.0 beside an unknown member \"Zone\": the value is taken, the stranger is
  // passed over, and Year, absent from the text, stays at 9999. Defaults are therefore kept inside
  // nested records too, not just at the top level.
  EXPECT_EQ(r.lastTimeLogin.Day, 5);
  EXPECT_EQ(r.lastTimeLogin.Year, 9999) << "a missing member keeps its default";
  EXPECT_EQ(r.inventoryNew.skinBought, (std::vector<int32_t>{0, 4}));
  ASSERT_EQ(r.inventoryNew.resources.size(), 1u);
  EXPECT_EQ(r.inventoryNew.resources[0].idItem, 2);
  // The text says 1e15, which is a whole number beyond 32 bits. Exponent form must give the exact
  // integer.
  EXPECT_EQ(r.inventoryNew.resources[0].Value(), 1000000000000000);
  EXPECT_EQ(r.currentTrailSelected, 11);
  // Only a rejected record is set aside. A key here would mean that a readable record had been
  // treated as damaged.
  EXPECT_FALSE(ObscuredPrefs::HasKey(UtilityGame::DataCreatePlayerUnreadable));
}

TEST_F(RecordTest, AnEnumNameOfALaterVersionKeepsTheProgressAndIsWarnedOnce) {
  ObscuredPrefs::SetString(UtilityGame::DataCreatePlayerObscured,
                           R"({"Segment":4,"inventoryNew":{"skinBought":[0,3],)"
                           R"("resources":[{"type":"Shards","idItem":7,"value":5},)"
                           R"({"type":"Resources","idItem":0,"value":100}]}})");
  LogCapture log;
  // Loading twice shows that the warning is given once per unknown name and not once per load:
  // after both rounds the count below is still 1.
  for (int load = 0; load < 2; load++) {
    DataCreatePlayer r = UtilityGame::LoadDataCreatePlayer();
    EXPECT_EQ(r.Segment, 4);
    EXPECT_EQ(r.inventoryNew.skinBought, (std::vector<int32_t>{0, 3}));
    // The entry with the unknown type stays in the list. Only its type falls back to None, while
    // idItem 7 and value 5 are read, so no amount is lost.
    ASSERT_EQ(r.inventoryNew.resources.size(), 2u);
    EXPECT_EQ(r.inventoryNew.resources[0].type, TypeResources::None) << "the field keeps its default";
    EXPECT_EQ(r.inventoryNew.resources[0].idItem, 7);
    EXPECT_EQ(r.inventoryNew.resources[0].Value(), 5);
    EXPECT_EQ(r.inventoryNew.resources[1].type, TypeResources::Resources);
    EXPECT_EQ(r.inventoryNew.resources[1].Value(), 100);
  }
  EXPECT_EQ(log.Count(LogLevel::Error, "cannot be read"), 0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "TypeResources \"Shards\""), 1);
  EXPECT_FALSE(ObscuredPrefs::HasKey(UtilityGame::DataCreatePlayerUnreadable));
}

// Puts the enum in the four places where the reader must treat it differently: a plain field, a
// list element, a map key and a map value. The field's default is Artifact rather than None, so a
// kept default can be told from a value reset to None.
struct Kinds {
  TypeResources kind = TypeResources::Artifact;
  std::vector<TypeResources> kinds;
  std::map<TypeResources, int32_t> counts;
  std::map<std::string, TypeResources> named;
  ENGINE_REFLECT(Kinds)
};
ENGINE_DEFINE_RECORD(Kinds, kind, kinds, counts, named)

// Where there is no field to keep a default (a list element, a map entry), the value is left out;
// the strict reader of content still refuses every one of these.
TEST(LenientEnums, UnknownNamesKeepTheDefaultOrAreLeftOut) {
  // Each row gives the text and the complete expected record, so members that the text leaves out
  // are checked as well: they must be empty, or Artifact for the plain field.
  struct Case {
    const char* json;
    TypeResources kind;
    std::vector<TypeResources> kinds;
    std::map<TypeResources, int32_t> counts;
    std::map<std::string, TypeResources> named;
  } cases[] = {
      {R"({"kind":"Crystals"})", TypeResources::Artifact, {}, {}, {}},
      {R"({"kind":"Fragment","kinds":["Resources","Crystals","Fragment"]})", TypeResources::Fragment,
       {TypeResources::Resources, TypeResources::Fragment}, {}, {}},
      {R"({"counts":[{"key":"Crystals","value":3},{"key":"Fragment","value":4}]})", TypeResources::Artifact, {},
       {{TypeResources::Fragment, 4}}, {}},
      {R"({"named":{"a":"Crystals","b":"Resources"}})", TypeResources::Artifact, {}, {},
       {{"b", TypeResources::Resources}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // For the kinds row, [\"Resources\",\"Crystals\",\"Fragment\"] becomes two elements in their
    // old order, with no placeholder between them. In the counts row the whole entry goes when its
    // key is unknown, so the 3 disappears and Fragment keeps its 4.
    Kinds k = LenientJson::FromJson<Kinds>(c.json);
    EXPECT_EQ(k.kind, c.kind);
    EXPECT_EQ(k.kinds, c.kinds);
    EXPECT_EQ(k.counts, c.counts);
    EXPECT_EQ(k.named, c.named);
    EXPECT_THROW(JsonUtility::FromJson<Kinds>(c.json), JsonError);
  }
  // Leniency covers names that are not known, not values of another kind: an array where a name
  // belongs is refused here too.
  EXPECT_THROW(LenientJson::FromJson<Kinds>(R"({"kind":["Crystals"]})"), JsonError) << "not a name at all";
}

TEST_F(RecordTest, OnlyTextThatIsNotJsonOrAMemberOfTheWrongKindIsUnreadable) {
  // Each text fails for one reason. 3000000000.0 is a whole number, and that spelling is accepted
  // elsewhere, but it is above 2147483647, the largest value of a 32-bit field.
  const std::string unreadable[] = {
      R"([1,2])",                               // not a record
      R"({"createdTimestamp":"1600000000"})",   // a text for a number
      R"({"Segment":2.5})",                     // a fraction for an integer
      R"({"Segment":3000000000.0})",            // beyond the 32-bit field
      R"({"inventoryNew":{"skinBought":{}}})",  // an object for a list
      R"({"isRemoveAds":"yes"})",
      // Nested far too deep to copy or compare: read as text that is not JSON.
      testsupport::NestedArrays(),
      R"({"Segment":1,"inventoryNew":{"skinBought":)" + testsupport::NestedArrays() + "}}",
  };
  for (const std::string& text : unreadable) {
    // The nested texts are very long, so failure messages show at most the first 60 characters.
    const std::string shown = text.substr(0, 60);
    // Clearing the store is needed between cases: a copy already set aside is not overwritten, so
    // without this the last check would compare against the text of an earlier case.
    ObscuredPrefs::DeleteAll();
    ObscuredPrefs::SetString(UtilityGame::DataCreatePlayerObscured, text);
    LogCapture log;
    // A rejected record is not half used. The last text holds a readable \"Segment\":1, yet the
    // result is a new record with Segment 0.
    EXPECT_EQ(UtilityGame::LoadDataCreatePlayer().Segment, 0) << shown;
    EXPECT_EQ(log.Count(LogLevel::Error, "cannot be read"), 1) << shown;
    // The size picks out the nested texts, whose depth alone makes them longer than the limit.
    // They must be reported as invalid JSON, not as a member of the wrong kind.
    if (text.size() > testsupport::kDeepNesting) {
      EXPECT_TRUE(log.Contains("not valid JSON")) << shown;
    }
    // The copy must equal the stored text byte for byte, so that the player's data can still be
    // recovered from it.
    EXPECT_EQ(ObscuredPrefs::GetString(UtilityGame::DataCreatePlayerUnreadable), text) << shown;
  }
}

TEST_F(RecordTest, UnreadableRecordIsKeptAsideAndNeverOverwritten) {
  const std::string first = "{\"createdTimestamp\":\"oops\"}";
  // The control character at the end shows that the copy is kept raw, even when the text is
  // nothing like JSON.
  const std::string second = "not json at all \x01";
  ObscuredPrefs::SetString(UtilityGame::DataCreatePlayerObscured, first);
  LogCapture log;
  DataCreatePlayer r = UtilityGame::LoadDataCreatePlayer();
  EXPECT_EQ(r.createdTimestamp, 0);
  EXPECT_EQ(log.Count(LogLevel::Error, "cannot be read"), 1);
  EXPECT_EQ(ObscuredPrefs::GetString(UtilityGame::DataCreatePlayerUnreadable), first);

  // A second, different damaged record arrives while the first copy still exists. The first must
  // stay, and the second goes under the same key with \"2\" appended.
  ObscuredPrefs::SetString(UtilityGame::DataCreatePlayerObscured, second);
  UtilityGame::LoadDataCreatePlayer();
  EXPECT_EQ(ObscuredPrefs::GetString(UtilityGame::DataCreatePlayerUnreadable), first);
  EXPECT_EQ(ObscuredPrefs::GetString(std::string(UtilityGame::DataCreatePlayerUnreadable) + "2"), second);
}

TEST_F(RecordTest, SkinOperationsKeepSkinsAndTrailsApart) {
  DataCreatePlayer r;
  r.AddSkinByType(DataSkin(3, "b3", TypeSkin::Skin));
  // Adding skin 3 again must leave a single entry, so a repeated purchase or reward does no harm
  // to the list.
  r.AddSkinByType(DataSkin(3, "b3", TypeSkin::Skin));
  r.AddSkinByType(DataSkin(12, "t12", TypeSkin::Trail));
  EXPECT_EQ(r.inventoryNew.skinBought, (std::vector<int32_t>{3}));
  EXPECT_EQ(r.inventoryNew.trailBought, (std::vector<int32_t>{12}));
  // Selecting does not ask for ownership: only skin 3 was added, yet 5 becomes the current one. A
  // caller that needs the skin to be owned has to check that itself.
  r.SetCurrentSkin(DataSkin(5, "b5", TypeSkin::Skin));
  EXPECT_EQ(r.currentSkinSelected, 5);
  EXPECT_EQ(r.currentTrailSelected, 11);
  r.SetCurrentSkin(DataSkin(14, "t14", TypeSkin::Trail));
  EXPECT_EQ(r.currentTrailSelected, 14);
  EXPECT_EQ(r.currentSkinSelected, 5);
  // Comparing addresses shows that the method hands out the record's own list by reference,
  // neither a number nor a copy.
  EXPECT_EQ(&r.GetSkinBoughtCount(TypeSkin::Trail), &r.inventoryNew.trailBought);
}

TEST_F(RecordTest, CounterSettersReportTheirUserPropertyEveryTime) {
  DataCreatePlayer r;
  r.SetNumberAds(1);  // nothing installed: nothing to report to
  EXPECT_EQ(r.NumberAds(), 1);
  // Constructing the reporter is what installs it, so the SetNumberAds(1) above changes the field
  // but does not appear in the expected reports.
  coretest::FakeReporter reporter;
  r.SetCreatedTimestamp(1709647629);
  r.SetNumberAds(2);
  r.SetNumberAds(2);
  r.SetInterstititialAdsCount(7);
  // Setting 2 twice gives two reports: the setters do not compare with the old value. The list
  // also fixes the property names, rv_watched for numberAds and inter_watched for interstitialAds.
  EXPECT_EQ(reporter.reports, (std::vector<std::string>{"created_timestamp=1709647629", "rv_watched=2",
                                                        "rv_watched=2", "inter_watched=7"}));
  EXPECT_EQ(r.createdTimestamp, 1709647629);
  EXPECT_EQ(r.numberAds, 2);
  EXPECT_EQ(r.interstitialAds, 7);
}

TEST_F(RecordTest, SortAllKeepsOnePendingStepThatReordersNothing) {
  Inventory inv;
  inv.skinBought = {5, 0, 3};
  inv.trailBought = {14, 11};
  // Counted relative to the tweens already active, so the test does not depend on the count
  // starting at zero.
  const int before = Tweens::ActiveCount();
  inv.SortAll();
  EXPECT_EQ(Tweens::ActiveCount(), before + 1);
  inv.SortAll();
  EXPECT_EQ(Tweens::ActiveCount(), before + 1) << "the pending step is cancelled, not doubled";
  // With the time scale at 0 a step that followed game time would stay pending. The count falling
  // back after one frame shows that it does not.
  Time::SetTimeScale(0);
  Frames(1);
  EXPECT_EQ(Tweens::ActiveCount(), before) << "the step runs in the next frame, paused or not";
  // Both lists were deliberately filled out of order. Their order is part of the saved text, so
  // the step must leave it alone.
  EXPECT_EQ(inv.skinBought, (std::vector<int32_t>{5, 0, 3}));
  EXPECT_EQ(inv.trailBought, (std::vector<int32_t>{14, 11}));
  EXPECT_EQ(JsonUtility::ToJson(inv), R"({"resources":[],"artifacts":[],"fragments":[],"skinBought":[5,0,3],)"
                                      R"("trailBought":[14,11]})");
}

// Subtraction stops at zero, so 5 - 8 gives 0, while addition wraps around like two's complement.
// Subtracting the lowest 64-bit value from 0 would give 2^63, one more than fits, and must end at
// the maximum. 2^53 + 1 cannot be held by a double, so that row fails if the sum passes through
// one.
TEST(ItemRecords, ResourceAmountsAreExactNeverBelowZeroAndAddWraps) {
  struct Case {
    int64_t start;
    bool add;
    int64_t number;
    int64_t expected;
  } cases[] = {
      {5, false, 8, 0},
      {0, true, 8, 8},
      {16777217, false, 0, 16777217},  // beyond 2^24: no float on the way
      {(int64_t{1} << 53) + 1, false, 1, int64_t{1} << 53},
      {0, false, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()},
      {std::numeric_limits<int64_t>::max(), true, 1, std::numeric_limits<int64_t>::min()},  // wraps
      {std::numeric_limits<int64_t>::min(), true, -1, std::numeric_limits<int64_t>::max()},
  };
  for (const Case& c : cases) {
    ItemResources r;
    // The start value is written straight into the field so that only the one operation under test
    // affects the result.
    r.value = c.start;
    if (c.add) r.Add(c.number);
    else r.Sub(c.number);
    EXPECT_EQ(r.Value(), c.expected) << c.start << (c.add ? " + " : " - ") << c.number;
  }
}

// Stacks differ from resource amounts: they may go below zero, so 2 - 5 gives -3, and they wrap at
// 32 bits. An amount of 2^32 + 7 is cut to its low 32 bits and adds just 7.
TEST(ItemRecords, StacksWrapAs32BitAndDistinctItemsRefuseAmounts) {
  struct Case {
    int32_t start;
    bool add;
    int64_t number;
    int32_t expected;
  } cases[] = {
      {2, false, 5, -3},
      {std::numeric_limits<int32_t>::max(), true, 1, std::numeric_limits<int32_t>::min()},
      {std::numeric_limits<int32_t>::min(), false, 1, std::numeric_limits<int32_t>::max()},
      {0, true, (int64_t{1} << 32) + 7, 7},  // only the low 32 bits count
  };
  for (const Case& c : cases) {
    ItemStack s;
    s.fragment = c.start;
    if (c.add) s.Add(c.number);
    else s.Sub(c.number);
    EXPECT_EQ(s.fragment, c.expected);
    // Value() has to report the fragment count unchanged, including negative results.
    EXPECT_EQ(s.Value(), c.expected);
  }
  ItemStack fresh;
  EXPECT_EQ(fresh.level, 1);
  EXPECT_TRUE(fresh.IsCanStack());
  ItemDistinc distinct;
  EXPECT_FALSE(distinct.IsCanStack());
  // An item that cannot stack refuses an amount with an exception instead of ignoring it, so
  // callers should ask IsCanStack first.
  EXPECT_THROW(distinct.Add(1), std::logic_error);
  EXPECT_THROW(distinct.Sub(1), std::logic_error);
}

}  // namespace
