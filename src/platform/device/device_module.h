#pragma once
// Internal: the device layer's part in the frame. It knows the main thread, lets the device
// services promote work posted from other threads once per frame.
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/runtime/runtime.h"

namespace engine::detail {

class DeviceModule : public Module {
 public:
  static DeviceModule& Get();
  // True on the thread that runs the frames.
  bool OnMainThread() const;
  void OnFrame(std::function<void()> f);

  void InputPoll() override;

 private:
  DeviceModule();
  mutable std::mutex mutex_;
  std::thread::id main_;
  bool mainKnown_ = false;
  std::vector<std::function<void()>> frame_;
};

}  // namespace engine::detail
