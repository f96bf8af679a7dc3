// The desktop window on a real X display (Xvfb): it fits the screen keeping the game's shape, and
// after the user resizes it the picture fills it, the UI canvas and the camera following, with no
// bands of another colour. Skipped, saying why, when Xvfb cannot start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "png_image.h"
#include "run_binary.h"

namespace fs = std::filesystem;
using apptest::Child;
using apptest::PngImage;
using apptest::Result;
using apptest::Rgb;
using apptest::TempDir;

namespace {

const std::string kBinary = INKBIKE_BINARY;
const Rgb kSky = apptest::FromUnit(0.62f, 0.84f, 0.96f);
const Rgb kGround = apptest::FromUnit(0.36f, 0.62f, 0.33f);
const Rgb kInk = apptest::FromUnit(0.13f, 0.14f, 0.17f);

std::string FindProgram(const std::string& name) {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    fs::path p = fs::path(dir) / name;
    if (fs::exists(p)) return p.string();
  }
  return "";
}

// An X server of its own. Started with -noreset: by default the server resets when its last client
// leaves, and a client that connects meanwhile (the next game, or xdotool) is refused, which the game
// reports as "no display found". A server that does not come up (its display number taken by another
// one, or too slow) is tried again on another number.
class Xvfb {
 public:
  Xvfb(int width, int height) {
    std::string program = FindProgram("Xvfb");
    if (program.empty()) {
      why_ = "Xvfb is not installed (scripts/deps.sh installs it)";
      return;
    }
    // Numbers apart from those of other test runs on the machine.
    const int first = 100 + static_cast<int>(getpid() % 400) * 5;
    for (int number = first; number < first + kAttempts && display_.empty(); number++) {
      if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
      server_ = std::make_unique<Child>(
          program, std::vector<std::string>{":" + std::to_string(number), "-displayfd", "1", "-noreset", "-screen", "0",
                                            std::to_string(width) + "x" + std::to_string(height) + "x24",
                                            "-nolisten", "tcp"});
      // With -displayfd the server writes its number once it takes clients.
      std::string said;
      bool ready = testsupport::WaitUntil(
          [&] {
            said = apptest::ReadText(server_->outFile());
            return (!said.empty() && said.back() == '\n') || !server_->Running();
          },
          "Xvfb to take clients", testsupport::kPatienceSeconds, std::chrono::milliseconds(10));
      if (ready && server_->Running() && said == std::to_string(number) + "\n") {
        display_ = ":" + std::to_string(number);
        break;
      }
      why_ += "display :" + std::to_string(number) + ": " + (server_->Running() ? "no answer in time" : "Xvfb ended") +
              ": " + server_->ErrSoFar() + "\n";
      server_.reset();
    }
    if (display_.empty()) why_ = "Xvfb did not start on any of " + std::to_string(kAttempts) + " displays:\n" + why_;
  }
  ~Xvfb() {
    if (server_) {
      server_->Signal(SIGTERM);
      server_->Wait(testsupport::kPatienceSeconds);
    }
  }
  bool ok() const { return !display_.empty(); }
  const std::string& why() const { return why_; }
  const std::string& display() const { return display_; }

 private:
  static constexpr int kAttempts = 5;
  std::unique_ptr<Child> server_;
  std::string display_, why_;
};

// In a sanitizer build the game's own leaks still fail it; the X session's libraries' do not.
apptest::EnvChanges OnDisplay(const Xvfb& x) {
  return {{"DISPLAY", x.display()},
          {"SDL_VIDEODRIVER", std::nullopt},
          {"SDL_AUDIODRIVER", "dummy"},
          {"LSAN_OPTIONS", std::string("suppressions=") + INKBIKE_SOURCE_DIR + "/tests/app/x11_leaks.supp"}};
}

// Resizes the game's window as a user would, once it is there.
testing::AssertionResult ResizeWindow(const Xvfb& x, Child& game, int w, int h) {
  std::string xdotool = FindProgram("xdotool");
  apptest::EnvChanges env = {{"DISPLAY", x.display()}};
  std::string id;
  bool ended = false;
  testing::AssertionResult found = testsupport::WaitUntil(
      [&] {
        Result r = apptest::Run(xdotool, {"search", "--name", "^inkbike$"}, env, testsupport::kPatienceSeconds);
        auto lines = apptest::Lines(r.out);
        if (r.status == 0 && !lines.empty()) {
          id = lines.front();
          return true;
        }
        ended = !game.Running();
        return ended;
      },
      "the game's window to appear", testsupport::kPatienceSeconds, std::chrono::milliseconds(10));
  if (!found) return found;
  if (ended) return testing::AssertionFailure() << "the game ended before its window appeared: " << game.ErrSoFar();
  Result r = apptest::Run(xdotool, {"windowsize", id, std::to_string(w), std::to_string(h)}, env,
                          testsupport::kPatienceSeconds);
  if (r.status != 0) return testing::AssertionFailure() << "xdotool windowsize: " << r.err;
  return testing::AssertionSuccess();
}

// Where a point of the 1080 x 1920 reference canvas (origin in the middle, y up) lands in a w x h
// window: the reference fits the window, centred.
std::pair<int, int> CanvasPixel(int w, int h, float cx, float cy) {
  float s = std::min(w / 1080.0f, h / 1920.0f);
  return {static_cast<int>(w * 0.5f + cx * s), static_cast<int>(h * 0.5f - cy * s)};
}

// The loading screen at any window size: sky at the top corners, ground along the whole bottom
// edge, the title's letters across the middle and nowhere cut by the window's edges.
void ExpectLoadingScreen(const PngImage& png) {
  int w = png.width(), h = png.height();
  for (auto [x, y] : {std::pair{1, 1}, std::pair{w - 2, 1}})
    EXPECT_TRUE(apptest::Near(png.At(x, y), kSky)) << x << "," << y << " " << apptest::Describe(png.At(x, y));
  for (int x : {1, w / 4, w / 2, 3 * w / 4, w - 2})
    EXPECT_TRUE(apptest::Near(png.At(x, h - 2), kGround)) << x << " " << apptest::Describe(png.At(x, h - 2));
  auto [cx, cy] = CanvasPixel(w, h, 0, 340);
  int band = std::max(8, static_cast<int>(h * 0.04f));
  float s = std::min(w / 1080.0f, h / 1920.0f);
  int titleWidth = static_cast<int>(820 * s);  // "inkbike" at its font size, in pixels
  EXPECT_GT(png.Count(cx - titleWidth / 2, cy - band, cx + titleWidth / 2, cy + band, kInk), titleWidth * band / 8)
      << "the title at " << cx << "," << cy;
  EXPECT_EQ(png.Count(0, cy - band, 2, cy + band, kInk), 0) << "the title is not cut at the left";
  EXPECT_EQ(png.Count(w - 2, cy - band, w, cy + band, kInk), 0) << "the title is not cut at the right";
}

struct Shot {
  Result run;
  PngImage png;
};

// With `resizeTo`, the window is resized as soon as it appears. On a busy machine that can come after
// the frame to capture; such a picture shows nothing about resizing, so the run is tried again.
Shot TakeShot(const Xvfb& x, int frame, std::optional<std::pair<int, int>> resizeTo, const fs::path& dir) {
  fs::path file = dir / ("frame" + std::to_string(frame) + ".png");
  constexpr int kAttempts = 5;
  for (int attempt = 1;; attempt++) {
    Child game(kBinary,
               {"--frames", std::to_string(frame + 10), "--screenshot", file.string(), "--screenshot-frame",
                std::to_string(frame), "--data-dir", (dir / "data").string(), "--sdk",
                apptest::UnattendedSdkScript(INKBIKE_CONTENT_DIR, dir).string()},
               OnDisplay(x));
    if (resizeTo) {
      EXPECT_TRUE(ResizeWindow(x, game, resizeTo->first, resizeTo->second));
    }
    Result r = game.Wait();
    PngImage png(file);
    bool late = resizeTo && png.ok() && (png.width() != resizeTo->first || png.height() != resizeTo->second);
    if (!late || attempt == kAttempts) return {r, std::move(png)};
  }
}

TEST(Window, OpensAtTheGamesSizeWhereItFits) {
  Xvfb x(1920, 1080);
  if (!x.ok()) GTEST_SKIP() << x.why();
  TempDir dir;
  Shot s = TakeShot(x, 60, std::nullopt, dir.path());
  ASSERT_EQ(s.run.status, 0) << s.run.err;
  ASSERT_TRUE(s.png.ok());
  EXPECT_EQ(s.png.width(), 540);
  EXPECT_EQ(s.png.height(), 960);
  ExpectLoadingScreen(s.png);
}

// On a 1280 x 800 screen the 540 x 960 window would lose its bottom: it shrinks, keeping 9:16.
TEST(Window, ShrinksToFitASmallScreen) {
  Xvfb x(1280, 800);
  if (!x.ok()) GTEST_SKIP() << x.why();
  TempDir dir;
  Shot s = TakeShot(x, 60, std::nullopt, dir.path());
  ASSERT_EQ(s.run.status, 0) << s.run.err;
  ASSERT_TRUE(s.png.ok());
  EXPECT_EQ(s.png.height(), 800);
  EXPECT_EQ(s.png.width(), 450);
  ExpectLoadingScreen(s.png);
}

// Level 1 through the game's camera, with its HUD on the canvas: the sky above and the backdrop's
// hills (or the level's dirt) along the bottom reach both sides, and the HUD's corner buttons sit in
// the window's corners.
void ExpectGameScene(const PngImage& png) {
  int w = png.width(), h = png.height();
  const Rgb hills = apptest::FromUnit(0.50f, 0.72f, 0.52f), dirt = apptest::FromUnit(0.55f, 0.38f, 0.24f);
  for (int px : {1, w / 2, w - 2})
    EXPECT_TRUE(apptest::Near(png.At(px, 2), kSky)) << px << " " << apptest::Describe(png.At(px, 2));
  for (int px : {1, w - 2}) {
    Rgb c = png.At(px, h - 2);
    EXPECT_TRUE(apptest::Near(c, hills) || apptest::Near(c, dirt)) << px << " " << apptest::Describe(c);
  }
  // Settings (slate) at the top-left corner, Replay (orange) at the top-right one: 140 x 151 canvas
  // units, centred 84.5 from the side and 105 from the top.
  float s = std::min(w / 1080.0f, h / 1920.0f);
  int bw = static_cast<int>(100 * s), bh = static_cast<int>(100 * s);
  int left = static_cast<int>(84.5f * s), right = w - left, top = static_cast<int>(105 * s);
  const Rgb settings = apptest::FromUnit(0.47f, 0.56f, 0.72f), replay = apptest::FromUnit(1.0f, 0.62f, 0.2f);
  // The buttons' picture shades their colour a little.
  EXPECT_GT(png.Count(left - bw / 2, top - bh / 2, left + bw / 2, top + bh / 2, settings, 24), bw * bh / 4) << "Settings";
  EXPECT_GT(png.Count(right - bw / 2, top - bh / 2, right + bw / 2, top + bh / 2, replay, 24), bw * bh / 4) << "Replay";
}

TEST(Window, TheResizedPictureFillsTheWindow) {
  Xvfb x(1920, 1080);
  if (!x.ok()) GTEST_SKIP() << x.why();
  if (FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed (scripts/deps.sh installs it)";
  for (auto [w, h] : {std::pair{540, 960}, std::pair{900, 500}, std::pair{300, 700}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    TempDir dir;
    // The loading screen, laid out on the resized canvas.
    Shot loading = TakeShot(x, 90, std::pair{w, h}, dir.path());
    ASSERT_EQ(loading.run.status, 0) << loading.run.err;
    ASSERT_TRUE(loading.png.ok());
    ASSERT_EQ(loading.png.width(), w);
    ASSERT_EQ(loading.png.height(), h);
    ExpectLoadingScreen(loading.png);

    Shot game = TakeShot(x, 400, std::pair{w, h}, dir.path());
    ASSERT_EQ(game.run.status, 0) << game.run.err;
    ASSERT_TRUE(game.png.ok());
    ASSERT_EQ(game.png.width(), w);
    ASSERT_EQ(game.png.height(), h);
    ExpectGameScene(game.png);
  }
}

}  // namespace
