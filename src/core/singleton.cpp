#include "core/singleton.h"

#include <vector>

#include "platform/runtime/runtime.h"

namespace core_detail {
namespace {

class ResetHooks : public engine::Module {
 public:
  std::vector<std::function<void()>> hooks;
  void OnReset() override {
    for (auto& h : hooks) h();
  }
};

ResetHooks& Hooks() {
  static ResetHooks* h = [] {
    auto* m = new ResetHooks();
    engine::Runtime::Get().AddModule(m);
    return m;
  }();
  return *h;
}

}  // namespace

void OnRuntimeReset(std::function<void()> hook) { Hooks().hooks.push_back(std::move(hook)); }

}  // namespace core_detail

namespace {
// Registered at start-up: adding a module while the frame walks the module list is not safe.
const bool kResetHooksRegistered = (core_detail::Hooks(), true);
}  // namespace
