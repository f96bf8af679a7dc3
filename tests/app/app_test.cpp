// The binary's command line and its headless run, driven from outside as a user or CI would.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/options.h"
#include "platform/runtime/reflection.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  int status;
  std::string err;
};

Result RunBinary(const std::string& args) {
  fs::path errFile = fs::temp_directory_path() / ("inkbike_err_" + std::to_string(::getpid()));
  std::string cmd = std::string(INKBIKE_BINARY) + " " + args + " >/dev/null 2>" + errFile.string();
  int raw = std::system(cmd.c_str());
  std::ifstream in(errFile);
  std::string err((std::istreambuf_iterator<char>(in)), {});
  fs::remove(errFile);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, err};
}

class TempDir {
 public:
  TempDir() : path_(fs::temp_directory_path() / ("inkbike_test_" + std::to_string(::getpid()) + "_" +
                                                 std::to_string(counter_++))) {
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

TEST(CommandLine, BadInputIsOneClearLineAndStatusTwo) {
  struct Case {
    std::string args;
    std::string mentions;
  } cases[] = {
      {"--bogus", "unknown option: --bogus"},
      {"--frames", "needs a value"},
      {"--frames ten", "whole number"},
      {"--input /no/such/script.json", "no such file"},
      {"--sdk /no/such/sdk.json", "no such file"},
      {"--content /no/such/folder", "no such folder"},
      {"--headless --scene ../etc", "scene name"},
      {"--headless --scene NoSuchScene", "no scene"},
      {"--level 0", "level number of at least 1"},
      {"--level two", "level number of at least 1"},
  };
  for (const Case& c : cases) {
    Result r = RunBinary(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << " -> " << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << " -> " << r.err;
  }
}

TEST(CommandLine, ParsesEveryOption) {
  std::string error;
  auto cl = app::ParseCommandLine({"--headless", "--frames", "12", "--screenshot", "a.png", "--screenshot-frame",
                                   "3", "--report", "r.json", "--offline", "--mute", "--data-dir", "d"},
                                  error);
  ASSERT_TRUE(cl) << error;
  EXPECT_TRUE(cl->headless && cl->offline && cl->mute);
  EXPECT_EQ(cl->frames, 12);
  EXPECT_EQ(cl->screenshotFrame, 3);
  EXPECT_EQ(cl->screenshotFile, "a.png");
  EXPECT_EQ(cl->reportFile, "r.json");
  EXPECT_EQ(cl->dataDir, "d");
}

TEST(HeadlessRun, RunsFramesAndWritesReportAndScreenshot) {
  TempDir dir;
  fs::path report = dir.path() / "report.json";
  fs::path shot = dir.path() / "shot.png";
  Result r = RunBinary("--headless --frames 30 --data-dir " + (dir.path() / "data").string() + " --report " +
                 report.string() + " --screenshot " + shot.string());
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(report);
  engine::Json j = engine::Json::parse(in, nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  EXPECT_EQ(j["frames"], 30);
  EXPECT_TRUE(j["scene"].is_string());
  EXPECT_TRUE(j["errors"].is_number_integer());
  EXPECT_TRUE(j["warnings"].is_number_integer());
  EXPECT_TRUE(fs::is_regular_file(shot));
  EXPECT_GT(fs::file_size(shot), 0u);
}

// A level played from the command line with its recorded solution, and without any stroke.
TEST(HeadlessRun, PlaysALevelUntilItIsDecidedAndReportsTheOutcome) {
  struct Case {
    std::string input;
    std::string outcome;
    int frames;  // the run's frames when no outcome comes: the limit
  } cases[] = {
      {std::string("--input ") + INKBIKE_SOURCE_DIR + "/tests/game/solutions/level2.json", "win", -1},
      {"--frames 200", "none", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    TempDir dir;
    fs::path report = dir.path() / "report.json";
    Result r = RunBinary("--headless --scene GamePlay --level 2 --until-end " + c.input + " --data-dir " +
                         (dir.path() / "data").string() + " --report " + report.string());
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(report);
    engine::Json j = engine::Json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["level"], 2);
    EXPECT_EQ(j["outcome"], c.outcome);
    ASSERT_TRUE(j["bike_position"].is_array());
    if (c.outcome == "win") {
      // The run stops in the frame the win is decided, at the flag.
      EXPECT_EQ(j["frames"], j["outcome_frame"]);
      EXPECT_GT(j["bike_position"][0].get<float>(), 3.5f);
    } else {
      EXPECT_EQ(j["frames"], c.frames);
      EXPECT_EQ(j["outcome_frame"], -1);
    }
  }
}

// The game as a player starts it: from the loading scene into play, and nothing logged as wrong on
// the way.
TEST(HeadlessRun, StartUpReachesGamePlayWithoutErrorsOrWarnings) {
  TempDir dir;
  fs::path report = dir.path() / "report.json";
  Result r = RunBinary("--headless --frames 300 --data-dir " + (dir.path() / "data").string() + " --report " +
                       report.string());
  ASSERT_EQ(r.status, 0) << r.err;
  std::ifstream in(report);
  engine::Json j = engine::Json::parse(in, nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  EXPECT_EQ(j["frames"], 300);
  EXPECT_EQ(j["scene"], "GamePlay") << r.err;
  EXPECT_EQ(j["errors"], 0) << r.err;
  EXPECT_EQ(j["warnings"], 0) << r.err;
}

// The command a player or CI types: the normal start-up through the loading scene, then the level
// with its recorded solution, whose frames count from the game scene's activation.
TEST(HeadlessRun, TheDocumentedLevelCommandWinsAfterTheWholeStartUp) {
  for (int level : {1, 10, 19, 30}) {
    SCOPED_TRACE("level " + std::to_string(level));
    TempDir dir;
    fs::path report = dir.path() / "report.json";
    Result r = RunBinary("--headless --level " + std::to_string(level) + " --input " + INKBIKE_SOURCE_DIR +
                         "/tests/game/solutions/level" + std::to_string(level) + ".json --until-end --report " +
                         report.string() + " --data-dir " + (dir.path() / "data").string());
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(report);
    engine::Json j = engine::Json::parse(in, nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["scene"], "GamePlay");
    EXPECT_EQ(j["level"], level);
    EXPECT_EQ(j["outcome"], "win");
    EXPECT_EQ(j["errors"], 0);
  }
}

}  // namespace
