// The builders: names, parameter order and types, the level counters, the "00" format, and the
// attribution tokens from the settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

#include "analytics/analytics_names.h"
#include "analytics_fixture.h"
#include "core/type_resources.h"
#include "platform/runtime/content.h"
#include "platform/runtime/log.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/attribution_settings.h"
#include "platform/store/prefs.h"

using namespace engine;
using namespace engine::sdk;
using namespace analyticstest;

namespace {

class EventsTest : public AnalyticsTest {
 protected:
  FirebaseTrackingBase* f = nullptr;
  void SetUp() override {
    AnalyticsTest::SetUp();
    f = ReadyHost()->firebase();
  }
  static std::vector<std::string> AttributionLabels() {
    std::vector<std::string> out;
    // Keeps the order of arrival and leaves out records of other kinds, such as starts and
    // revenue. The label is the key's name, not its token.
    for (auto& s : AttributionSdk::Received())
      if (s.kind == AttributionSdk::Sent::Kind::Event) out.push_back(s.label);
    return out;
  }
};

TEST(Text00, IntegersAndFloats) {
  // The sign does not count towards the two digits, so -1 becomes "-01". The smallest 64-bit value
  // has no positive counterpart, so it cannot be formatted by negating it first.
  struct Int {
    int64_t v;
    const char* text;
  } ints[] = {{0, "00"},   {5, "05"},     {12, "12"},    {123, "123"},
              {-1, "-01"}, {-12, "-12"},  {-123, "-123"}, {std::numeric_limits<int64_t>::min(), "-9223372036854775808"}};
  for (const Int& c : ints) EXPECT_EQ(FormatText00(c.v), c.text) << c.v;
  // Halves round away from zero: 2.5 gives "03" and -2.5 gives "-03", where rounding to even would
  // give 2. -0.4 rounds to zero and loses its sign, and 99.5 grows to three digits.
  struct Float {
    double v;
    const char* text;
  } floats[] = {{7.6, "08"}, {7.4, "07"}, {2.5, "03"}, {-2.5, "-03"}, {-0.4, "00"}, {99.5, "100"}, {0.0, "00"}};
  for (const Float& c : floats) EXPECT_EQ(FormatText00(c.v), c.text) << c.v;
}

// Each step: one call of level play; then what the stand-ins received is compared whole.
TEST_F(EventsTest, LevelScenarios) {
  enum Act { Start, Pass, Fail };
  struct Step {
    Act act;
    int level;
  };
  // A start reports the level's count and then raises it, a failure reports the count as it
  // stands, and a pass reports one less. In the first scenario the count goes 0 to 1 to 2: the
  // starts report 00 and 01, the failure 01 and the pass 2 - 1 = 01. A pass with no start gives 0
  // - 1 = -01. The best level is set only where the pass reports 00, and the game count is raised
  // by each start, whatever the level.
  struct Scenario {
    const char* name;
    std::vector<Step> steps;
    std::vector<Event> events;
    std::vector<Property> properties;
    std::vector<std::string> attribution;
    // Counters stored before the first step.
    std::vector<std::pair<const char*, int32_t>> stored = {};
  } scenarios[] = {
      {"fail then win",
       {{Start, 1}, {Fail, 1}, {Start, 1}, {Pass, 1}},
       {{"level_start", Texts({{"level_id", "01"}, {"level_retry", "00"}})},
        {"level_failed", Texts({{"level_id", "01"}, {"level_retry", "01"}})},
        {"level_start", Texts({{"level_id", "01"}, {"level_retry", "01"}})},
        {"level_passed", Texts({{"level_id", "01"}, {"level_retry", "01"}})}},
       {{"game_count", "01"}, {"game_count", "02"}},
       {"LevelStartKey", "LevelFailedKey", "LevelStartKey", "LevelPassedKey"}},
      {"first-attempt win sets the best level once",
       {{Start, 2}, {Pass, 2}, {Start, 2}, {Pass, 2}},
       {{"level_start", Texts({{"level_id", "02"}, {"level_retry", "00"}})},
        {"level_passed", Texts({{"level_id", "02"}, {"level_retry", "00"}})},
        {"level_start", Texts({{"level_id", "02"}, {"level_retry", "01"}})},
        {"level_passed", Texts({{"level_id", "02"}, {"level_retry", "01"}})}},
       {{"game_count", "01"}, {"best_level", "02"}, {"game_count", "02"}},
       {"LevelStartKey", "LevelPassedKey", "LevelStartKey", "LevelPassedKey"}},
      {"win without a recorded start",
       {{Pass, 5}},
       {{"level_passed", Texts({{"level_id", "05"}, {"level_retry", "-01"}})}},
       {},
       {"LevelPassedKey"}},
      {"counters at the top of their range wrap as 32-bit integers",
       {{Start, 3}, {Fail, 3}},
       {{"level_start", Texts({{"level_id", "03"}, {"level_retry", "2147483647"}})},
        {"level_failed", Texts({{"level_id", "03"}, {"level_retry", "-2147483648"}})}},
       {{"game_count", "-2147483648"}},
       {"LevelStartKey", "LevelFailedKey"},
       {{"count_level_3", std::numeric_limits<int32_t>::max()},
        {"CountNumberlevel", std::numeric_limits<int32_t>::max()}}},
      {"three-digit level, game count over all levels",
       {{Start, 100}, {Start, 7}, {Fail, 100}},
       {{"level_start", Texts({{"level_id", "100"}, {"level_retry", "00"}})},
        {"level_start", Texts({{"level_id", "07"}, {"level_retry", "00"}})},
        {"level_failed", Texts({{"level_id", "100"}, {"level_retry", "01"}})}},
       {{"game_count", "01"}, {"game_count", "02"}},
       {"LevelStartKey", "LevelStartKey", "LevelFailedKey"}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    // The reset comes first, then the counters are cleared and the stored ones written, and only
    // then is the host made. That way each scenario begins from its own counts.
    Runtime::Get().Reset();
    PlayerPrefs::DeleteAll();
    for (const auto& [key, count] : s.stored) PlayerPrefs::SetInt(key, count);
    // The old pointer belonged to the host of the previous runtime and must not be used after the
    // reset.
    f = ReadyHost()->firebase();
    for (const Step& step : s.steps) {
      // Starts and passes go through the same method and differ only by event name. Failures have
      // a method of their own, which also sends the attribution event.
      if (step.act == Start) f->EventLevelCheck(OstrelEventName::LEVEL_START, step.level);
      if (step.act == Pass) f->EventLevelCheck(OstrelEventName::LEVEL_PASSED, step.level);
      if (step.act == Fail) f->LevelFailedTrackKingAdjust(step.level);
      // Lets the work of this step finish before the next one, so the records keep the order of
      // the steps.
      Frames(1);
    }
    EXPECT_EQ(Events(), s.events);
    EXPECT_EQ(Properties(), s.properties);
    EXPECT_EQ(AttributionLabels(), s.attribution);
  }
  // The counters live in the preferences and only grow.
  EXPECT_EQ(PlayerPrefs::GetInt("count_level_100"), 1);
  // These values are what the last scenario left behind: one start each for levels 100 and 7, so
  // two games in all. Its failure raised nothing.
  EXPECT_EQ(PlayerPrefs::GetInt("count_level_7"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("CountNumberlevel"), 2);
  f->EventLevelCheck("level_end", 7);
  EXPECT_EQ(PlayerPrefs::GetInt("count_level_7"), 1) << "another event name leaves the counters alone";
  EXPECT_EQ(PlayerPrefs::GetInt("CountNumberlevel"), 2);
}

TEST_F(EventsTest, BuildersNameTypeAndOrderTheirParameters) {
  // The keys are deliberately out of alphabetical order: extra pairs must follow the fixed
  // parameters in the order given, not sorted.
  const FirebaseTrackingBase::CustomParams custom = {{"z", "1"}, {"a", "2"}};
  // Only two fields are set. The others must still be sent as empty text and not be dropped.
  AttributionRecord partial;
  partial.trackerName = "Organic";
  partial.campaign = "spring";
  // A parameter's type is part of the comparison, so a whole number sent as a double would fail
  // even with the same value. Levels and retries in these rows travel as two-digit text, while a
  // stage stays an integer. The price 16777217 is 2^24 + 1, which a float cannot hold, so
  // 16777216.0 shows that it passes through a float before it becomes a double. In the stage end
  // row the call gives win = true before revive = false, but the event lists revive first.
  struct Case {
    const char* what;
    std::function<void()> call;
    Event want;
  } cases[] = {
      {"impression from the ad API",
       [&] { f->EventAdsImpression("cat", AdsTypeName(AdsType::Intersititial), "Battle", false); },
       {"ads_impression", Texts({{"ad_type", "Intersititial"}, {"ad_location", "Battle"}})}},
      {"impression with extra pairs",
       [&] { f->EventAdsImpression("cat", AdsTypeName(AdsType::Rewarded), "Shop", true, &custom); },
       {"ads_impression", Texts({{"ad_type", "Rewarded"}, {"ad_location", "Shop"}, {"z", "1"}, {"a", "2"}})}},
      {"ad funnel", [&] { f->EventAdsCheck(OstrelEventName::AD_RV_CLICK, "Win_Panel", "Btn"); },
       {"ad_rv_click", Texts({{"location", "Win_Panel"}, {"button_name", "Btn"}})}},
      {"resource spend",
       [&] { f->UpdateResource("Resources", "Gold", "shop", 40, TypeActionResources::Spend); },
       {"update_resouce", {Parameter("item_category", "Resources"), Parameter("item_name", "Gold"),
                           Parameter("source", "shop"), Parameter("value", int64_t{40}), Parameter("type", "Spend")}}},
      {"resource buy", [&] { f->UpdateResource("Artifact", "7", "", -1, TypeActionResources::Buy); },
       {"update_resouce", {Parameter("item_category", "Artifact"), Parameter("item_name", "7"), Parameter("source", ""),
                           Parameter("value", int64_t{-1}), Parameter("type", "Buy")}}},
      {"milestone", [&] { f->AdsComplete20(); }, {"ads_complete_20", {}}},
      {"tab to play without pairs", [&] { f->TabToPlay(); }, {"tab_to_play", {}}},
      {"button click, two names", [&] { f->ButtonClick("menu", "play"); },
       {"button_click_", Texts({{"category", "menu"}, {"name", "play"}})}},
      {"button click, one name", [&] { f->ButtonClick("play"); }, {"button_click_play", {}}},
      {"popup", [&] { f->PopupClose("shop"); }, {"popup_close_shop", {}}},
      {"stage end: revive before win",
       [&] { f->StageEnd(3, true, false, 1.5f, 2, 3, 4, 5, 6); },
       {"stage_end", {Parameter("stage", int64_t{3}), Parameter("revive", int64_t{0}), Parameter("win", int64_t{1}),
                      Parameter("attack", 1.5), Parameter("hp", 2.0), Parameter("move_speed", 3.0),
                      Parameter("attack_speed", 4.0), Parameter("crit_chance", 5.0), Parameter("crit_damage", 6.0)}}},
      {"skill", [&] { f->SkillPick(2, "fire"); }, {"skill_pick", {Parameter("stage", int64_t{2}), Parameter("skill", "fire")}}},
      {"splash", [&] { f->EventSpashLoading(0.25f); }, {"splash_to_home", {Parameter("loading_time", 0.25)}}},
      {"purchase price as a double", [&] { f->EventPurchaseItem("skin_3", 16777217); },
       {"purchase_item", {Parameter("purchase_item_id", "skin_3"), Parameter("price", 16777216.0)}}},
      {"test segment event", [&] { f->EventTestSegment(7); }, {"test_segment", Texts({{"value", "07"}})}},
      {"prepare", [&] { f->EventPrepareLevel(9); }, {"prepare_level", Texts({{"level_id", "09"}})}},
      {"in-game action", [&] { f->EventInGameAction(1, 2, 0.5f, 3); },
       {"ingame_action", {Parameter("level_id", "01"), Parameter("level_retry", "02"), Parameter("ingame_duration", 0.5),
                          Parameter("action_index", "03")}}},
      {"in-game death", [&] { f->EventInGameDie(4, 0, 2.0f); },
       {"ingame_die", {Parameter("level_id", "04"), Parameter("level_retry", "00"), Parameter("ingame_duration", 2.0)}}},
      {"campaign details, absent values empty", [&] { f->EventCampaignDetails(partial); },
       {"campaign_details", Texts({{"medium", "Organic"}, {"source", ""}, {"campaign", "spring"}, {"group_id", ""},
                                   {"creative_name", ""}})}},
  };
  for (const Case& c : cases) {
    // The events pile up over all the rows, so each row is judged by the one event it adds.
    size_t before = Events().size();
    c.call();
    auto events = Events();
    // Stops the test when nothing was sent, since back() would then return the event of the row
    // before.
    ASSERT_EQ(events.size(), before + 1) << c.what;
    EXPECT_EQ(events.back(), c.want) << c.what;
  }
}

TEST_F(EventsTest, LevelEndReportsTheStoredCountAndTheLevelTime) {
  // Two starts bring the stored count to 2. The level end reports that count as it is, where a
  // pass would report one less.
  f->EventLevelCheck(OstrelEventName::LEVEL_START, 3);
  f->EventLevelCheck(OstrelEventName::LEVEL_START, 3);
  // Sets the start of the level 42 s back, so the test gets a known duration without waiting for
  // it.
  f->current_level_time = DateTime::FromUnixSeconds(DateTime::Now().ToUnixSeconds() - 42).ToLocalTime();
  f->EventLevelEnd(3, "win");
  EXPECT_EQ(Events().back(),
            (Event{"level_end", Texts({{"level_id", "03"}, {"level_retry", "02"}, {"result", "win"}})}));
  Frames(1);
  auto props = Properties();
  // Guards the back() and the number parsing that follow.
  ASSERT_FALSE(props.empty());
  EXPECT_EQ(props.back().first, "current_level_time");
  int seconds = std::stoi(props.back().second);
  // The duration can come out slightly above 42, because whole seconds are cut off and the test
  // itself takes time.
  EXPECT_GE(seconds, 42);
  EXPECT_LE(seconds, 44);
}

// The attribution tokens are settings, not code, and never appear in the clear.
TEST_F(EventsTest, AttributionTokensComeFromTheSettingsFileAndStayMasked) {
  const AttributionSettings& settings = AttributionSettings::Get();
  EXPECT_EQ(FirebaseTrackingBase::LevelStartKey(), settings.EventToken("LevelStartKey"));
  // Collected so that their text can be searched for later. The purchase token is included
  // although no purchase is made here.
  std::vector<std::string> tokens;
  for (const char* key : {"InAppPurchaseKey", "LevelStartKey", "LevelPassedKey", "LevelFailedKey"}) {
    tokens.push_back(settings.EventToken(key));
    EXPECT_TRUE(AttributionSettings::IsEventToken(tokens.back())) << key;
  }
  LogCapture log;
  f->EventLevelCheck(OstrelEventName::LEVEL_START, 1);
  f->EventLevelCheck(OstrelEventName::LEVEL_PASSED, 1);
  f->LevelFailedTrackKingAdjust(1);
  Frames(1);
  EXPECT_EQ(AttributionLabels(), (std::vector<std::string>{"LevelStartKey", "LevelPassedKey", "LevelFailedKey"}));
  // Reads a whole file from the data folder. A file that cannot be opened gives an empty text
  // rather than an error.
  auto text = [&](const char* file) {
    std::ifstream in(data.path() / file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  std::string files = text("attribution.jsonl") + text("analytics.jsonl");
  // Proves that the files were found and hold the events. With an empty text the search for tokens
  // below would pass on its own.
  ASSERT_NE(files.find("LevelPassedKey"), std::string::npos);
  for (const std::string& t : tokens) {
    EXPECT_EQ(files.find(t), std::string::npos);
    for (const LogEntry& e : log.Entries()) EXPECT_EQ(e.message.find(t), std::string::npos) << e.message;
  }

  // Broken settings: the analytics event still goes, the attribution event is refused, and the
  // warning names the key, not the text.
  std::filesystem::path content = data.path() / "content";
  // The broken file goes into the test's own data folder, so the shipped settings are not touched.
  std::filesystem::create_directories(content / "Configuration");
  std::ofstream(content / "Configuration" / "AttributionSettings.json")
      << R"({"appToken":"abcdef123456","eventTokens":{"LevelStartKey":"SECRET-1"}})";
  // The root has to change before the reload, which reads from whatever root is set at that
  // moment. "SECRET-1" has capitals, a dash and eight characters, so it is not a valid token.
  Resources::SetContentRoot(content);
  AttributionSettings::Reload();
  // Counted just before the call, so the check below sees only what the broken settings let
  // through.
  size_t events = Events().size();
  f->EventLevelCheck(OstrelEventName::LEVEL_START, 2);
  // Root and settings are restored before the checks, so that later tests read the shipped tokens
  // again whatever the result here.
  Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
  AttributionSettings::Reload();
  EXPECT_EQ(Events().size(), events + 1);
  // Three is the number from the calls with good settings: the start with the broken token added
  // no attribution event.
  EXPECT_EQ(AttributionLabels().size(), 3u);
  EXPECT_TRUE(log.Contains("event token \"LevelStartKey\" is not 6 lowercase letters or digits"));
  for (const LogEntry& e : log.Entries()) EXPECT_EQ(e.message.find("SECRET-1"), std::string::npos) << e.message;
}

}  // namespace
