// The binary driven from outside as a user or CI would: its command line, headless runs, signals,
// broken content and data folders, and where it finds its content.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/content_folder.h"
#include "app/options.h"
#include "platform/runtime/reflection.h"
#include "platform/store/store_file.h"
#include "png_image.h"
#include "run_binary.h"

namespace fs = std::filesystem;
using apptest::Lines;
using apptest::ReadText;
using apptest::Result;
using apptest::TempDir;

namespace {

const std::string kBinary = INKBIKE_BINARY;
const fs::path kContent = INKBIKE_CONTENT_DIR;

Result RunGame(const std::vector<std::string>& args, const apptest::EnvChanges& env = {}) {
  return apptest::Run(kBinary, args, env);
}

// Between looks at a running game's files.
constexpr std::chrono::milliseconds kPoll{10};

// Until the running game has logged `line`.
testing::AssertionResult WaitForLog(const apptest::Child& game, const std::string& line) {
  return testsupport::WaitUntil([&] { return game.ErrSoFar().find(line) != std::string::npos; },
                                "the game to log \"" + line + "\"", testsupport::kPatienceSeconds, kPoll);
}

std::string LastLine(const std::string& text) {
  auto lines = Lines(text);
  return lines.empty() ? "" : lines.back();
}

// The player record as the run stored it; null when there is none.
engine::Json StoredRecord(const fs::path& dataDir) {
  engine::StoreTable table;
  std::string error;
  if (!engine::DecodeScrambledFile(ReadText(dataDir / "scrambled.json"), table, error)) return nullptr;
  auto it = table.find("dataCreatePlayerObscured");
  if (it == table.end() || !std::holds_alternative<std::string>(it->second)) return nullptr;
  engine::Json j = engine::Json::parse(std::get<std::string>(it->second), nullptr, false);
  return j.is_discarded() ? engine::Json(nullptr) : j;
}

// A content folder like the shipped one with one file changed: each entry is a link to the real one,
// except the folder and the file that `rel` ("Managers/AdsManager.json") names. `replacement` is the
// file's new text; nullopt removes the file.
fs::path ContentWith(const TempDir& dir, const std::string& rel, const std::optional<std::string>& replacement) {
  fs::path root = dir / "content";
  fs::path changed = fs::path(rel);
  std::string top = changed.begin()->string();
  fs::create_directories(root / top);
  for (const auto& e : fs::directory_iterator(kContent))
    if (e.path().filename() != top) fs::create_directory_symlink(e.path(), root / e.path().filename());
  for (const auto& e : fs::directory_iterator(kContent / top))
    if (e.path().filename() != changed.filename()) fs::create_symlink(e.path(), root / top / e.path().filename());
  if (replacement) std::ofstream(root / rel) << *replacement;
  return root;
}

// How many levels the content ships: Level1.json up to the first number without a file.
int ShippedLevels() {
  int n = 0;
  while (fs::is_regular_file(kContent / "Levels" / ("Level" + std::to_string(n + 1) + ".json"))) n++;
  return n;
}

// ---- Command line

TEST(CommandLine, BadInputIsOneClearLineAndStatusTwo) {
  TempDir dir;
  const std::string shot = (dir / "shot.png").string();
  const std::string levels = "needs a level number from 1 to " + std::to_string(ShippedLevels());
  const std::string data = (dir / "data").string();
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  } cases[] = {
      {{"--bogus"}, "unknown option: --bogus"},
      {{"--frames"}, "needs a value"},
      {{"--frames", "ten"}, "whole number"},
      {{"--frames=ten"}, "whole number"},
      {{"--headless=1"}, "takes no value"},
      {{"--input", "/no/such/script.json"}, "no such file"},
      {{"--sdk", "/no/such/sdk.json"}, "no such file"},
      {{"--content", "/no/such/folder"}, "no such folder"},
      {{"--headless", "--scene", "../etc"}, "scene name"},
      {{"--headless", "--scene", "NoSuchScene"}, "no scene"},
      {{"--level", "0"}, "level number of at least 1"},
      {{"--level", "two"}, "level number of at least 1"},
      // A level the content does not hold would be stored and fail every later start.
      {{"--headless", "--frames", "1", "--data-dir", data, "--level", std::to_string(ShippedLevels() + 1)}, levels},
      {{"--headless", "--frames", "1", "--data-dir", data, "--level", "999"}, levels},
      {{"--headless", "--frames", "1", "--data-dir", data, "--level=2147483647"}, levels},
      // An empty value is never a default: `--data-dir ''` used to mean the real save folder.
      {{"--headless", "--data-dir", ""}, "--data-dir needs a value, got an empty one"},
      {{"--headless", "--data-dir="}, "--data-dir needs a value"},
      {{"--headless", "--screenshot", ""}, "--screenshot needs a value"},
      {{"--headless", "--report", ""}, "--report needs a value"},
      {{"--headless", "--input", ""}, "--input needs a value"},
      {{"--headless", "--scene", ""}, "--scene needs a value"},
      {{"--headless", "--screenshot", (dir / "shot.jpg").string()}, "ending in .png"},
      {{"--headless", "--screenshot", ".png"}, "ending in .png"},
      // A frame the run never reaches is refused before it starts.
      {{"--headless", "--frames", "10", "--screenshot-frame", "50", "--screenshot", shot}, "no frame 50"},
      {{"--headless", "--frames", "0", "--screenshot", shot}, "no frame 0"},
      {{"--headless", "--screenshot-frame", "0", "--screenshot", shot}, "at least 1"},
      {{"--headless", "--screenshot-frame", "5"}, "needs --screenshot"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "] ";
    Result r = RunGame(c.args);
    EXPECT_EQ(r.status, 2) << shown;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << shown << "-> " << r.err;
    EXPECT_EQ(Lines(r.err).size(), 1u) << shown << "-> " << r.err;
  }
  EXPECT_FALSE(fs::exists(shot));
  EXPECT_FALSE(fs::exists(dir / "data" / "prefs.json")) << "a refused level is not stored";
}

TEST(CommandLine, ValuesFollowAsTheNextWordOrAfterAnEqualsSign) {
  const std::vector<std::vector<std::string>> forms = {
      {"--headless", "--frames", "12", "--screenshot", "a.png", "--screenshot-frame", "3", "--report", "r.json",
       "--offline", "--mute", "--data-dir", "d"},
      {"--headless", "--frames=12", "--screenshot=a.png", "--screenshot-frame=3", "--report=r.json", "--offline",
       "--mute", "--data-dir=d"},
  };
  for (const auto& args : forms) {
    std::string error;
    auto cl = app::ParseCommandLine(args, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless && cl->offline && cl->mute);
    EXPECT_EQ(cl->frames, 12);
    EXPECT_EQ(cl->screenshotFrame, 3);
    EXPECT_EQ(cl->screenshotFile, "a.png");
    EXPECT_EQ(cl->reportFile, "r.json");
    EXPECT_EQ(cl->dataDir, "d");
  }
  std::string error;
  auto cl = app::ParseCommandLine({"--report=a=b.json", "--screenshot", "SHOT.PNG"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->reportFile, "a=b.json") << "only the first '=' separates";
  EXPECT_EQ(cl->screenshotFile, "SHOT.PNG");
}

TEST(CommandLine, HelpListsEveryOptionAndTheExitStatuses) {
  Result r = RunGame({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--headless", "--frames", "--scene", "--data-dir", "--content", "--input", "--screenshot",
                             "--screenshot-frame", "--report", "--sdk", "--offline", "--mute", "--help"})
    EXPECT_NE(r.out.find(std::string("  ") + option + " "), std::string::npos) << option;
  EXPECT_NE(r.out.find("Exit status"), std::string::npos);
}

// ---- Headless runs and screenshots

TEST(HeadlessRun, RunsFramesAndWritesReportAndScreenshot) {
  TempDir dir;
  fs::path report = dir / "report.json", shot = dir / "shot.png";
  Result r = RunGame({"--headless", "--frames=30", "--data-dir", (dir / "data").string(), "--report", report.string(),
                      "--screenshot", shot.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  engine::Json j = engine::Json::parse(ReadText(report), nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  EXPECT_EQ(j["frames"], 30);
  EXPECT_EQ(j["scene"], "Loading");
  EXPECT_EQ(j["errors"], 0);
  apptest::PngImage png(shot);
  ASSERT_TRUE(png.ok());
  EXPECT_EQ(png.width(), 540);
  EXPECT_EQ(png.height(), 960);
}

// A level played from the command line with its recorded solution, and without any stroke. The
// screenshot without a frame named is of the run's last frame, also when the outcome ends it early.
TEST(HeadlessRun, PlaysALevelUntilItIsDecidedAndReportsTheOutcome) {
  struct Case {
    std::vector<std::string> input;
    std::string outcome;
    int frames;  // the run's frames when no outcome comes: the limit
  } cases[] = {
      {{"--input", std::string(INKBIKE_SOURCE_DIR) + "/tests/game/solutions/level2.json"}, "win", -1},
      {{"--frames", "200"}, "none", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outcome);
    TempDir dir;
    fs::path report = dir / "report.json", shot = dir / "end.png";
    std::vector<std::string> args = {"--headless", "--scene",    "GamePlay", "--level",         "2",
                                     "--until-end", "--data-dir", (dir / "data").string(), "--report", report.string(),
                                     "--screenshot", shot.string()};
    args.insert(args.end(), c.input.begin(), c.input.end());
    Result r = RunGame(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(apptest::PngImage(shot).ok());
    engine::Json j = engine::Json::parse(ReadText(report), nullptr, false);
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
  fs::path report = dir / "report.json";
  Result r = RunGame({"--headless", "--frames", "300", "--data-dir", (dir / "data").string(), "--report",
                      report.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  engine::Json j = engine::Json::parse(ReadText(report), nullptr, false);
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
    fs::path report = dir / "report.json";
    Result r = RunGame({"--headless", "--level", std::to_string(level), "--input",
                        std::string(INKBIKE_SOURCE_DIR) + "/tests/game/solutions/level" + std::to_string(level) + ".json",
                        "--until-end", "--report", report.string(), "--data-dir", (dir / "data").string()});
    ASSERT_EQ(r.status, 0) << r.err;
    engine::Json j = engine::Json::parse(ReadText(report), nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["scene"], "GamePlay");
    EXPECT_EQ(j["level"], level);
    EXPECT_EQ(j["outcome"], "win");
    EXPECT_EQ(j["errors"], 0);
  }
}

// Success means this run wrote the picture: an old file of that name proves nothing.
TEST(HeadlessRun, AnOldScreenshotIsNotTakenForANewOne) {
  TempDir dir;
  fs::path stale = dir / "stale.png";
  std::ofstream(stale) << "an old picture";
  apptest::Child game(kBinary, {"--headless", "--frames", "100000000", "--screenshot-frame", "99999999",
                                "--screenshot", stale.string(), "--data-dir", (dir / "data").string()});
  // In the game scene the teardown logs (the banner goes), so the closing line has something to follow.
  ASSERT_TRUE(WaitForLog(game, "Creating Banner view")) << game.ErrSoFar();
  game.Signal(SIGINT);
  Result r = game.Wait();
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(LastLine(r.err).find("no screenshot was written to " + stale.string()), std::string::npos) << r.err;
  EXPECT_EQ(ReadText(stale), "an old picture");
}

// The lines that say why a run failed come after everything else it writes, the teardown's log
// included: a script reads the reason from the last line.
TEST(HeadlessRun, TheReasonsForAFailureAreTheLastLines) {
  struct Case {
    const char* option;
    const char* file;
    const char* last;  // what the last line says
  } cases[] = {
      {"--screenshot", "shot.png", "the run failed with 1 error, the first: Renderer: cannot write the screenshot"},
      {"--report", "report.json", "cannot write the report to "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    TempDir dir;
    // 400 frames reach the game scene, whose banner the teardown destroys with a log line.
    Result r = RunGame({"--headless", "--frames", "400", "--data-dir", (dir / "data").string(), c.option,
                        (dir / "no-such-folder" / c.file).string()});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("Destroying banner View"), std::string::npos) << "the teardown logs: " << r.err;
    EXPECT_NE(LastLine(r.err).find(c.last), std::string::npos) << r.err;
    // Once the first reason is written, nothing but reasons follows.
    bool closing = false;
    for (const std::string& line : Lines(r.err)) {
      closing = closing || line.rfind("inkbike: ", 0) == 0;
      if (closing) {
        EXPECT_EQ(line.rfind("inkbike: ", 0), 0u) << "after the closing lines: " << line;
      }
    }
  }
}

// The first screen: the game's name, the bike on the ground, a short "Loading" and the bar, in the
// game scene's colours.
TEST(HeadlessRun, TheLoadingScreenShowsTitleBikeAndBar) {
  TempDir dir;
  fs::path shot = dir / "loading.png";
  Result r = RunGame({"--headless", "--frames", "30", "--data-dir", (dir / "data").string(), "--screenshot",
                      shot.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  apptest::PngImage png(shot);
  ASSERT_TRUE(png.ok());
  const apptest::Rgb sky = apptest::FromUnit(0.62f, 0.84f, 0.96f), ink = apptest::FromUnit(0.13f, 0.14f, 0.17f),
                     ground = apptest::FromUnit(0.36f, 0.62f, 0.33f), bike = apptest::FromUnit(0.91f, 0.30f, 0.24f),
                     fill = apptest::FromUnit(0.98f, 0.76f, 0.18f), white{255, 255, 255};
  // Canvas units are half a pixel here; the title's line is 340 units above the middle.
  const int titleY = 480 - 170;
  int titleInk = png.Count(40, titleY - 60, 500, titleY + 60, ink);
  EXPECT_GT(titleInk, 4000) << "the title's letters";
  EXPECT_LT(titleInk, 40 * 460) << "letters, not a block";
  EXPECT_EQ(png.Count(0, titleY - 60, 30, titleY + 60, sky), 30 * 120) << "sky beside the title";
  EXPECT_EQ(png.Count(0, 0, 540, 100, sky), 540 * 100) << "the sky above";
  EXPECT_GT(png.Count(150, 580, 390, 750, bike), 1500) << "the bike";
  EXPECT_TRUE(apptest::Near(png.At(5, 955), ground)) << apptest::Describe(png.At(5, 955));
  EXPECT_GT(png.Count(180, 810, 360, 860, white), 300) << "the word Loading";
  EXPECT_GT(png.Count(90, 870, 450, 895, fill), 2000) << "the bar's fill";
}

// ---- Stopping

// Ctrl-C and SIGTERM end a run as closing the window does: the quit notification saves the record
// (with the first-run defaults, which nothing saved before), the report is written, status 0.
TEST(Stopping, ASignalEndsTheRunLikeClosingTheWindow) {
  struct Case {
    const char* name;
    int signal;
    bool headless;
  } cases[] = {{"headless, Ctrl-C", SIGINT, true}, {"desktop, SIGTERM", SIGTERM, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::path data = dir / "data", report = dir / "report.json";
    // Nobody answers the consent form on the desktop: the script does.
    std::vector<std::string> args = {"--frames", "100000000", "--data-dir", data.string(), "--report", report.string(),
                                     "--sdk", apptest::UnattendedSdkScript(kContent, dir.path()).string()};
    if (c.headless) args.insert(args.begin(), "--headless");
    apptest::Child game(kBinary, args, {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
    // The game manager saves the record at its start; the first-run defaults come a frame later.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !StoredRecord(data).is_null(); }, "the record's first save",
                                       testsupport::kPatienceSeconds, kPoll))
        << game.ErrSoFar();
    EXPECT_EQ(StoredRecord(data)["createdTimestamp"], 0);
    // Far past the frame that applies the defaults.
    ASSERT_TRUE(WaitForLog(game, "Scene \"GamePlay\" activated")) << game.ErrSoFar();
    game.Signal(c.signal);
    Result r = game.Wait();
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 0) << r.err;
    engine::Json record = StoredRecord(data);
    ASSERT_FALSE(record.is_null());
    EXPECT_GT(record["createdTimestamp"].get<int64_t>(), 0) << "saved by the quit notification";
    engine::Json j = engine::Json::parse(ReadText(report), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << "the report is written";
    EXPECT_GT(j["frames"].get<int>(), 0);
    EXPECT_LT(j["frames"].get<int>(), 100000000);
  }
}

// ---- Without a display or a sound card

TEST(Desktop, WithoutADisplayTheWindowIsRefusedInOneLine) {
  TempDir dir;
  const apptest::EnvChanges noDisplay = {{"DISPLAY", std::nullopt},
                                         {"WAYLAND_DISPLAY", std::nullopt},
                                         {"XDG_RUNTIME_DIR", std::nullopt},
                                         {"SDL_VIDEODRIVER", std::nullopt}};
  Result r = apptest::Run(kBinary, {"--frames", "30", "--data-dir", (dir / "data").string()}, noDisplay, 60);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.status, 1);
  ASSERT_EQ(Lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find("cannot open a window"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;

  // Asked for by name, a window nobody sees is fine (the README names the variable).
  apptest::EnvChanges asked = noDisplay;
  asked["SDL_VIDEODRIVER"] = "offscreen";
  asked["SDL_AUDIODRIVER"] = "dummy";
  r = apptest::Run(kBinary, {"--frames", "5", "--data-dir", (dir / "data").string()}, asked, 60);
  EXPECT_EQ(r.status, 0) << r.err;
}

// A machine without a sound card: one line says so, the audio libraries' own chatter is not shown.
TEST(Desktop, NoSoundCardIsOneLine) {
  TempDir dir;
  Result r = apptest::Run(kBinary, {"--frames", "5", "--data-dir", (dir / "data").string()},
                 {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", std::nullopt}});
  EXPECT_EQ(r.status, 0) << r.err;
  int alsa = 0, audio = 0;
  for (const std::string& line : Lines(r.err)) {
    alsa += line.find("ALSA lib") != std::string::npos;
    audio += line.find("Audio:") != std::string::npos;
  }
  EXPECT_EQ(alsa, 0) << r.err;
  EXPECT_LE(audio, 1) << r.err;
}

// ---- Saves

TEST(Saves, UnreadableAndDamagedStoresAreWarningsAndNothingIsLost) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> prepare;  // gets the data folder
    std::function<void(const fs::path&)> check;
    const char* warning;
  } cases[] = {
      {"a folder where the store should be", [](const fs::path& d) { fs::create_directories(d / "scrambled.json"); },
       [](const fs::path& d) {
         EXPECT_TRUE(fs::is_directory(d / "scrambled.json")) << "left as it is";
         EXPECT_FALSE(fs::exists(d / "scrambled.json.corrupt"));
       },
       "cannot be read"},
      {"damaged content",
       [](const fs::path& d) {
         fs::create_directories(d);
         std::ofstream(d / "scrambled.json") << "{\"format\": \"inkbike-scr";
       },
       [](const fs::path& d) {
         EXPECT_EQ(ReadText(d / "scrambled.json.corrupt"), "{\"format\": \"inkbike-scr") << "moved aside";
         EXPECT_FALSE(StoredRecord(d).is_null()) << "a fresh record is saved";
       },
       "moved aside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::path data = dir / "data";
    c.prepare(data);
    Result r = RunGame({"--headless", "--frames", "200", "--data-dir", data.string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    c.check(data);
  }
}

TEST(Saves, TemporariesOfAnInterruptedWriteAreGoneAfterTheNextStart) {
  TempDir dir;
  fs::path data = dir / "data";
  fs::create_directories(data);
  std::ofstream(data / ".scrambled.json.tmp.4242.7") << "half a record";
  Result r = RunGame({"--headless", "--frames", "10", "--data-dir", data.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(data / ".scrambled.json.tmp.4242.7"));
}

// Two runs on one data folder: the second one warns and saves nothing, so it cannot win over the
// first one's progress, which the first one saves when it ends.
TEST(Saves, ASecondRunOnTheSameFolderSavesNothing) {
  TempDir dir;
  fs::path data = dir / "data";
  apptest::Child first(kBinary, {"--headless", "--frames", "100000000", "--data-dir", data.string()});
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] {
        int fd = ::open((data / "inkbike.lock").c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return false;
        bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        return held && !StoredRecord(data).is_null();
      },
      "the first run to hold the data folder's lock and save its record", testsupport::kPatienceSeconds, kPoll))
      << first.ErrSoFar();
  ASSERT_EQ(StoredRecord(data)["createdTimestamp"], 0) << "the first run's defaults are not saved yet";

  Result second = RunGame({"--headless", "--frames", "200", "--data-dir", data.string()});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_NE(second.err.find("another inkbike is using it"), std::string::npos) << second.err;
  EXPECT_EQ(StoredRecord(data)["createdTimestamp"], 0) << "the second run saved its record";

  first.Signal(SIGTERM);
  Result r = first.Wait();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_GT(StoredRecord(data)["createdTimestamp"].get<int64_t>(), 0);
}

// A data folder that cannot be created (a file named as one) saves nothing and fails the run like
// a store that cannot be written: status 1 with the one line headless, the error shown on the desktop.
TEST(Saves, ADataFolderThatCannotBeCreatedFailsTheRun) {
  for (bool desktop : {false, true}) {
    SCOPED_TRACE(desktop ? "desktop" : "headless");
    TempDir dir;
    const fs::path file = dir / "data";
    std::ofstream(file) << "a file";
    std::vector<std::string> args = {"--frames", "300", "--data-dir", file.string(), "--report",
                                     (dir / "report.json").string()};
    if (desktop) args.insert(args.end(), {"--sdk", apptest::UnattendedSdkScript(kContent, dir.path()).string()});
    else args.insert(args.begin(), "--headless");
    Result r = RunGame(args, {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
    EXPECT_EQ(r.status, 1) << r.err;
    std::string closing;
    for (const std::string& line : Lines(r.err))
      if (line.rfind("inkbike: the run failed", 0) == 0) closing = line;
    EXPECT_NE(closing.find("the first: cannot create data folder " + file.string()), std::string::npos) << r.err;
    engine::Json report = engine::Json::parse(ReadText(dir / "report.json"), nullptr, false);
    ASSERT_FALSE(report.is_discarded());
    EXPECT_EQ(report["scene"], "GamePlay") << "the game goes on";
    if (desktop) {
      ASSERT_FALSE(report["toasts"].empty());
      EXPECT_NE(report["toasts"][0].get<std::string>().find("cannot create data folder"), std::string::npos);
    }
    EXPECT_EQ(ReadText(file), "a file");
  }
}

// ---- Broken content

// Content that stops the start-up fails a headless run with one line naming the path; a damaged
// save does not.
TEST(BrokenContent, StopsAHeadlessRunWithTheReason) {
  struct Case {
    const char* rel;
    std::optional<std::string> replacement;
    const char* named;
  } cases[] = {
      {"Managers/AdsManager.json", std::nullopt, "\"Managers/AdsManager\""},
      {"Scenes/GamePlay.json", std::string("{ \"name\": \"GamePlay\", \"objects\": [ "), "\"Scenes/GamePlay\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rel);
    TempDir dir;
    fs::path content = ContentWith(dir, c.rel, c.replacement);
    Result r = RunGame({"--headless", "--frames", "300", "--content", content.string(), "--data-dir",
                        (dir / "data").string(), "--report", (dir / "report.json").string()});
    EXPECT_EQ(r.status, 1) << r.err;
    std::string last = LastLine(r.err);
    EXPECT_EQ(last.rfind("inkbike: the run failed", 0), 0u) << r.err;
    EXPECT_NE(last.find(c.named), std::string::npos) << r.err;
    engine::Json report = engine::Json::parse(ReadText(dir / "report.json"), nullptr, false);
    EXPECT_GE(report.value("errors", 0), 1);
    EXPECT_TRUE(report["toasts"].empty()) << "headless runs show no toasts";
  }
}

// The desktop keeps running on the loading screen and shows the error as a toast.
TEST(BrokenContent, TheDesktopShowsTheErrorAsAToast) {
  TempDir dir;
  fs::path content = ContentWith(dir, "Managers/AdsManager.json", std::nullopt);
  Result r = RunGame({"--frames", "150", "--content", content.string(), "--data-dir", (dir / "data").string(),
                      "--report", (dir / "report.json").string(), "--sdk",
                      apptest::UnattendedSdkScript(kContent, dir.path()).string()},
                     {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
  EXPECT_EQ(r.status, 1) << r.err;
  engine::Json report = engine::Json::parse(ReadText(dir / "report.json"), nullptr, false);
  ASSERT_FALSE(report.is_discarded());
  EXPECT_EQ(report["frames"], 150);
  EXPECT_EQ(report["scene"], "Loading");
  ASSERT_EQ(report["toasts"].size(), 1u) << report.dump();
  EXPECT_NE(report["toasts"][0].get<std::string>().find("Managers/AdsManager"), std::string::npos);
}

// ---- Where the content is

TEST(ContentFolder, IsFoundBesideTheProgramWhereverTheCloneIs) {
  TempDir dir;
  // A clone moved away with its build folder inside, and a build folder outside its clone.
  fs::create_directories(dir / "moved/build/default/src/app");
  fs::create_directory_symlink(kContent, dir / "moved/content");
  fs::create_directories(dir / "source");
  fs::create_directory_symlink(kContent, dir / "source/content");
  fs::create_directories(dir / "outside/src/app");
  std::ofstream(dir / "outside/CMakeCache.txt") << "# cache\nCMAKE_HOME_DIRECTORY:INTERNAL=" << (dir / "source").string()
                                                << "\n";
  fs::create_directories(dir / "lonely");
  struct Case {
    fs::path program;
    fs::path expected;
  } cases[] = {
      {dir / "moved/build/default/src/app/inkbike", dir / "moved/content"},
      {dir / "outside/src/app/inkbike", dir / "source/content"},
      {dir / "lonely/inkbike", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program.string());
    EXPECT_EQ(app::FindContentFolder(c.program), c.expected);
    std::error_code ec;
    fs::create_hard_link(kBinary, c.program, ec);
    if (ec) fs::copy_file(kBinary, c.program);
    fs::permissions(c.program, fs::perms::owner_all, fs::perm_options::add);
    Result r = apptest::Run(c.program.string(), {"--headless", "--frames", "5", "--data-dir", (dir / "data").string()});
    if (c.expected.empty()) {
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_NE(r.err.find("cannot find the content folder"), std::string::npos) << r.err;
      // --content says where it is.
      r = apptest::Run(c.program.string(), {"--headless", "--frames", "5", "--content", kContent.string(), "--data-dir",
                                   (dir / "data").string()});
    }
    EXPECT_EQ(r.status, 0) << r.err;
  }
}

}  // namespace
