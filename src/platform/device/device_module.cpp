#include "platform/device/device_module.h"

namespace engine::detail {

DeviceModule& DeviceModule::Get() {
  static DeviceModule* m = new DeviceModule();  // lives for the process, like the runtime
  return *m;
}

// Static initialisation runs on the main thread before main(), so the module knows that thread from
// the start (a toast shown before the first frame still counts as shown from the main thread).
DeviceModule::DeviceModule() : main_(std::this_thread::get_id()), mainKnown_(true) {
  Runtime::Get().AddModule(this, 50);
}

namespace {
const bool g_registered = (DeviceModule::Get(), true);
}

bool DeviceModule::OnMainThread() const {
  std::lock_guard lock(mutex_);
  return mainKnown_ && std::this_thread::get_id() == main_;
}

void DeviceModule::OnFrame(std::function<void()> f) {
  std::lock_guard lock(mutex_);
  frame_.push_back(std::move(f));
}

void DeviceModule::InputPoll() {
  std::vector<std::function<void()>> frame;
  {
    std::lock_guard lock(mutex_);
    main_ = std::this_thread::get_id();
    mainKnown_ = true;
    frame = frame_;
  }
  for (auto& f : frame) f();
}

}  // namespace engine::detail
