// Headless input scripts come from files: any bytes must load or be refused cleanly, and a script
// that loads must play through its frames without crashing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/input/input.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/time.h"
#include "quiet_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::QuietLog();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Runtime::Get().Reset();
  if (!engine::Input::LoadScriptText(text)) return 0;
  // Play a bounded number of frames (scripts may name far-away frames).
  for (int i = 0; i < 64 && engine::Input::scriptEventsLeft() > 0; ++i) {
    engine::Runtime::Get().Step(1.0 / 60);
    (void)engine::Input::mousePosition();
    for (int t = 0; t < engine::Input::touchCount(); ++t) (void)engine::Input::GetTouch(t);
  }
  return 0;
}
