#pragma once
// Logging with levels. Messages go to standard error and to every installed sink; tests install a
// LogCapture to read what was logged.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/runtime/text.h"

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
  LogLevel level;
  std::string message;
};

void Log(LogLevel level, const std::string& message);
inline void LogInfo(const std::string& m) { Log(LogLevel::Info, m); }
inline void LogWarning(const std::string& m) { Log(LogLevel::Warning, m); }
inline void LogError(const std::string& m) { Log(LogLevel::Error, m); }

// Counts since start, for the run report.
int LoggedCount(LogLevel level);
// Minimum level written to standard error (sinks see everything). Default Info; INKBIKE_LOG=warning
// or error raises it.
void SetConsoleLogLevel(LogLevel level);

// Calls `sink` with every message logged from now on, on the thread that logs it, under the log's
// lock (keep it short and log nothing from it). Returns an id for RemoveLogSink.
int AddLogSink(std::function<void(const LogEntry&)> sink);
void RemoveLogSink(int id);

// Collects every message logged while it lives (all threads).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> Entries() const;
  // Number of entries of this level whose message contains `part` (empty: all of the level).
  int Count(LogLevel level, const std::string& part = "") const;
  bool Contains(const std::string& part) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
  int id_;
};

}  // namespace engine
