/*
 * Counts each message, prints it to standard error if its level reaches the console minimum, then
 * passes it to the sinks under one mutex. The counts and the console level are atomics and need no
 * lock. LogCapture is a sink bound to its own lifetime: it registers in the constructor,
 * unregisters in the destructor, and guards its entries with a second mutex.
 */
#include "platform/runtime/log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, std::function<void(const LogEntry&)>>> sinks;
  int nextId = 1;
  std::atomic<int> counts[3] = {0, 0, 0};
  // -1 means undecided; the first ConsoleLevel call replaces it unless SetConsoleLogLevel came
  // earlier.
  std::atomic<int> consoleLevel{-1};
};
LogState& State() {
  static LogState s;
  return s;
}
int ConsoleLevel() {
  auto& s = State();
  int lvl = s.consoleLevel.load();
  if (lvl < 0) {
    lvl = 0;
    if (const char* env = std::getenv("INKBIKE_LOG")) {
      std::string v = ToLower(env);
      if (v == "warning") lvl = 1;
      if (v == "error") lvl = 2;
      // 3 is above Error, so nothing is printed, though counts and sinks still work.
      if (v == "none") lvl = 3;
    }
    s.consoleLevel = lvl;
  }
  return lvl;
}
}  // namespace

void Log(LogLevel level, const std::string& message) {
  auto& s = State();
  s.counts[static_cast<int>(level)]++;
  static const char* names[] = {"info", "warning", "error"};
  if (static_cast<int>(level) >= ConsoleLevel()) {
    std::fprintf(stderr, "[%s] %s\n", names[static_cast<int>(level)], message.c_str());
  }
  std::lock_guard lock(s.mutex);
  LogEntry e{level, message};
  // The mutex is not recursive and AddLogSink and RemoveLogSink take it too, so a sink must not
  // call them.
  for (auto& [id, sink] : s.sinks) sink(e);
}

int LoggedCount(LogLevel level) { return State().counts[static_cast<int>(level)].load(); }
void SetConsoleLogLevel(LogLevel level) { State().consoleLevel = static_cast<int>(level); }

int AddLogSink(std::function<void(const LogEntry&)> sink) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void RemoveLogSink(int id) {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}

LogCapture::LogCapture() {
  id_ = AddLogSink([this](const LogEntry& e) {
    std::lock_guard l(mutex_);
    entries_.push_back(e);
  });
}

// Removal waits for the mutex held during delivery, so no thread is still inside the lambda using
// `this` when the members are destroyed.
LogCapture::~LogCapture() { RemoveLogSink(id_); }

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard l(mutex_);
  return entries_;
}

int LogCapture::Count(LogLevel level, const std::string& part) const {
  std::lock_guard l(mutex_);
  int n = 0;
  for (auto& e : entries_)
    if (e.level == level && (part.empty() || e.message.find(part) != std::string::npos)) n++;
  return n;
}

bool LogCapture::Contains(const std::string& part) const {
  std::lock_guard l(mutex_);
  for (auto& e : entries_)
    if (e.message.find(part) != std::string::npos) return true;
  return false;
}

void LogCapture::Clear() {
  std::lock_guard l(mutex_);
  entries_.clear();
}

}  // namespace engine
