// Pictures of the levels, rendered by the game itself, headless.
//   levelsheet sheet OUT.png [FIRST LAST]   every level at its set-up with its hint shown, in one grid
//   levelsheet strip N OUT.png              level N played with its recorded solution: set-up, the
//                                           stroke drawn, mid-ride, at the flag
// Run from anywhere: the content and the solutions are found from the source tree.
#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/player_prefabs.h"
#include "startup/types.h"
#include "level/game_play_manager.h"
#include "level/level_run.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/render/text.h"
#include "platform/render/texture.h"
#include "platform/runtime/app_options.h"
#include "platform/runtime/content.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"

namespace fs = std::filesystem;

namespace {

// Drives the game frame by frame without a window and pastes scaled screenshots into one PNG.
// Sheet and Strip share one path: SetUp loads a level, Shot reads the rendered frame back as a
// surface, and Paste scales it into a cell and frees it. main has to prepare the environment,
// content root, data folder and offscreen renderer before either runs.
constexpr int kWidth = 540, kHeight = 960;
// Read by the overlay that main registers, so it must be set before Shot renders the frame it
// belongs to.
std::string g_label;

// Starts from a reset runtime with no input script, so nothing of the previous level's input
// carries over. The stored level counts from 0 while callers count from 1: level 7 is stored as 6.
// The scene then gets up to 30 frames to report the wanted number; a script that won't load, a
// failed scene load or running out of frames gives false.
bool SetUp(int level, const std::string& script) {
  engine::Runtime::Get().Reset();
  engine::Input::ClearScript();
  if (!script.empty() && !engine::Input::LoadScriptText(script)) return false;
  PlayerDataPrefabs::SetCURRENT_LEVEL(level - 1);
  if (!engine::SceneManager::LoadScene("GamePlay")) return false;
  for (int i = 0; i < 30; i++) {
    engine::Runtime::Get().StepFrames(1);
    if (level::LevelRun::levelNumber() == level) return true;
  }
  return false;
}

// Goes through a file that each call overwrites. The caller owns the surface, which is null when
// saving or loading fails.
SDL_Surface* Shot(const fs::path& tmp) {
  engine::Renderer::Get().RenderNow();
  if (!engine::Renderer::Get().SaveScreenshot(tmp.string())) return nullptr;
  return IMG_Load(tmp.string().c_str());
}

// Takes ownership of `src` and frees it, so the caller must not use it afterwards.
void Paste(SDL_Surface* dst, SDL_Surface* src, int x, int y, int w, int h) {
  SDL_Rect r{x, y, w, h};
  SDL_BlitScaled(src, nullptr, dst, &r);
  SDL_FreeSurface(src);
}

SDL_Surface* Canvas(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 42, 48, 255));
  return s;
}

// A file that can't be opened gives an empty string, which Strip's JSON parse then rejects.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

int Sheet(const std::string& out, int first, int last, const fs::path& tmp) {
  // Rounds up to whole rows: 30 levels give (30 + 5) / 6 = 5, and 31 give 6.
  const int count = last - first + 1, cols = 6, rows = (count + cols - 1) / cols;
  const int w = kWidth * 2 / 5, h = kHeight * 2 / 5, gap = 6;
  SDL_Surface* sheet = Canvas(cols * (w + gap) + gap, rows * (h + gap) + gap);
  for (int n = first; n <= last; n++) {
    // A level that fails leaves its cell in the background colour, and the rest keep their places.
    if (!SetUp(n, "")) {
      std::fprintf(stderr, "levelsheet: level %d could not be set up\n", n);
      continue;
    }
    GamePlayManager::Instance()->ShowHintLevel();
    engine::Runtime::Get().StepFrames(1);
    g_label = "Level " + std::to_string(n);
    if (SDL_Surface* s = Shot(tmp)) {
      int i = n - first;
      // With `first` 1, level 8 has i = 7: column 1, row 1, so x = 6 + 222 = 228 and y = 6 + 390 =
      // 396.
      Paste(sheet, s, gap + (i % cols) * (w + gap), gap + (i / cols) * (h + gap), w, h);
    }
  }
  const bool ok = IMG_SavePNG(sheet, out.c_str()) == 0;
  SDL_FreeSurface(sheet);
  return ok ? 0 : 1;
}

int Strip(const std::string& out, int n, const fs::path& solutions, const fs::path& tmp) {
  const std::string script = ReadText(solutions / ("level" + std::to_string(n) + ".json"));
  engine::Json j = engine::Json::parse(script, nullptr, false);
  if (j.is_discarded() || j["events"].empty()) {
    std::fprintf(stderr, "levelsheet: no solution for level %d\n", n);
    return 1;
  }
  // Takes the last event in the list as the end of the stroke.
  const int64_t strokeEnd = j["events"].back()["frame"].get<int64_t>();
  // First pass: when is the level decided?
  if (!SetUp(n, script)) return 1;
  // Capped at 3600 frames, so a run that is never decided still ends.
  for (int i = 0; i < 3600 && level::LevelRun::outcome() == level::LevelOutcome::None; i++)
    engine::Runtime::Get().StepFrames(1);
  const int64_t end = level::LevelRun::outcomeFrame() > 0 ? level::LevelRun::outcomeFrame() : strokeEnd + 240;
  // With the stroke ending at 100 and the outcome at 300, the pictures fall on frames 99, 200 and
  // 320.
  const int64_t frames[] = {strokeEnd - 1, strokeEnd + (end - strokeEnd) / 2, end + 20};
  const char* names[] = {"drawn", "mid-ride", "at the flag"};
  const int w = kWidth / 2, h = kHeight / 2, gap = 6;
  SDL_Surface* strip = Canvas(4 * (w + gap) + gap, h + 2 * gap);
  // Second pass: the same run, pictured.
  if (!SetUp(n, script)) return 1;
  g_label = "Level " + std::to_string(n) + ": set-up";
  if (SDL_Surface* s = Shot(tmp)) Paste(strip, s, gap, gap, w, h);
  for (int k = 0; k < 3; k++) {
    while (engine::Time::frameCount() < frames[k]) engine::Runtime::Get().StepFrames(1);
    g_label = "Level " + std::to_string(n) + ": " + names[k];
    if (SDL_Surface* s = Shot(tmp)) Paste(strip, s, gap + (k + 1) * (w + gap), gap, w, h);
  }
  const bool ok = IMG_SavePNG(strip, out.c_str()) == 0;
  SDL_FreeSurface(strip);
  std::printf("level %d: %s at frame %lld\n", n, level::LevelRun::OutcomeName(level::LevelRun::outcome()).c_str(),
              static_cast<long long>(level::LevelRun::outcomeFrame()));
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() < 2 || (a[0] != "sheet" && a[0] != "strip") || (a[0] == "strip" && a.size() < 3)) {
    std::fprintf(stderr, "usage: levelsheet sheet OUT.png [FIRST LAST] | levelsheet strip N OUT.png\n");
    return 2;
  }
  // The final 0 keeps a driver already set in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  RegisterStartupTypes();
  const fs::path source = INKBIKE_SOURCE_DIR;
  engine::Resources::SetContentRoot(source / "content");
  // Strip applies frame numbers from its first pass to its second, so both passes must run alike.
  engine::Resources::SetDeterministicAsync(true);
  // The process id keeps runs at the same time out of each other's files.
  const fs::path work = fs::temp_directory_path() / ("levelsheet_" + std::to_string(::getpid()));
  fs::create_directories(work);
  engine::Options().dataDir = work / "data";
  engine::Options().mute = true;
  if (!engine::Renderer::Get().OpenOffscreen(kWidth, kHeight)) return 1;
  engine::Renderer::Get().AddOverlay(1000, [](engine::DrawList& list) {
    if (g_label.empty()) return;
    auto tex = engine::TextRasterizer::Render(g_label, 34, engine::Color{1, 1, 1, 1});
    if (!tex) return;
    // The box leaves 10 pixels beside the text and 4 above and below it.
    list.AddRect(12, 12, tex->width() + 20.0f, tex->height() + 8.0f, engine::Color{0.1f, 0.1f, 0.12f, 0.75f});
    list.AddRect(22, 16, static_cast<float>(tex->width()), static_cast<float>(tex->height()),
                 engine::Color{1, 1, 1, 1}, tex.get());
  });
  const fs::path tmp = work / "frame.png";
  int status;
  if (a[0] == "sheet") {
    // The range counts only when both ends are given; otherwise levels 1 to 30 are drawn.
    int first = a.size() >= 4 ? std::stoi(a[2]) : 1, last = a.size() >= 4 ? std::stoi(a[3]) : 30;
    status = Sheet(a[1], first, last, tmp);
  } else {
    status = Strip(a[2], std::stoi(a[1]), source / "tests/game/solutions", tmp);
  }
  engine::Runtime::Get().Reset();
  // With an error code, a failed clean-up neither throws nor changes the exit status.
  std::error_code ec;
  fs::remove_all(work, ec);
  return status;
}
