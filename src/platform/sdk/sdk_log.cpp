#include "platform/sdk/sdk_log.h"

#include <ctime>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/runtime/log.h"
#include "platform/store/data_folder.h"

namespace engine::sdk::detail {

std::string UtcTimestamp(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  int rest = static_cast<int>(ms % 1000);
  // Division truncates toward zero, so a time before 1970 can leave a negative remainder; -1 ms
  // becomes second -1 with rest 999, printed as 1969-12-31T23:59:59.999Z.
  if (rest < 0) {
    rest += 1000;
    --secs;
  }
  std::tm tm{};
  gmtime_r(&secs, &tm);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, rest);
  return buf;
}

void AppendJsonLine(const std::string& fileName, const Json& fields) {
  static std::mutex mutex;
  static std::set<std::string> failed;
  Json line = Json::object();
  line["time"] = UtcTimestamp(std::chrono::system_clock::now());
  for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  // Names and values come from game code and scripts: bytes that are not UTF-8 are replaced
  // rather than failing the report.
  std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::lock_guard lock(mutex);
  std::string error;
  bool ok = EnsureDataFolder(&error);
  if (ok) {
    std::ofstream out(DataFolder() / fileName, std::ios::binary | std::ios::app);
    out << text << '\n';
    // Closing flushes the buffer, so a write error reaches the stream state before it is tested.
    out.close();
    ok = static_cast<bool>(out);
    if (!ok) error = "cannot append to it";
  }
  // The insert succeeds only on a file name's first failure, which limits the log to one warning
  // each.
  if (!ok && failed.insert(fileName).second)
    LogWarning("SDK stand-in: " + fileName + " in the data folder is not written (" + error + ")");
}

}  // namespace engine::sdk::detail
