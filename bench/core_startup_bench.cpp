// Start-up of the game binary, measured from outside: from process start to the activation of the
// "GamePlay" scene, headless on the virtual clock, each run with an empty data folder (a first start).
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

namespace {

// Longest wait for the game scene: far beyond a start-up's cost, so only a run that never gets there
// ends with it.
constexpr int kDeadlineMs = 60'000;

// Runs the binary and returns the seconds until its log reports the game scene, or -1 when it ends,
// or the deadline passes, without that line.
double TimeToGamePlay(const std::filesystem::path& dataDir) {
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  auto start = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipefd[1], STDERR_FILENO);
    close(pipefd[0]);
    close(pipefd[1]);
    execl(INKBIKE_BINARY, INKBIKE_BINARY, "--headless", "--frames", "300", "--content", INKBIKE_CONTENT_DIR,
          "--data-dir", dataDir.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(pipefd[1]);
  const std::string wanted = "Scene \"GamePlay\" activated";
  const auto until = start + std::chrono::milliseconds(kDeadlineMs);
  double seconds = -1;
  std::string text;
  char buffer[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    pollfd p{pipefd[0], POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    ssize_t n = read(pipefd[0], buffer, sizeof buffer);
    if (n <= 0) break;
    // Only the last unfinished line is kept: the log is long, the wanted line short.
    text.append(buffer, static_cast<size_t>(n));
    if (text.find(wanted) != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      break;
    }
    if (size_t cut = text.rfind('\n'); cut != std::string::npos) text.erase(0, cut + 1);
  }
  kill(pid, SIGKILL);
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return seconds;
}

void BM_StartupHeadless(benchmark::State& state) {
  auto base = std::filesystem::temp_directory_path() / ("bench_startup_" + std::to_string(getpid()));
  int run = 0;
  for (auto _ : state) {
    auto dir = base / std::to_string(run++);
    std::filesystem::remove_all(dir);
    double s = TimeToGamePlay(dir);
    if (s < 0) {
      state.SkipWithError("the binary did not activate \"GamePlay\" in its 300 frames, or within 60 s");
      break;
    }
    state.SetIterationTime(s);
  }
  std::filesystem::remove_all(base);
}
BENCHMARK(BM_StartupHeadless)->UseManualTime()->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);

}  // namespace
