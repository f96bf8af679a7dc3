// Start-up of the game binary, measured from outside: from process start to the activation of the
// "GamePlay" scene, headless on the virtual clock, each run with an empty data folder (a first start).
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Runs the binary and returns the seconds until its log reports the game scene, or -1.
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
  FILE* err = fdopen(pipefd[0], "r");
  double seconds = -1;
  char line[4096];
  while (err && std::fgets(line, sizeof line, err)) {
    if (std::string(line).find("Scene \"GamePlay\" activated") != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      break;
    }
  }
  kill(pid, SIGKILL);
  if (err) std::fclose(err);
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
      state.SkipWithError("the binary never activated \"GamePlay\"");
      break;
    }
    state.SetIterationTime(s);
  }
  std::filesystem::remove_all(base);
}
BENCHMARK(BM_StartupHeadless)->UseManualTime()->Iterations(1)->Repetitions(9)->Unit(benchmark::kMillisecond);

}  // namespace
