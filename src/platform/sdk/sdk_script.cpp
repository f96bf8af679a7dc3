#include "platform/sdk/sdk_script.h"

#include <mutex>
#include <optional>
#include <vector>

#include "platform/runtime/app_options.h"
#include "platform/runtime/content.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"

namespace engine::sdk {
namespace {

struct ScriptState {
  std::optional<Json> script;
  bool overridden = false;
};
ScriptState& S() {
  static ScriptState s;
  return s;
}

const Json& Loaded() {
  ScriptState& s = S();
  if (!s.script) {
    std::filesystem::path file = Options().sdkFile;
    if (file.empty()) file = Resources::ContentRoot() / "Configuration" / "sdk.json";
    Json j = Json::object();
    if (auto text = Resources::ReadFile(file)) {
      j = Json::parse(*text, nullptr, false);
      if (j.is_discarded() || !j.is_object()) {
        LogError("SDK script \"" + file.string() + "\" is not a JSON object; the stand-ins use their defaults");
        j = Json::object();
      }
    }
    s.script = std::move(j);
  }
  return *s.script;
}

// Delivers answers in the frame after they were posted, from the frame's module step.
class CallbackQueue : public Module {
 public:
  std::mutex mutex;
  std::vector<std::function<void()>> ready, held;
  void AfterUpdate() override {
    std::vector<std::function<void()>> run;
    {
      std::lock_guard<std::mutex> lock(mutex);
      run.swap(ready);
    }
    for (auto& cb : run) cb();
  }
  void OnReset() override {
    std::lock_guard<std::mutex> lock(mutex);
    ready.clear();
    held.clear();
  }
};
CallbackQueue& Queue() {
  static CallbackQueue* q = [] {
    auto* m = new CallbackQueue();
    Runtime::Get().AddModule(m, 50);
    return m;
  }();
  return *q;
}

// Registered at start-up: adding a module while the frame walks the module list is not safe.
const bool kQueueRegistered = (Queue(), true);

}  // namespace

const Json& SdkScript::Service(const std::string& name) {
  static const Json empty = Json::object();
  const Json& all = Loaded();
  auto it = all.find(name);
  return it != all.end() && it->is_object() ? *it : empty;
}

void SdkScript::Set(const Json& script) {
  S().script = script.is_object() ? script : Json::object();
  S().overridden = true;
}

void SdkScript::Reload() {
  S().script.reset();
  S().overridden = false;
}

void SdkCallbacks::Post(std::function<void()> callback) {
  const Json& all = Loaded();
  bool manual = all.value("callbacks", std::string("main")) == "manual";
  auto& q = Queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  (manual ? q.held : q.ready).push_back(std::move(callback));
}

int SdkCallbacks::ReleaseManual() {
  auto& q = Queue();
  std::vector<std::function<void()>> run;
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    run.swap(q.held);
  }
  for (auto& cb : run) cb();
  return static_cast<int>(run.size());
}

int SdkCallbacks::Pending() {
  auto& q = Queue();
  std::lock_guard<std::mutex> lock(q.mutex);
  return static_cast<int>(q.ready.size() + q.held.size());
}

}  // namespace engine::sdk
