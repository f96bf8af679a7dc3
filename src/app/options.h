#pragma once
// The command line of the binary.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
  bool headless = false;
  bool help = false;
  bool offline = false;
  bool mute = false;
  int frames = -1;           // -1: until the window is closed (desktop) or 600 (headless; 3600 with --until-end)
  std::string scene = "Loading";
  std::string dataDir;
  std::string contentDir;
  std::string inputFile;
  std::string screenshotFile;
  long screenshotFrame = -1;  // -1: the last frame (the desktop without a frame limit: the first)
  std::string reportFile;
  std::string sdkFile;
  int level = 0;              // one-based level to start at; 0: the stored one
  bool untilEnd = false;      // stop once the level's outcome is decided
};

// Parses argv; on a bad option, an empty value or a missing file returns nullopt and sets `error` to
// one line. A value follows its option as the next word or after '=' ("--frames=5").
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);
// Once the content is known: false, with one line naming the range, when --level asks for a level
// beyond the `shippedLevels` the content holds.
bool CheckLevelIsShipped(const CommandLine& cl, int shippedLevels, std::string& error);
std::string UsageText();

}  // namespace app
