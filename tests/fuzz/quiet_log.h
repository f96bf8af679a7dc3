#pragma once
// Fuzz targets log errors only: the warnings that most inputs cause would bury libFuzzer's own lines.
#include "platform/runtime/log.h"

namespace fuzzsupport {

// At the top of LLVMFuzzerTestOneInput; sets the level once per process.
inline void QuietLog() {
  static const bool quiet = (engine::SetConsoleLogLevel(engine::LogLevel::Error), true);
  (void)quiet;
}

}  // namespace fuzzsupport
