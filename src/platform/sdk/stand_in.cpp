#include "platform/sdk/stand_in.h"

#include <cmath>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/device/device_module.h"
#include "platform/render/renderer.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text.h"
#include "platform/runtime/time.h"
#include "platform/sdk/sdk_script.h"

namespace engine::sdk {
namespace {

class Timers : public Module {
 public:
  struct Entry {
    int id;
    double seconds;
    // Unset for an entry added off the main thread; the first AfterUpdate that sees it starts the
    // delay.
    std::optional<double> due;
    std::function<void()> fn;
  };
  std::mutex mutex;
  std::vector<Entry> entries;
  int nextId = 1;

  // Before the answer queue (50), so that an answer a timer posts is delivered as its mode says.
  void AfterUpdate() override {
    double now = Time::realtimeDouble();
    // Due functions are collected under the lock and run after it is released, so they can call
    // RunAfter or CancelRun without deadlock. A timer added by one of them waits for a later
    // frame, even with zero delay, and cancelling one already collected has no effect.
    std::vector<std::function<void()>> run;
    {
      std::lock_guard lock(mutex);
      for (auto it = entries.begin(); it != entries.end();) {
        if (!it->due) it->due = now + it->seconds;
        if (*it->due <= now) {
          run.push_back(std::move(it->fn));
          it = entries.erase(it);
        } else {
          ++it;
        }
      }
    }
    for (auto& f : run)
      if (f) f();
  }
  void OnReset() override {
    std::lock_guard lock(mutex);
    // The id counter goes on, so an id kept from before the reset cannot cancel a newer timer.
    entries.clear();
  }
};

Timers& T() {
  static Timers* t = [] {
    auto* m = new Timers();
    Runtime::Get().AddModule(m, 40);
    return m;
  }();
  return *t;
}
const bool kTimersRegistered = (T(), true);

bool ReadFlagList(const Json& v, std::vector<bool>& out) {
  if (v.is_boolean()) {
    out = {v.get<bool>()};
    return true;
  }
  if (!v.is_array() || v.empty()) return false;
  std::vector<bool> list;
  for (const Json& e : v) {
    if (!e.is_boolean()) return false;
    list.push_back(e.get<bool>());
  }
  // Assigned only once every element has passed, so a list with one bad entry leaves the caller's
  // value as it was.
  out = std::move(list);
  return true;
}

bool ReadSeconds(const Json& v, double& out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  // A day is more than any ad waits; beyond it a script is wrong rather than patient.
  if (!std::isfinite(d) || d < 0 || d > 86400) return false;
  out = d;
  return true;
}

}  // namespace

bool FormatScript::Fills(int loadIndex) const {
  if (fill.empty()) return true;
  size_t i = loadIndex < 0 ? 0 : static_cast<size_t>(loadIndex);
  // The last flag repeats for later loads: with {false, true}, load 0 fails and loads 1, 2 and
  // onward fill.
  return fill[std::min(i, fill.size() - 1)];
}

// Starts from a copy of the defaults and overrides key by key, so a bad value costs only its own
// key and adds one line to `problems`, which may be null. A null `j` counts as absent and is not
// reported.
FormatScript ParseFormatScript(const Json& j, const FormatScript& defaults, std::vector<std::string>* problems) {
  FormatScript f = defaults;
  if (!j.is_object()) {
    if (!j.is_null() && problems) problems->push_back("expected an object");
    return f;
  }
  auto bad = [&](const char* key, const char* want) {
    if (problems) problems->push_back(Str("\"", key, "\" should be ", want));
  };
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const Json& v = it.value();
    if (key == "fill") {
      if (!ReadFlagList(v, f.fill)) bad("fill", "a flag or a non-empty list of flags");
    } else if (key == "latency") {
      if (!ReadSeconds(v, f.latency)) bad("latency", "seconds from 0 to 86400");
    } else if (key == "closeAfter") {
      if (!ReadSeconds(v, f.closeAfter)) bad("closeAfter", "seconds from 0 to 86400");
    } else if (key == "network") {
      if (v.is_string() && !v.get<std::string>().empty()) f.network = v.get<std::string>();
      else bad("network", "a non-empty text");
    } else if (key == "showError") {
      if (v.is_string()) f.showError = v.get<std::string>();
      else bad("showError", "a text");
    } else if (key == "revenue") {
      if (v.is_null()) {
        f.hasRevenue = false;
      } else if (v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= 0) {
        f.hasRevenue = true;
        f.revenue = v.get<double>();
      } else {
        bad("revenue", "a number of dollars, 0 or more, or null");
      }
    } else if (key == "reward") {
      // A value that is not text becomes empty here, matches neither choice and is reported like
      // an unknown word.
      std::string s = v.is_string() ? v.get<std::string>() : "";
      if (s == "beforeClose" || s == "afterClose") f.rewardAfterClose = s == "afterClose";
      else bad("reward", "\"beforeClose\" or \"afterClose\"");
    }
    // Other keys ("callbacks", and what a newer script may add) belong to others.
  }
  return f;
}

bool Interactive() {
  const Json& p = SdkScript::Service("presentation");
  auto it = p.find("interactive");
  // An explicit flag in the script wins; otherwise the answer depends on whether the renderer has
  // a window.
  if (it != p.end() && it->is_boolean()) return it->get<bool>();
  return Renderer::Get().isWindow();
}

int RunAfter(double seconds, std::function<void()> fn) {
  Timers& t = T();
  bool main = detail::DeviceModule::Get().OnMainThread();
  std::optional<double> due;
  // On the main thread the delay counts from the call: 2 s asked at 10.0 is due at 12.0. From
  // another thread, if the next step sees the entry at 10.3, it is due at 12.3.
  if (main) due = Time::realtimeDouble() + std::max(0.0, seconds);
  std::lock_guard lock(t.mutex);
  int id = t.nextId++;
  t.entries.push_back({id, std::max(0.0, seconds), due, std::move(fn)});
  return id;
}

void CancelRun(int id) {
  Timers& t = T();
  std::lock_guard lock(t.mutex);
  std::erase_if(t.entries, [id](const Timers::Entry& e) { return e.id == id; });
}

bool OnMainThread() { return detail::DeviceModule::Get().OnMainThread(); }

void RunOnMain(std::function<void()> fn) {
  // On the main thread `fn` has finished when this returns; from elsewhere it runs in a later
  // timer step, and a reset before that drops it.
  if (OnMainThread()) fn();
  else RunAfter(0, std::move(fn));
}

void PostAnswer(std::string_view service, std::function<void()> fn) { SdkCallbacks::Post(std::move(fn), service); }

}  // namespace engine::sdk
