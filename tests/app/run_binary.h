#pragma once
// Runs a program as a user would: arguments, a changed environment, signals, an exit status, and
// what it printed. Standard output and error go to files, so a chatty child never blocks.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/wait.h"

namespace apptest {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "inkbike-app-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

struct Result {
  int status = -1;  // exit status; -1 when it did not exit by itself (signal, time-out)
  int signal = 0;   // the signal that ended it, if any
  bool timedOut = false;
  std::string out, err;
};

// Environment changes: a value sets the variable, nullopt removes it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

class Child {
 public:
  Child(const std::string& program, const std::vector<std::string>& args, const EnvChanges& env = {})
      : files_() {
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) {
      std::string kv = *e;
      std::string key = kv.substr(0, kv.find('='));
      if (!env.count(key)) envStrings.push_back(kv);
    }
    for (const auto& [k, v] : env)
      if (v) envStrings.push_back(k + "=" + *v);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string out = (files_.path() / "out").string(), err = (files_.path() / "err").string();
    pid_ = fork();
    if (pid_ == 0) {
      int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int in = ::open("/dev/null", O_RDONLY);
      dup2(o, 1);
      dup2(e, 2);
      dup2(in, 0);
      execve(program.c_str(), argv.data(), envp.data());
      _exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  void Signal(int sig) { kill(pid_, sig); }
  bool Running() {
    if (reaped_) return false;
    int raw = 0;
    pid_t r = waitpid(pid_, &raw, WNOHANG);
    if (r == pid_) Reap(raw);
    return !reaped_;
  }
  // Waits for the end; kills the child after `timeoutSeconds`.
  Result Wait(double timeoutSeconds = 120) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (Running()) {
      if (std::chrono::steady_clock::now() > until) {
        kill(pid_, SIGKILL);
        int raw = 0;
        waitpid(pid_, &raw, 0);
        Reap(raw);
        result_.timedOut = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    result_.out = ReadText(files_.path() / "out");
    result_.err = ReadText(files_.path() / "err");
    // Said where every failure message shows it: what the test waited for and never saw.
    if (result_.timedOut) result_.err += "\n[test] killed: it did not end within " + std::to_string(timeoutSeconds) + " s\n";
    return result_;
  }
  std::string ErrSoFar() const { return ReadText(files_.path() / "err"); }
  fs::path outFile() const { return files_.path() / "out"; }

 private:
  void Reap(int raw) {
    reaped_ = true;
    if (WIFEXITED(raw)) result_.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) result_.signal = WTERMSIG(raw);
  }
  TempDir files_;
  pid_t pid_ = -1;
  bool reaped_ = false;
  Result result_;
};

inline Result Run(const std::string& program, const std::vector<std::string>& args, const EnvChanges& env = {},
                  double timeoutSeconds = 120) {
  Child c(program, args, env);
  return c.Wait(timeoutSeconds);
}

// The shipped stand-ins' script with nobody at the screen: a desktop run answers the consent form
// and closes the ad cards as a headless one does, so it goes on to the game scene by itself.
// Written into `dir`; returns its path, for --sdk.
inline fs::path UnattendedSdkScript(const fs::path& contentDir, const fs::path& dir) {
  std::string text = ReadText(contentDir / "Configuration" / "sdk.json");
  size_t open = text.find('{');
  if (open != std::string::npos) text.insert(open + 1, "\n  \"presentation\": { \"interactive\": false },");
  fs::path file = dir / "unattended_sdk.json";
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

}  // namespace apptest
