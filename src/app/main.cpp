// The game binary: the desktop game in a window, or a headless run on a virtual clock.
#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <mutex>
#include <nlohmann/json.hpp>

#include "ads/ads_startup.h"
#include "app/content_folder.h"
#include "app/options.h"
#include "app/physics_outlines.h"
#include "core/level_catalog.h"
#include "core/player_prefabs.h"
#include "startup/types.h"
#include "level/level_run.h"
#include "platform/audio/audio_system.h"
#include "platform/device/application.h"
#include "platform/device/toast.h"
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

// Headless frames advance game time by a fixed step, however long they really take: 60 frames are
// one second.
constexpr double kHeadlessFrame = 1.0 / 60.0;
// 10 s of game time.
constexpr int kHeadlessDefaultFrames = 600;
constexpr int kUntilEndDefaultFrames = 3600;  // 60 s of game time

// The report's fields that need the run's objects, taken while they still stand.
void CollectReport(int frames) {
  engine::RunReport::Set("scene", engine::SceneManager::GetActiveScene().name());
  engine::RunReport::Set("frames", frames);
  engine::RunReport::Set("toasts", engine::Toast::History());
  level::LevelRun::WriteReport();
}

// Written after the teardown, so its log counts include what the teardown logged. Returns why it
// could not be written, or nothing.
std::string WriteReport(const std::string& path) {
  engine::RunReport::Set("errors", engine::LoggedCount(engine::LogLevel::Error));
  engine::RunReport::Set("warnings", engine::LoggedCount(engine::LogLevel::Warning));
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << engine::RunReport::Snapshot().dump(2) << "\n";
  out.close();
  if (!out) return "cannot write the report to " + path;
  return "";
}

// Real time between frames on the desktop, paced to the target frame rate.
class FrameClock {
 public:
  FrameClock() : last_(SDL_GetPerformanceCounter()), freq_(static_cast<double>(SDL_GetPerformanceFrequency())) {}
  // Waits until 1/targetFps seconds have passed since the previous call, then returns the time
  // really elapsed, which can be longer. A target of zero or less means no wait.
  double Tick(int targetFps) {
    if (targetFps > 0) {
      double minFrame = 1.0 / targetFps;
      for (;;) {
        double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - last_) / freq_;
        if (elapsed >= minFrame) break;
        double rest = minFrame - elapsed;
        // Sleeps to about 1 ms short of the deadline, since a delay may overrun, and polls the
        // counter for the last 2 ms. At 60 fps with 5 ms elapsed, 11.67 ms remain, so it sleeps 10
        // ms.
        if (rest > 0.002) SDL_Delay(static_cast<Uint32>((rest - 0.001) * 1000));
      }
    }
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last_) / freq_;
    // The next interval starts at the very reading used for this one, so no time is lost between
    // frames.
    last_ = now;
    return dt;
  }

 private:
  Uint64 last_;
  double freq_;
};

// Ctrl-C and SIGTERM end the run the way closing the window does, at the end of the frame; a second
// one ends the process at once.
volatile std::sig_atomic_t g_stopSignal = 0;

// Runs in signal context, so it may only use async-signal-safe calls and the flag; logging or
// locking here could deadlock.
void OnStopSignal(int sig) {
  if (g_stopSignal) {
    std::signal(sig, SIG_DFL);
    // The signal is blocked while its handler runs, so the raised one takes effect with the
    // default action once this returns.
    std::raise(sig);
    return;
  }
  g_stopSignal = sig;
}

void InstallStopSignals() {
  // SDL would turn them into a quit event on the desktop only; one way for both kinds of run.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

// Errors logged during the run: the first one is the reason a run fails; on the desktop each one
// is also shown as a toast, from the main thread.
class ErrorWatch {
 public:
  ErrorWatch() {
    // The sink captures this object, so it must be removed before the object goes away, which the
    // destructor does.
    id_ = engine::AddLogSink([this](const engine::LogEntry& e) {
      if (e.level != engine::LogLevel::Error) return;
      std::lock_guard hold(mutex_);
      if (first_.empty()) first_ = e.message;
      // At most eight messages wait for display. Headless runs never empty the queue, so the limit
      // also bounds its memory.
      if (toasts_.size() < 8) toasts_.push_back(e.message);
    });
  }
  ~ErrorWatch() { engine::RemoveLogSink(id_); }
  void ShowToasts() {
    std::deque<std::string> pending;
    {
      std::lock_guard hold(mutex_);
      // Taken out under the lock but shown after it is released: if showing a toast logged an
      // error, the sink would lock the same non-recursive mutex again.
      pending.swap(toasts_);
    }
    for (const std::string& m : pending) engine::Toast::Show(m);
  }
  std::string first() {
    std::lock_guard hold(mutex_);
    return first_;
  }

 private:
  int id_ = 0;
  std::mutex mutex_;
  std::string first_;
  std::deque<std::string> toasts_;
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
  std::filesystem::path content =
      cl->contentDir.empty() ? app::FindContentFolder(app::ProgramPath(argv[0])) : std::filesystem::path(cl->contentDir);
  if (content.empty()) {
    std::fprintf(stderr, "inkbike: cannot find the content folder beside the program (use --content DIR)\n");
    return 1;
  }
  engine::Resources::SetContentRoot(content);
  {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(content / "Scenes" / (cl->scene + ".json"), ec)) {
      std::fprintf(stderr, "inkbike: no scene \"%s\" in %s\n", cl->scene.c_str(), (content / "Scenes").c_str());
      return 2;
    }
  }
  if (!app::CheckLevelIsShipped(*cl, LevelCatalog::Count(), error)) {
    std::fprintf(stderr, "inkbike: %s\n", error.c_str());
    return 2;
  }

  int frames = cl->frames >= 0 ? cl->frames
                               : (cl->headless ? (cl->untilEnd ? kUntilEndDefaultFrames : kHeadlessDefaultFrames) : -1);
  long shotFrame = -1;
  if (!cl->screenshotFile.empty()) {
    // The desktop without a frame limit takes the first frame.
    shotFrame = cl->screenshotFrame >= 1 ? cl->screenshotFrame : (frames >= 0 ? frames : 1);
    if (frames >= 0 && (shotFrame < 1 || shotFrame > frames)) {
      std::fprintf(stderr, "inkbike: no frame %ld to capture in a run of %d frames\n", shotFrame, frames);
      return 2;
    }
  } else if (cl->screenshotFrame >= 1) {
    std::fprintf(stderr, "inkbike: option --screenshot-frame needs --screenshot FILE.png\n");
    return 2;
  }

  ErrorWatch errors;
  InstallStopSignals();
  engine::Renderer& renderer = engine::Renderer::Get();
  if (cl->headless) {
    engine::Resources::SetDeterministicAsync(true);
    if (!cl->screenshotFile.empty()) {
      if (!renderer.OpenOffscreen(options.windowWidth, options.windowHeight)) {
        std::fprintf(stderr, "inkbike: cannot open an offscreen surface for the screenshot\n");
        return 1;
      }
      renderer.SetDrawOnlyCaptures(true);
    }
  } else {
    engine::Resources::SetDeterministicAsync(false);
    std::string why;
    if (!renderer.OpenWindow(options.windowWidth, options.windowHeight, "inkbike", &why)) {
      std::fprintf(stderr, "inkbike: cannot open a window: %s (try --headless)\n", why.c_str());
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
  if (shotFrame >= 1) renderer.RequestScreenshot(cl->screenshotFile, shotFrame);
  if (cl->level > 0) PlayerDataPrefabs::SetCURRENT_LEVEL(cl->level - 1);

  // Open the audio device now rather than on the first sound, which would hold that frame.
  engine::AudioSystem::Get().backend();

  engine::Runtime& runtime = engine::Runtime::Get();
  app::PhysicsOutlines::Install();
  RunAdsStartupHooks();
  if (!engine::SceneManager::LoadScene(cl->scene)) {
    runtime.Reset();  // the teardown logs too: the reason comes after it
    std::fprintf(stderr, "inkbike: the scene \"%s\" could not be loaded (see the log)\n", cl->scene.c_str());
    return 1;
  }

  int ran = 0;
  FrameClock clock;
  while ((frames < 0 || ran < frames) && !runtime.quitRequested() && !g_stopSignal) {
    double dt = cl->headless ? kHeadlessFrame : clock.Tick(engine::Application::targetFrameRate());
    if (!cl->headless) errors.ShowToasts();
    runtime.Step(dt);
    ran++;
    if (cl->untilEnd && level::LevelRun::outcome() != level::LevelOutcome::None) break;
  }
  // Without a frame named, the picture is of the run's last frame, however the run ended.
  if (cl->screenshotFrame < 1) renderer.TakeRequestedScreenshotNow();
  runtime.NotifyQuit();

  // Why the run failed, one line each, written last: after the teardown and everything it logs, so
  // a person and a script both find the reason at the end.
  std::vector<std::string> failures;
  if (!cl->screenshotFile.empty() && !renderer.screenshotWritten())
    failures.push_back("no screenshot was written to " + cl->screenshotFile + " (the run ended after " +
                       std::to_string(ran) + " frames)");
  if (!cl->reportFile.empty()) CollectReport(ran);
  // Here rather than in the static destructors after main: the objects' hooks run, and what they
  // log counts.
  runtime.Reset();
  if (std::string first = errors.first(); !first.empty()) {
    int n = engine::LoggedCount(engine::LogLevel::Error);
    failures.push_back("the run failed with " + std::to_string(n) + (n == 1 ? " error" : " errors") +
                       ", the first: " + first);
  }
  if (!cl->reportFile.empty())
    if (std::string why = WriteReport(cl->reportFile); !why.empty()) failures.push_back(why);
  for (const std::string& line : failures) std::fprintf(stderr, "inkbike: %s\n", line.c_str());
  return failures.empty() ? 0 : 1;
}
