#pragma once
// How this run was started: filled by the binary from its command line, read by the engine layers.
#include <filesystem>
#include <string>

namespace engine {

struct AppOptions {
  bool headless = true;             // no window, no audio device, virtual clock
  bool mute = false;                // desktop without sound
  bool offline = false;             // reachability reports no network
  std::filesystem::path dataDir;    // saves, stores, analytics logs; empty: the default folder
  std::filesystem::path sdkFile;    // SDK stand-in script; empty: content/Configuration/sdk.json
  std::filesystem::path inputFile;  // headless input script
  int windowWidth = 540;
  int windowHeight = 960;
};

AppOptions& Options();

}  // namespace engine
