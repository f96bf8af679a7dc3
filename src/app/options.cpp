#include "app/options.h"

#include <filesystem>

#include "platform/runtime/text.h"

namespace app {

namespace fs = std::filesystem;

std::string UsageText() {
  return "usage: inkbike [options]\n"
         "  --headless             no window, no audio device, virtual clock of 1/60 s per frame\n"
         "  --frames N             stop after N frames (headless default: 600)\n"
         "  --scene NAME           first scene (default: Loading)\n"
         "  --data-dir DIR         saves, stores and logs\n"
         "  --content DIR          content folder\n"
         "  --input FILE           headless pointer script (JSON)\n"
         "  --screenshot FILE      write a PNG of a frame\n"
         "  --screenshot-frame K   frame to capture (default: the last)\n"
         "  --report FILE          JSON summary of the run\n"
         "  --level N              start at level N (1 or more)\n"
         "  --until-end            stop once the level is won or lost (headless default limit: 60 s)\n"
         "  --sdk FILE             script of the SDK stand-ins\n"
         "  --offline              report no network\n"
         "  --mute                 no sound on the desktop\n"
         "  --help                 this text\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); i++) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto existingFile = [&](std::string& out) {
      if (!value(out)) return false;
      std::error_code ec;
      if (!fs::is_regular_file(out, ec)) {
        error = "option " + a + ": no such file: " + out;
        return false;
      }
      return true;
    };
    std::string v;
    if (a == "--headless") cl.headless = true;
    else if (a == "--help" || a == "-h") cl.help = true;
    else if (a == "--offline") cl.offline = true;
    else if (a == "--mute") cl.mute = true;
    else if (a == "--until-end") cl.untilEnd = true;
    else if (a == "--level") {
      if (!value(v)) return std::nullopt;
      auto n = engine::ParseInt(v);
      if (!n || *n < 1) {
        error = "option --level needs a level number of at least 1, got \"" + v + "\"";
        return std::nullopt;
      }
      cl.level = *n;
    }
    else if (a == "--frames" || a == "--screenshot-frame") {
      if (!value(v)) return std::nullopt;
      auto n = engine::ParseInt(v);
      if (!n || *n < 0) {
        error = "option " + a + " needs a whole number of at least 0, got \"" + v + "\"";
        return std::nullopt;
      }
      if (a == "--frames") cl.frames = *n;
      else cl.screenshotFrame = *n;
    } else if (a == "--scene") {
      if (!value(cl.scene)) return std::nullopt;
      if (cl.scene.empty() || cl.scene.find_first_of("/\\.") != std::string::npos) {
        error = "option --scene takes a scene name, got \"" + cl.scene + "\"";
        return std::nullopt;
      }
    } else if (a == "--data-dir") {
      if (!value(cl.dataDir)) return std::nullopt;
    } else if (a == "--content") {
      if (!value(cl.contentDir)) return std::nullopt;
      std::error_code ec;
      if (!fs::is_directory(cl.contentDir, ec)) {
        error = "option --content: no such folder: " + cl.contentDir;
        return std::nullopt;
      }
    } else if (a == "--input") {
      if (!existingFile(cl.inputFile)) return std::nullopt;
    } else if (a == "--sdk") {
      if (!existingFile(cl.sdkFile)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(cl.screenshotFile)) return std::nullopt;
    } else if (a == "--report") {
      if (!value(cl.reportFile)) return std::nullopt;
    } else {
      error = "unknown option: " + a + " (see --help)";
      return std::nullopt;
    }
  }
  return cl;
}

}  // namespace app
