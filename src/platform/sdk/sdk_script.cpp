#include "platform/sdk/sdk_script.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "platform/runtime/app_options.h"
#include "platform/runtime/content.h"
#include "platform/runtime/json_text.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/time.h"

namespace engine::sdk {
namespace {

struct ScriptState {
  std::mutex mutex;
  std::optional<Json> script;
  bool overridden = false;
  std::set<std::string> badValuesLogged;  // per script: a value of the wrong type is logged once
};
ScriptState& S() {
  static ScriptState s;
  return s;
}

const Json& LoadedLocked(ScriptState& s) {
  if (!s.script) {
    std::filesystem::path file = Options().sdkFile;
    if (file.empty()) file = Resources::ContentRoot() / "Configuration" / "sdk.json";
    Json j = Json::object();
    if (auto text = Resources::ReadFile(file)) {
      j = ParseJsonText(*text);
      if (j.is_discarded() || !j.is_object()) {
        LogError("SDK script \"" + file.string() + "\" is not a JSON object; the stand-ins use their defaults");
        j = Json::object();
      }
    }
    s.script = std::move(j);
    s.badValuesLogged.clear();
  }
  return *s.script;
}

std::optional<CallbackMode> ParseMode(const Json& j) {
  if (!j.is_string()) return std::nullopt;
  const std::string& t = j.get_ref<const std::string&>();
  if (t == "main") return CallbackMode::Main;
  if (t == "worker") return CallbackMode::Worker;
  if (t == "manual") return CallbackMode::Manual;
  return std::nullopt;
}

CallbackMode ModeLocked(ScriptState& s, std::string_view service) {
  const Json& all = LoadedLocked(s);
  auto pick = [&](const Json& owner, const std::string& where) -> std::optional<CallbackMode> {
    auto it = owner.find("callbacks");
    if (it == owner.end()) return std::nullopt;
    if (auto m = ParseMode(*it)) return m;
    if (s.badValuesLogged.insert(where).second)
      LogWarning("SDK script: \"callbacks\" of " + where + " is not \"main\", \"worker\" or \"manual\"; main is used");
    return CallbackMode::Main;
  };
  if (!service.empty()) {
    auto it = all.find(std::string(service));
    if (it != all.end() && it->is_object())
      if (auto m = pick(*it, "\"" + std::string(service) + "\"")) return *m;
  }
  return pick(all, "the script").value_or(CallbackMode::Main);
}

// The value of `key` in the object of `service` when `fits` it, else nullptr; a value there of
// another type is logged once per script.
template <class Fits>
const Json* TypedValue(const std::string& service, const std::string& key, Fits fits, const char* want) {
  ScriptState& s = S();
  std::lock_guard lock(s.mutex);
  const Json& all = LoadedLocked(s);
  auto owner = all.find(service);
  if (owner == all.end() || !owner->is_object()) return nullptr;
  auto it = owner->find(key);
  if (it == owner->end()) return nullptr;
  if (fits(*it)) return &*it;
  if (s.badValuesLogged.insert("\"" + service + "\"." + key).second)
    LogWarning("SDK script: \"" + key + "\" of \"" + service + "\" should be " + want + "; its default is used");
  return nullptr;
}

thread_local bool t_onWorker = false;

struct Posted {
  std::function<void()> callback;
  double latency = 0;
  std::optional<double> due;  // set by the first module step that sees it (the main thread's clock)
};

// Every answer not yet delivered, under one lock, and the one worker thread.
class Callbacks {
 public:
  std::mutex mutex;
  std::condition_variable workCv, idleCv;
  std::vector<Posted> main, worker;  // not yet due, in posting order
  std::vector<std::function<void()>> held;
  std::deque<std::function<void()>> handed;  // due, for the worker
  int running = 0;                           // answers the worker is running now
  bool stop = false;
  std::optional<bool> deterministic;
  std::thread thread;

  void Post(std::function<void()> cb, CallbackMode mode, double latency) {
    std::lock_guard lock(mutex);
    if (mode == CallbackMode::Manual) held.push_back(std::move(cb));
    else (mode == CallbackMode::Worker ? worker : main).push_back(Posted{std::move(cb), latency, std::nullopt});
  }

  // Main thread: the posts of `list` whose latency is over, in posting order.
  static std::vector<std::function<void()>> TakeDue(std::vector<Posted>& list, double now) {
    std::vector<std::function<void()>> due;
    std::vector<Posted> rest;
    for (Posted& p : list) {
      if (!p.due) p.due = now + (p.latency > 0 ? p.latency : 0);
      if (*p.due <= now) due.push_back(std::move(p.callback));
      else rest.push_back(std::move(p));
    }
    list.swap(rest);
    return due;
  }

  // Start of a frame: hand due worker answers over; headless, wait until they have run.
  void HandToWorker() {
    std::unique_lock lock(mutex);
    auto due = TakeDue(worker, Time::realtimeDouble());
    if (!due.empty()) {
      if (!thread.joinable() && !stop) StartWorkerLocked();
      for (auto& cb : due) handed.push_back(std::move(cb));
      workCv.notify_one();
    }
    if (deterministic.value_or(Options().headless))
      idleCv.wait(lock, [&] { return stop || (handed.empty() && running == 0); });
  }

  void RunMainDue() {
    std::vector<std::function<void()>> run;
    {
      std::lock_guard lock(mutex);
      run = TakeDue(main, Time::realtimeDouble());
    }
    for (auto& cb : run) cb();
  }

  // A runtime reset: nothing posted before it is delivered after it.
  void Reset() {
    std::unique_lock lock(mutex);
    handed.clear();
    // The answer being run may post more; those go too.
    idleCv.wait(lock, [&] { return running == 0; });
    main.clear();
    worker.clear();
    held.clear();
    handed.clear();
  }

  void Shutdown() {
    {
      std::lock_guard lock(mutex);
      stop = true;
      handed.clear();
    }
    workCv.notify_all();
    idleCv.notify_all();
    if (thread.joinable()) thread.join();
  }

  int Pending() {
    std::lock_guard lock(mutex);
    return static_cast<int>(main.size() + worker.size() + held.size() + handed.size()) + running;
  }

 private:
  void StartWorkerLocked() {
    thread = std::thread([this] { WorkerLoop(); });
    // Registered now, after every static of the program was built, so the worker is joined before
    // any of them is torn down.
    std::atexit([] { Instance().Shutdown(); });
  }

  void WorkerLoop() {
    t_onWorker = true;
    std::unique_lock lock(mutex);
    for (;;) {
      workCv.wait(lock, [&] { return stop || !handed.empty(); });
      if (stop) return;
      std::function<void()> cb = std::move(handed.front());
      handed.pop_front();
      ++running;
      lock.unlock();
      try {
        cb();
      } catch (const std::exception& e) {
        LogError(std::string("SDK worker: an answer failed: ") + e.what());
      } catch (...) {
        LogError("SDK worker: an answer failed");
      }
      cb = nullptr;  // its captures go before the worker reports itself idle
      lock.lock();
      --running;
      if (handed.empty() && running == 0) idleCv.notify_all();
    }
  }

 public:
  static Callbacks& Instance() {
    static Callbacks* c = new Callbacks();  // lives for the process; the modules point at it
    return *c;
  }
};

// Runs first in a frame's input step and first at a reset, so a reset waits for the worker before
// any other layer clears the state an answer may hand over to.
class WorkerStep : public Module {
 public:
  void InputPoll() override { Callbacks::Instance().HandToWorker(); }
  void OnReset() override { Callbacks::Instance().Reset(); }
};

// Main-thread answers, after the frame's sequences.
class MainStep : public Module {
 public:
  void AfterUpdate() override { Callbacks::Instance().RunMainDue(); }
};

// Registered at start-up: adding a module while the frame walks the module list is not safe.
// Held here for the process: the runtime's list of modules does not own them.
WorkerStep* const kWorkerStep = [] {
  auto* m = new WorkerStep();
  Runtime::Get().AddModule(m, -1000);
  return m;
}();
MainStep* const kMainStep = [] {
  auto* m = new MainStep();
  Runtime::Get().AddModule(m, 50);
  return m;
}();

}  // namespace

const char* CallbackModeName(CallbackMode mode) {
  switch (mode) {
    case CallbackMode::Worker: return "worker";
    case CallbackMode::Manual: return "manual";
    default: return "main";
  }
}

const Json& SdkScript::Service(const std::string& name) {
  static const Json empty = Json::object();
  ScriptState& s = S();
  std::lock_guard lock(s.mutex);
  const Json& all = LoadedLocked(s);
  auto it = all.find(name);
  return it != all.end() && it->is_object() ? *it : empty;
}

std::string SdkScript::Text(const std::string& service, const std::string& key, const std::string& fallback) {
  const Json* v = TypedValue(service, key, [](const Json& j) { return j.is_string(); }, "a text");
  return v ? v->get<std::string>() : fallback;
}

bool SdkScript::Flag(const std::string& service, const std::string& key, bool fallback) {
  const Json* v = TypedValue(service, key, [](const Json& j) { return j.is_boolean(); }, "true or false");
  return v ? v->get<bool>() : fallback;
}

void SdkScript::Set(const Json& script) {
  ScriptState& s = S();
  std::lock_guard lock(s.mutex);
  s.script = script.is_object() ? script : Json::object();
  s.overridden = true;
  s.badValuesLogged.clear();
}

void SdkScript::Reload() {
  ScriptState& s = S();
  std::lock_guard lock(s.mutex);
  s.script.reset();
  s.overridden = false;
}

CallbackMode SdkCallbacks::Mode(std::string_view service) {
  ScriptState& s = S();
  std::lock_guard lock(s.mutex);
  return ModeLocked(s, service);
}

void SdkCallbacks::Post(std::function<void()> callback, std::string_view service, double latencySeconds) {
  if (!callback) return;
  CallbackMode mode = Mode(service);
  Callbacks::Instance().Post(std::move(callback), mode, latencySeconds);
}

int SdkCallbacks::ReleaseManual() {
  Callbacks& c = Callbacks::Instance();
  std::vector<std::function<void()>> run;
  {
    std::lock_guard lock(c.mutex);
    run.swap(c.held);
  }
  for (auto& cb : run) cb();
  return static_cast<int>(run.size());
}

int SdkCallbacks::Pending() { return Callbacks::Instance().Pending(); }

bool SdkCallbacks::OnWorkerThread() { return t_onWorker; }

void SdkCallbacks::SetDeterministic(bool on) {
  Callbacks& c = Callbacks::Instance();
  std::lock_guard lock(c.mutex);
  c.deterministic = on;
}

void SdkCallbacks::ClearDeterministic() {
  Callbacks& c = Callbacks::Instance();
  std::lock_guard lock(c.mutex);
  c.deterministic.reset();
}

}  // namespace engine::sdk
