// Remote configuration: defaults until activation, each fetch outcome, typed reads, and the
// interstitial interval handed to the ad service.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <thread>

#include "analytics/remote_config_handler.h"
#include "analytics_fixture.h"
#include "platform/runtime/log.h"
#include "support/wait.h"

using namespace engine;
using namespace engine::sdk;
using namespace analyticstest;

namespace {

// Checks the remote configuration handler from its dependency check through defaults, fetch and
// activation to the interstitial interval it passes on. A test scripts the server's answers,
// starts a pass with CheckApp or FetchDataAsync, steps frames and then reads the handler's static
// state, its log lines and this fake. The fake records each interval and the thread of the latest
// call. Because the handler's state is static, the script must be set before a pass starts, and a
// second pass in one test needs a runtime reset first.
struct FakeAdService : RemoteConfigHandler::IAdService {
  std::vector<float> intervals;
  std::thread::id thread;
  void SetTimeShowInterAdsInterval(float seconds) override {
    intervals.push_back(seconds);
    thread = std::this_thread::get_id();
  }
};

class RemoteConfigTest : public AnalyticsTest {
 protected:
  FakeAdService ads;
  void SetUp() override {
    AnalyticsTest::SetUp();
    // The handler gets a plain pointer to a member of this fixture, so TearDown takes it back
    // before the fixture is destroyed.
    RemoteConfigHandler::InstallAdService(&ads);
  }
  void TearDown() override {
    RemoteConfigHandler::InstallAdService(nullptr);
    AnalyticsTest::TearDown();
  }
  // The handler's own lines, in order.
  static std::vector<std::string> HandlerLines(const LogCapture& log) {
    std::vector<std::string> out;
    // Keeps lines by how they begin, so the printed values and the warning about a bad interval
    // are left out and the order of the outcome lines can be compared directly.
    for (const LogEntry& e : log.Entries())
      if (e.message.rfind("Fetch", 0) == 0 || e.message.rfind("Latest", 0) == 0 || e.message == "Current Data:")
        out.push_back(e.message);
    return out;
  }
};

TEST_F(RemoteConfigTest, DefaultsServeUntilTheFetchIsActive) {
  // The fetch takes 30 s, far longer than the five frames stepped below, so the remote value 40
  // must not show and the cooldown still reads as its default, 15.
  UseScript(R"({"callbacks":"main","analytics":{"fetchLatency":30,"remote":{"time_inter_cooldown":"40"}}})");
  EXPECT_EQ(RemoteConfigHandler::GetData(RemoteConfigKeys::TIME_INTER_COOLDOWN), "") << "no defaults before the check";
  RemoteConfigHandler::CheckApp();
  EXPECT_FALSE(RemoteConfigHandler::isDone);
  Frames(5);
  EXPECT_EQ(RemoteConfigHandler::dependencyStatus, DependencyStatus::Available);
  EXPECT_EQ(RemoteConfig::Fetches(), 1);
  EXPECT_EQ(AnalyticsSdk::TokenRequests(), 1);
  EXPECT_FALSE(RemoteConfigHandler::isDone);
  struct Default {
    const std::string& key;
    const char* text;
  } defaults[] = {
      {RemoteConfigKeys::TIME_SHOW_INTER_ADS_INTERVAL, "15"}, {RemoteConfigKeys::TIME_INTER_COOLDOWN, "15"},
      {RemoteConfigKeys::TIME_REWARD_COOLDOWN, "15"},         {RemoteConfigKeys::TIME_APP_OPEN_ADS_COOLDOWN, "10"},
      {RemoteConfigKeys::COLLAPSIBLE_BANNER, "true"},         {RemoteConfigKeys::COLLAPSIBLE_FALLBACK, "true"},
      {RemoteConfigKeys::TEST_ID, ""},                        {RemoteConfigKeys::COLLAPSIBLE_INTERVAL, ""},
  };
  for (const Default& d : defaults) EXPECT_EQ(RemoteConfigHandler::GetData(d.key), d.text) << d.key;
  EXPECT_TRUE(RemoteConfigHandler::GetBooleanData(RemoteConfigKeys::COLLAPSIBLE_BANNER));
  EXPECT_EQ(RemoteConfigHandler::GetLongData(RemoteConfigKeys::TIME_APP_OPEN_ADS_COOLDOWN), 10);
  EXPECT_THROW(RemoteConfigHandler::GetLongData(RemoteConfigKeys::COLLAPSIBLE_INTERVAL), ConfigFormatError)
      << "no in-app default: the empty text is not a whole number";
  EXPECT_TRUE(ads.intervals.empty());
}

TEST_F(RemoteConfigTest, EachFetchOutcomeLogsItsLinesAndSettlesIsDone) {
  struct Case {
    const char* fetch;
    const char* interval;  // the remote "show_interstitial_ads_interval"
    std::vector<std::string> lines;
    bool done;
    std::vector<float> applied;
    // The cooldown tells whether fetched values became active: 40 comes from the script, 15 is the
    // in-app default. In the throttled, failed and pending cases isDone is true while the value
    // stays 15, so isDone alone does not mean that new values are in use. An interval of 7.5 or
    // -30 is refused on its own; the other fetched values still become active.
    const char* cooldownAfter;
  } cases[] = {
      {"success", "30",
       {"Fetch completed successfully!", "Current Data:"}, true, {30.0f}, "40"},
      {"success", "7.5", {"Fetch completed successfully!", "Current Data:"}, true, {}, "40"},
      {"success", "-30", {"Fetch completed successfully!", "Current Data:"}, true, {}, "40"},
      {"throttled", "30", {"Fetch encountered an error.", "Fetch throttled until "}, true, {}, "15"},
      {"failure", "30", {"Fetch encountered an error.", "Fetch failed for unknown reason"}, true, {}, "15"},
      {"pending", "30", {"Fetch completed successfully!", "Latest Fetch call still pending."}, true, {}, "15"},
      {"cancelled", "30", {"Fetch canceled."}, false, {}, "15"},
      {"invalid", "30", {"Fetch encountered an error."}, false, {}, "15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fetch) + " " + c.interval);
    // Clears the static state left by the previous case, such as isDone and activated values. The
    // installed ad service survives the reset, as the later cases rely on it, so its list has to
    // be cleared separately.
    Runtime::Get().Reset();
    ads.intervals.clear();
    Json script = Json::parse(R"({"callbacks":"main","analytics":{"throttledSeconds":600,
        "remote":{"test_id":"t-9","time_inter_cooldown":"40","time_reward_cooldown":"41"}}})");
    script["analytics"]["fetch"] = c.fetch;
    script["analytics"]["remote"]["show_interstitial_ads_interval"] = c.interval;
    SdkScript::Set(script);
    LogCapture log;
    RemoteConfigHandler::CheckApp();
    Frames(10);
    std::vector<std::string> lines = HandlerLines(log);
    ASSERT_EQ(lines.size(), c.lines.size());
    // Compares beginnings only, because the throttled line ends with a time that changes from run
    // to run.
    for (size_t i = 0; i < lines.size(); i++) EXPECT_EQ(lines[i].rfind(c.lines[i], 0), 0u) << lines[i];
    EXPECT_EQ(RemoteConfigHandler::isDone, c.done);
    EXPECT_EQ(ads.intervals, c.applied);
    EXPECT_EQ(RemoteConfigHandler::GetData(RemoteConfigKeys::TIME_INTER_COOLDOWN), c.cooldownAfter);
    if (c.lines.back() == "Current Data:") {
      // "Current Data:" is followed by the three values, one line each.
      auto entries = log.Entries();
      auto at = std::find_if(entries.begin(), entries.end(), [](auto& e) { return e.message == "Current Data:"; });
      // The heading and its three values need four entries from here on. If the heading were not
      // found the distance would be 0, and the test stops before reading past the end.
      ASSERT_GE(entries.end() - at, 4);
      EXPECT_EQ(at[1].message, "t-9");
      EXPECT_EQ(at[2].message, "40");
      EXPECT_EQ(at[3].message, "41");
    }
    if (c.done && c.applied.empty() && std::string(c.fetch) == "success") {
      EXPECT_TRUE(log.Contains("is not a whole number of seconds"));
    }
    if (std::string(c.fetch) == "throttled") {
      // The end of the throttling as "yyyy-MM-dd HH:mm:ss".
      std::string until = lines[1].substr(std::string("Fetch throttled until ").size());
      // Ten characters of date, a space and eight of time make 19.
      EXPECT_EQ(until.size(), 19u) << until;
    }
  }
}

// The fetch's task ends in the frame its end is handled, before the activation that asks for.
TEST_F(RemoteConfigTest, TheFetchTaskEndsOnceTheFetchHasBeenHandled) {
  UseScript(R"({"callbacks":"main","analytics":{"fetchLatency":0.5}})");
  LogCapture log;
  std::shared_ptr<const RemoteConfigHandler::FetchDataTask> task = RemoteConfigHandler::FetchDataAsync();
  ASSERT_TRUE(task);
  int frames = 0;
  for (; !task->isDone() && frames < 600; frames++) {
    // Checked before each frame while the task is unfinished, so the fetch line and the end of the
    // task must appear within the same frame.
    ASSERT_TRUE(HandlerLines(log).empty()) << "done only after the fetch was handled";
    Frames(1);
  }
  ASSERT_TRUE(task->isDone()) << "the task never ended";
  // A latency of 0.5 s is 30 frames at 60 frames a second.
  EXPECT_GE(frames, 30) << "the fetch answers after its latency";
  EXPECT_EQ(HandlerLines(log), std::vector<std::string>{"Fetch completed successfully!"});
  EXPECT_FALSE(RemoteConfigHandler::isDone) << "activation is still on its way";
  // Activation is a separate request whose answer needs further frames, so the end of the task
  // must not be taken as a sign that the new values can be read.
  Frames(2);
  EXPECT_TRUE(RemoteConfigHandler::isDone);
}

TEST_F(RemoteConfigTest, TypedReadsOfFetchedValues) {
  UseScript(R"({"callbacks":"main","analytics":{"remote":{
      "collapsible_banner_enabled":"YES","collapsible_banner_fallback_enabled":"maybe",
      "collapsible_banner_interval":"60","time_inter_cooldown":"abc"}}})");
  RemoteConfigHandler::CheckApp();
  Frames(10);
  ASSERT_TRUE(RemoteConfigHandler::isDone);
  EXPECT_TRUE(RemoteConfigHandler::GetBooleanData(RemoteConfigKeys::COLLAPSIBLE_BANNER));
  // A text that is neither true nor false throws instead of falling back to the in-app default, so
  // callers of the typed reads must be ready for the exception. The same value can still be read
  // as plain text, as with "abc" below.
  EXPECT_THROW(RemoteConfigHandler::GetBooleanData(RemoteConfigKeys::COLLAPSIBLE_FALLBACK), ConfigFormatError);
  EXPECT_EQ(RemoteConfigHandler::GetLongData(RemoteConfigKeys::COLLAPSIBLE_INTERVAL), 60);
  EXPECT_EQ(RemoteConfigHandler::GetData(RemoteConfigKeys::TIME_INTER_COOLDOWN), "abc");
  EXPECT_THROW(RemoteConfigHandler::GetLongData(RemoteConfigKeys::TIME_INTER_COOLDOWN), ConfigFormatError);
  EXPECT_EQ(ads.intervals, (std::vector<float>{15.0f})) << "the default interval is applied when the server has none";
}

TEST_F(RemoteConfigTest, UnavailableDependenciesStopThePass) {
  UseScript(R"({"callbacks":"main","analytics":{"dependencyStatus":"UnavailableDisabled"}})");
  LogCapture log;
  RemoteConfigHandler::CheckApp();
  Frames(10);
  EXPECT_EQ(log.Count(LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableDisabled"), 1);
  EXPECT_EQ(RemoteConfigHandler::dependencyStatus, DependencyStatus::UnavailableDisabled);
  EXPECT_FALSE(RemoteConfigHandler::isDone);
  // The failed check ends the pass before both the defaults and the fetch, so reads give an empty
  // text, just as they do before a first check.
  EXPECT_EQ(RemoteConfig::Fetches(), 0);
  EXPECT_EQ(RemoteConfigHandler::GetData(RemoteConfigKeys::TIME_INTER_COOLDOWN), "") << "no defaults were installed";
}

// Every answer comes on the SDK worker; every step of the handler still runs on the main thread.
TEST_F(RemoteConfigTest, WorkerAnswersAreHandledOnTheMainThread) {
  UseScript(R"({"callbacks":"main","analytics":{"callbacks":"worker","fetchLatency":0.05,
      "remote":{"show_interstitial_ads_interval":"25"}}})");
  // The answers now come from a thread with its own timing, so a fixed number of frames would not
  // do. The base fixture's TearDown clears this setting again for the next test.
  SdkCallbacks::SetDeterministic(false);
  RemoteConfigHandler::CheckApp();
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        // The wait has to step frames itself, since the handler's steps run inside them; sleeping
        // alone would never bring the interval.
        Frames(1);
        return !ads.intervals.empty();
      },
      "the fetched interval to reach the ad service"));
  EXPECT_TRUE(RemoteConfigHandler::isDone);
  EXPECT_EQ(ads.intervals, (std::vector<float>{25.0f}));
  EXPECT_EQ(ads.thread, std::this_thread::get_id());
}

}  // namespace
