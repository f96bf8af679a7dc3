// The analytics and attribution stand-ins: what they write, how remote values read, and the
// attribution settings file.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <limits>
#include <sstream>

#include "platform/runtime/log.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/attribution_sdk.h"
#include "platform/sdk/attribution_settings.h"
#include "platform/sdk/sdk_script.h"
#include "platform/store/temp_data_folder.h"
#include "support/deep_json.h"
#include "support/runtime_fixture.h"

using namespace engine;
using namespace engine::sdk;

namespace {

class AnalyticsSdkTest : public testsupport::RuntimeTest {
 protected:
  testsupport::TempDataFolder data;
  // The script is shared by all tests, so it is reloaded here; otherwise one set by a test would
  // steer the next.
  void TearDown() override {
    SdkScript::Reload();
    RuntimeTest::TearDown();
  }
  // Every line must be a complete JSON document, as parse throws on a blank or torn one. A missing
  // file gives an empty vector, which the callers' size checks catch.
  std::vector<Json> Lines(const std::string& file) {
    std::vector<Json> out;
    std::ifstream in(data.path() / file);
    for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
    return out;
  }
  // Gives the raw bytes, so a search also covers fields that no test looks at by name. A missing
  // file reads as empty text, so check that lines exist before relying on a search that finds
  // nothing.
  std::string Text(const std::string& file) {
    std::ifstream in(data.path() / file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST_F(AnalyticsSdkTest, ReportsAreAppendedAsTypedJsonLines) {
  // The C++ type of each argument picks the reported "type", hence the explicit int64_t. JSON has
  // no number for infinity, so that value is expected as the string "inf" while its type stays
  // "double".
  AnalyticsSdk::LogEvent("level_start", {Parameter("level_id", "01"), Parameter("value", int64_t{-7}),
                                         Parameter("price", 2.5), Parameter("odd", std::numeric_limits<double>::infinity())});
  // The byte 0xff never occurs in UTF-8; the report should carry U+FFFD (ef bf bd) in its place.
  AnalyticsSdk::LogEvent("bad\xff name", {});
  AnalyticsSdk::SetUserProperty("game_count", "05");
  AnalyticsSdk::SetUserId("player-1");
  // From here on calls must leave no trace, so the file holds two events, one property and one
  // user id: four lines.
  AnalyticsSdk::SetAnalyticsCollectionEnabled(false);
  AnalyticsSdk::LogEvent("dropped", {});
  AnalyticsSdk::SetUserProperty("dropped", "x");

  std::vector<Json> lines = Lines("analytics.jsonl");
  ASSERT_EQ(lines.size(), 4u) << "nothing is reported while collection is off";
  for (const Json& l : lines) {
    ASSERT_TRUE(l.contains("time"));
    EXPECT_EQ(l["time"].get<std::string>().back(), 'Z');
  }
  EXPECT_EQ(lines[0]["kind"], "event");
  EXPECT_EQ(lines[0]["name"], "level_start");
  EXPECT_EQ(lines[0]["params"], Json::parse(R"([{"name":"level_id","type":"string","value":"01"},
      {"name":"value","type":"int","value":-7},{"name":"price","type":"double","value":2.5},
      {"name":"odd","type":"double","value":"inf"}])"));
  EXPECT_EQ(lines[1]["name"], "bad\xef\xbf\xbd name") << "bytes that are not UTF-8 are replaced, the report kept";
  // Compares the whole object, so an extra or missing field fails too. The time differs on each
  // run and is therefore copied from the line itself.
  EXPECT_EQ(lines[2], Json::parse(R"({"time":")" + lines[2]["time"].get<std::string>() +
                                  R"(","kind":"property","name":"game_count","value":"05"})"));
  EXPECT_EQ(lines[3]["kind"], "user_id");
  EXPECT_EQ(lines[3]["value"], "player-1");
  EXPECT_EQ(AnalyticsSdk::Received().size(), 4u);
}

TEST_F(AnalyticsSdkTest, RemoteValuesReadByTheServicesRules) {
  struct Case {
    std::string text;
    std::optional<bool> flag;     // nullopt: a format error
    // Here too nullopt means a format error. Only "1" and "0" read both as a flag and as a number.
    std::optional<int64_t> whole;
  } cases[] = {
      {"1", true, 1},          {"true", true, std::nullopt}, {"T", true, std::nullopt},
      {"YES", true, std::nullopt}, {"y", true, std::nullopt}, {"On", true, std::nullopt},
      {"0", false, 0},         {"FALSE", false, std::nullopt}, {"f", false, std::nullopt},
      {"No", false, std::nullopt}, {"n", false, std::nullopt}, {"oFF", false, std::nullopt},
      {"", false, std::nullopt}, {"maybe", std::nullopt, std::nullopt}, {" yes", std::nullopt, std::nullopt},
      {"60", std::nullopt, 60}, {"-5", std::nullopt, -5}, {"+7", std::nullopt, 7},
      {"7.5", std::nullopt, std::nullopt}, {" 5", std::nullopt, std::nullopt}, {"5 ", std::nullopt, std::nullopt},
      {"+-5", std::nullopt, std::nullopt}, {"-", std::nullopt, std::nullopt}, {"0x10", std::nullopt, std::nullopt},
      {"9223372036854775807", std::nullopt, std::numeric_limits<int64_t>::max()},
      {"-9223372036854775808", std::nullopt, std::numeric_limits<int64_t>::min()},
      {"9223372036854775808", std::nullopt, std::nullopt},
  };
  // Nothing is trimmed: "+7" reads as 7, but " 5" and "5 " throw. The largest int64_t still reads,
  // and one more (9223372036854775808) throws instead of wrapping.
  for (const Case& c : cases) {
    ConfigValue v(c.text, ValueSource::RemoteValue);
    // The text comes back unchanged even where both conversions throw.
    EXPECT_EQ(v.StringValue(), c.text);
    if (c.flag) {
      EXPECT_EQ(v.BooleanValue(), *c.flag) << '"' << c.text << '"';
    } else {
      EXPECT_THROW(v.BooleanValue(), ConfigFormatError) << '"' << c.text << '"';
    }
    if (c.whole) {
      EXPECT_EQ(v.LongValue(), *c.whole) << '"' << c.text << '"';
    } else {
      EXPECT_THROW(v.LongValue(), ConfigFormatError) << '"' << c.text << '"';
    }
  }
}

TEST_F(AnalyticsSdkTest, ValuesComeFromActivatedFetchThenDefaults) {
  SdkScript::Set(Json::parse(R"({"analytics":{"remote":{"a":"remote","n":30,"x":1.5,"b":false}}})"));
  // The keys overlap on purpose: "a", "n" and "b" are in both layers, "only" just in the defaults
  // and "x" just in the remote values.
  RemoteConfig::SetDefaultsAsync({{"a", std::string("default")}, {"n", int64_t{15}}, {"b", true}, {"only", 2.25}}, nullptr);
  EXPECT_EQ(RemoteConfig::GetValue("a").Source(), ValueSource::StaticValue) << "defaults are in once the answer came";
  Frames(1);
  EXPECT_EQ(RemoteConfig::GetValue("a").StringValue(), "default");
  EXPECT_EQ(RemoteConfig::GetValue("b").StringValue(), "true");
  // Starts at a state the test does not expect, so Completed can only have come from the callback.
  FetchTaskState task = FetchTaskState::Canceled;
  RemoteConfig::FetchAsync(0, [&](FetchTaskState t) { task = t; });
  Frames(1);
  EXPECT_EQ(task, FetchTaskState::Completed);
  EXPECT_EQ(RemoteConfig::Info().lastFetchStatus, LastFetchStatus::Success);
  EXPECT_EQ(RemoteConfig::GetValue("a").Source(), ValueSource::DefaultValue) << "fetched values wait for activation";
  bool changed = false;
  RemoteConfig::ActivateAsync([&](bool c) { changed = c; });
  Frames(1);
  EXPECT_TRUE(changed);
  EXPECT_EQ(RemoteConfig::GetValue("a").StringValue(), "remote");
  EXPECT_EQ(RemoteConfig::GetValue("a").Source(), ValueSource::RemoteValue);
  // The default was 15, so 30 shows that the activated value wins.
  EXPECT_EQ(RemoteConfig::GetValue("n").LongValue(), 30);
  EXPECT_EQ(RemoteConfig::GetValue("x").DoubleValue(), 1.5);
  EXPECT_FALSE(RemoteConfig::GetValue("b").BooleanValue());
  // A default given as a double is readable as text as well.
  EXPECT_EQ(RemoteConfig::GetValue("only").StringValue(), "2.25");
  EXPECT_EQ(RemoteConfig::GetValue("only").Source(), ValueSource::DefaultValue);
  EXPECT_EQ(RemoteConfig::GetValue("absent").StringValue(), "");
  EXPECT_EQ(RemoteConfig::GetValue("absent").Source(), ValueSource::StaticValue);
  // The listing is the union of both layers: a key present in both appears once, and the keys come
  // in sorted order.
  std::vector<std::string> keys;
  for (auto& e : RemoteConfig::AllValues()) keys.push_back(e.key);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "n", "only", "x"}));

  // `changed` is still true from the first activation, so reading false proves that this callback
  // ran as well.
  RemoteConfig::ActivateAsync([&](bool c) { changed = c; });
  Frames(1);
  EXPECT_FALSE(changed) << "nothing new was fetched";
}

TEST_F(AnalyticsSdkTest, FetchOutcomesAsScripted) {
  using Clock = std::chrono::system_clock;
  struct Case {
    const char* fetch;
    FetchTaskState task;
    LastFetchStatus status;
    // Compared only when the status is Failure; in the "pending" row it is just a filler.
    FetchFailureReason reason;
  } cases[] = {
      {"failure", FetchTaskState::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error},
      {"throttled", FetchTaskState::Faulted, LastFetchStatus::Failure, FetchFailureReason::Throttled},
      {"pending", FetchTaskState::Completed, LastFetchStatus::Pending, FetchFailureReason::Invalid},
      {"invalid", FetchTaskState::Faulted, LastFetchStatus::Failure, FetchFailureReason::Invalid},
      {"cancelled", FetchTaskState::Canceled, LastFetchStatus::Failure, FetchFailureReason::Invalid},
  };
  for (const Case& c : cases) {
    // Resets before the script is set, so that each case starts without the previous case's fetch
    // state.
    Runtime::Get().Reset();
    SdkScript::Set(Json{{"analytics", {{"fetch", c.fetch}, {"throttledSeconds", 120}, {"remote", {{"k", "v"}}}}}});
    std::optional<FetchTaskState> task;
    // The end time is counted from a moment inside the call or the frame, so it is bracketed: at
    // least 120 s after this reading and at most 120 s after a later one.
    Clock::time_point before = Clock::now();
    RemoteConfig::FetchAsync(0, [&](FetchTaskState t) { task = t; });
    Frames(1);
    ASSERT_TRUE(task) << c.fetch;
    EXPECT_EQ(*task, c.task) << c.fetch;
    ConfigInfo info = RemoteConfig::Info();
    EXPECT_EQ(info.lastFetchStatus, c.status) << c.fetch;
    if (c.status == LastFetchStatus::Failure) {
      EXPECT_EQ(info.lastFetchFailureReason, c.reason) << c.fetch;
    }
    if (c.reason == FetchFailureReason::Throttled) {
      EXPECT_GE(info.throttledEndTime, before + std::chrono::seconds(120));
      EXPECT_LE(info.throttledEndTime, Clock::now() + std::chrono::seconds(120));
    }
    // The script does hold "k", so an empty value shows that an unsuccessful fetch left nothing to
    // activate.
    RemoteConfig::ActivateAsync(nullptr);
    Frames(1);
    EXPECT_EQ(RemoteConfig::GetValue("k").StringValue(), "") << c.fetch << ": nothing was fetched to activate";
  }
}

TEST_F(AnalyticsSdkTest, LatencyHoldsTheAnswer) {
  SdkScript::Set(Json::parse(R"({"analytics":{"dependencyStatus":"UnavailableMissing","dependencyLatency":0.24}})"));
  std::optional<DependencyStatus> got;
  AnalyticsSdk::CheckAndFixDependenciesAsync([&](DependencyStatus s) { got = s; });
  // The answer is due at about 0.2567 s: 15 frames reach 0.25 s, 16 reach 0.2667 s. Stopping at 14
  // and then stepping 2 checks both sides.
  Frames(14);  // due 1/60 + 0.24 s, in the 16th frame
  EXPECT_FALSE(got);
  Frames(2);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, DependencyStatus::UnavailableMissing);
  EXPECT_STREQ(DependencyStatusName(*got), "UnavailableMissing");

  LogCapture log;
  SdkScript::Set(Json::parse(R"({"analytics":{"dependencyStatus":"Sideways"}})"));
  AnalyticsSdk::CheckAndFixDependenciesAsync([&](DependencyStatus s) { got = s; });
  Frames(1);
  // `got` still held UnavailableMissing, so the new value proves the second answer came. This
  // script sets no latency, so one frame is enough.
  EXPECT_EQ(*got, DependencyStatus::UnavailableOther);
  EXPECT_TRUE(log.Contains("unknown \"dependencyStatus\""));
}

TEST_F(AnalyticsSdkTest, AttributionWritesMaskedTokensAndNamesEvents) {
  const AttributionSettings& settings = AttributionSettings::Get();
  ASSERT_TRUE(AttributionSettings::IsAppToken(settings.appToken)) << "the shipped settings hold an app token";
  const std::string start = settings.EventToken("LevelStartKey");
  ASSERT_TRUE(AttributionSettings::IsEventToken(start));

  LogCapture log;
  AttributionSdk::TrackEvent(start);  // before the start: kept, marked
  // "short" is not a 12-character token, so this start is refused and writes no line.
  AttributionSdk::Start({"short", "production", true});
  EXPECT_FALSE(AttributionSdk::Started());
  AttributionSdk::Start({settings.appToken, "production", true});
  // A second start only logs; the single "start" line keeps "production" from the first.
  AttributionSdk::Start({settings.appToken, "sandbox", false});
  AttributionSdk::TrackEvent(start);
  AttributionSdk::TrackEvent("NOT-A-TOKEN");
  AttributionSdk::TrackAdRevenue({"admob_sdk", 0.25, "EUR", "net", "unit", "place"});
  EXPECT_TRUE(AttributionSdk::Started());
  EXPECT_TRUE(log.Contains("already started"));
  EXPECT_TRUE(log.Contains("event refused"));

  std::vector<Json> lines = Lines("attribution.jsonl");
  // The early event, the accepted start, the later event and the ad revenue. The refused start,
  // the repeated start and the refused event add nothing.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["kind"], "event");
  EXPECT_EQ(lines[0]["label"], "LevelStartKey");
  EXPECT_EQ(lines[0]["started"], false);
  EXPECT_EQ(lines[1]["kind"], "start");
  // The mask is as long as the token: 12 characters here, 6 for an event token.
  EXPECT_EQ(lines[1]["appToken"], "************");
  EXPECT_EQ(lines[1]["environment"], "production");
  EXPECT_EQ(lines[2]["token"], "******");
  EXPECT_EQ(lines[2]["started"], true);
  EXPECT_EQ(lines[3]["revenue"], 0.25);
  EXPECT_EQ(lines[3]["currency"], "EUR");
  EXPECT_EQ(lines[3]["source"], "admob_sdk");
  // No token in the clear anywhere: not in the file, not in the log.
  std::string file = Text("attribution.jsonl");
  for (const auto& secret : {settings.appToken, start}) {
    EXPECT_EQ(file.find(secret), std::string::npos);
    // The capture began before the first tracking call, so messages about refused calls are
    // searched too.
    for (const LogEntry& e : log.Entries()) EXPECT_EQ(e.message.find(secret), std::string::npos) << e.message;
  }
}

TEST_F(AnalyticsSdkTest, AttributionSettingsKeepSoundTokensAndNeverQuoteBadOnes) {
  struct Case {
    std::string text;
    const char* appToken;
    std::vector<std::pair<std::string, std::string>> events;
    // Compared in full and in order, with the app token's warning before those of the events.
    std::vector<std::string> warnings;
  } cases[] = {
      {R"({"appToken":"abcdef123456","eventTokens":{"A":"abc123","B":"zz99zz"}})", "abcdef123456",
       {{"A", "abc123"}, {"B", "zz99zz"}}, {}},
      {R"({"appToken":"ABCDEF123456","eventTokens":{"A":"abc12","B":"abc123"}})", "",
       {{"B", "abc123"}},
       {"\"appToken\" is not 12 lowercase letters or digits", "event token \"A\" is not 6 lowercase letters or digits"}},
      {R"({"eventTokens":{"A":7}})", "", {}, {"has no \"appToken\"", "event token \"A\" is not 6 lowercase letters or digits"}},
      {R"({"appToken":"abcdef123456"})", "abcdef123456", {}, {"has no \"eventTokens\" object"}},
      {R"([1,2])", "", {}, {"is not a JSON object"}},
      {"{\"appToken\":\"abc", "", {}, {"is not a JSON object"}},
      {R"({"appToken":"abcdef123456","eventTokens":)" + testsupport::NestedArrays() + "}", "", {}, {"is not a JSON object"}},
  };
  // One bad token does not cost the others: "abc12" has 5 characters and is dropped, while "B"
  // beside it stays. Text that does not parse as an object loses everything, even a sound app
  // token, as in the deeply nested case.
  for (const Case& c : cases) {
    std::vector<std::string> warnings;
    AttributionSettings s = AttributionSettings::Parse(c.text, &warnings);
    // Keeps failure messages short, as the nested case is long.
    const std::string shown = c.text.substr(0, 100);
    EXPECT_EQ(s.appToken, c.appToken) << shown;
    EXPECT_EQ(s.eventTokens, c.events) << shown;
    // Exact equality also shows that a rejected token is named by its key and never quoted.
    EXPECT_EQ(warnings, c.warnings) << shown;
  }
  // The warnings pointer may be null. The two look-ups run in opposite directions over the same
  // list: "B" gives "zz99zz" and "abc123" gives "A", while a miss gives empty text, not an error.
  AttributionSettings s = AttributionSettings::Parse(cases[0].text, nullptr);
  EXPECT_EQ(s.EventToken("B"), "zz99zz");
  EXPECT_EQ(s.EventToken("C"), "");
  EXPECT_EQ(s.NameOf("abc123"), "A");
  EXPECT_EQ(s.NameOf(""), "");
}

}  // namespace
