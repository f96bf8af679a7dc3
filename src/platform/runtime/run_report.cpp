/*
 * Keeps one process-wide JSON object behind a mutex; setting a key again replaces its value, and a
 * snapshot is a copy that later changes don't touch.
 */
#include "platform/runtime/run_report.h"

#include <mutex>
#include <nlohmann/json.hpp>

namespace engine {

namespace {
std::mutex g_mutex;
Json& Data() {
  static Json j = Json::object();
  return j;
}
}  // namespace

void RunReport::Set(const std::string& key, Json value) {
  std::lock_guard l(g_mutex);
  Data()[key] = std::move(value);
}

Json RunReport::Snapshot() {
  std::lock_guard l(g_mutex);
  return Data();
}

void RunReport::Clear() {
  std::lock_guard l(g_mutex);
  Data() = Json::object();
}

}  // namespace engine
