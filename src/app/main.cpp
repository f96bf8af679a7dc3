// The game binary: the desktop game in a window, or a headless run on a virtual clock.
#include <SDL.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "ads/ads_startup.h"
#include "app/options.h"
#include "app/physics_outlines.h"
#include "core/player_prefabs.h"
#include "core/startup/types.h"
#include "level/level_run.h"
#include "platform/audio/audio_system.h"
#include "platform/device/application.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"
#include "platform/runtime/app_options.h"
#include "platform/runtime/content.h"
#include "platform/runtime/log.h"
#include "platform/runtime/run_report.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/time.h"

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
constexpr int kHeadlessDefaultFrames = 600;
constexpr int kUntilEndDefaultFrames = 3600;  // 60 s of game time

bool WriteReport(const std::string& path, int frames) {
  engine::RunReport::Set("scene", engine::SceneManager::GetActiveScene().name());
  engine::RunReport::Set("frames", frames);
  engine::RunReport::Set("errors", engine::LoggedCount(engine::LogLevel::Error));
  engine::RunReport::Set("warnings", engine::LoggedCount(engine::LogLevel::Warning));
  level::LevelRun::WriteReport();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << engine::RunReport::Snapshot().dump(2) << "\n";
  out.close();
  if (!out) {
    std::fprintf(stderr, "inkbike: cannot write the report to %s\n", path.c_str());
    return false;
  }
  return true;
}

// Real time between frames on the desktop, paced to the target frame rate.
class FrameClock {
 public:
  FrameClock() : last_(SDL_GetPerformanceCounter()), freq_(static_cast<double>(SDL_GetPerformanceFrequency())) {}
  double Tick(int targetFps) {
    if (targetFps > 0) {
      double minFrame = 1.0 / targetFps;
      for (;;) {
        double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last_) / freq_;
        if (elapsed >= minFrame) break;
        double rest = minFrame - elapsed;
        if (rest > 0.002) SDL_Delay(static_cast<Uint32>((rest - 0.001) * 1000));
      }
    }
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last_) / freq_;
    last_ = now;
    return dt;
  }

 private:
  Uint64 last_;
  double freq_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = app::ParseCommandLine(args, error);
  if (!cl) {
    std::fprintf(stderr, "inkbike: %s\n", error.c_str());
    return 2;
  }
  if (cl->help) {
    std::cout << app::UsageText();
    return 0;
  }
  RegisterStartupTypes();

  engine::AppOptions& options = engine::Options();
  options.headless = cl->headless;
  options.offline = cl->offline;
  options.mute = cl->mute || cl->headless;
  options.dataDir = cl->dataDir;
  options.sdkFile = cl->sdkFile;
  options.inputFile = cl->inputFile;
  if (!cl->contentDir.empty()) engine::Resources::SetContentRoot(cl->contentDir);
  {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(engine::Resources::ContentRoot() / "Scenes" / (cl->scene + ".json"), ec)) {
      std::fprintf(stderr, "inkbike: no scene \"%s\" in %s\n", cl->scene.c_str(),
                   (engine::Resources::ContentRoot() / "Scenes").c_str());
      return 2;
    }
  }

  engine::Renderer& renderer = engine::Renderer::Get();
  if (cl->headless) {
    engine::Resources::SetDeterministicAsync(true);
    if (!cl->screenshotFile.empty() && !renderer.OpenOffscreen(options.windowWidth, options.windowHeight)) {
      std::fprintf(stderr, "inkbike: cannot open an offscreen surface for the screenshot\n");
      return 1;
    }
  } else {
    engine::Resources::SetDeterministicAsync(false);
    if (!renderer.OpenWindow(options.windowWidth, options.windowHeight, "inkbike")) {
      std::fprintf(stderr, "inkbike: cannot open a window (try --headless)\n");
      return 1;
    }
  }
  if (!cl->inputFile.empty()) {
    std::string scriptError;
    if (!engine::Input::LoadScript(cl->inputFile, &scriptError)) {
      std::fprintf(stderr, "inkbike: %s\n", scriptError.c_str());
      return 2;
    }
  }

  if (cl->level > 0) PlayerDataPrefabs::SetCURRENT_LEVEL(cl->level - 1);
  int frames = cl->frames >= 0 ? cl->frames
                               : (cl->headless ? (cl->untilEnd ? kUntilEndDefaultFrames : kHeadlessDefaultFrames) : -1);
  if (!cl->screenshotFile.empty()) {
    long shotFrame = cl->screenshotFrame >= 0 ? cl->screenshotFrame : frames;
    if (shotFrame < 0) shotFrame = 1;  // desktop without a frame limit: the first frame
    renderer.RequestScreenshot(cl->screenshotFile, shotFrame);
  }

  // Open the audio device now rather than on the first sound, which would hold that frame.
  engine::AudioSystem::Get().backend();

  engine::Runtime& runtime = engine::Runtime::Get();
  app::PhysicsOutlines::Install();
  RunAdsStartupHooks();
  if (!engine::SceneManager::LoadScene(cl->scene)) {
    std::fprintf(stderr, "inkbike: the scene \"%s\" could not be loaded (see the log)\n", cl->scene.c_str());
    return 1;
  }

  int ran = 0;
  FrameClock clock;
  while ((frames < 0 || ran < frames) && !runtime.quitRequested()) {
    double dt = cl->headless ? kHeadlessFrame : clock.Tick(engine::Application::targetFrameRate());
    runtime.Step(dt);
    ran++;
    if (cl->untilEnd && level::LevelRun::outcome() != level::LevelOutcome::None) break;
  }
  runtime.NotifyQuit();

  int status = 0;
  if (!cl->screenshotFile.empty()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(cl->screenshotFile, ec)) {
      std::fprintf(stderr, "inkbike: no screenshot was written to %s\n", cl->screenshotFile.c_str());
      status = 1;
    }
  }
  if (!cl->reportFile.empty() && !WriteReport(cl->reportFile, ran)) status = 1;
  // Scenes go now, in the runtime's order, not with the process's static objects.
  runtime.Reset();
  return status;
}
