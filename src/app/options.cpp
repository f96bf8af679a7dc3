/*
 * Turns the program's arguments into a CommandLine by way of one static table, which also produces
 * the usage text. ParseCommandLine finds the row for a word, obtains its value and runs the row's
 * apply, which checks the value and stores it through a pointer to member. The first problem ends
 * the parse: apply gives the bare reason and ParseCommandLine puts the option's name before it.
 * The upper bound of --level is left to CheckLevelIsShipped, which main calls once the content
 * root is set.
 */
#include "app/options.h"

#include <filesystem>
#include <functional>

#include "platform/runtime/text.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// One option: its name, the value's name in the usage text (none for a switch), its help line, and
// what it does with the value (a switch gets an empty one). `apply` returns false with the reason.
struct OptionSpec {
  const char* name;
  // Also steers the parser: with null a value is refused, otherwise one is required.
  const char* valueName;
  const char* help;
  std::function<bool(CommandLine&, const std::string&, std::string&)> apply;
};

using Apply = std::function<bool(CommandLine&, const std::string&, std::string&)>;

// Can only turn a field on; "--mute=false" is refused by the parser before apply runs.
Apply Switch(bool CommandLine::*field) {
  return [field](CommandLine& cl, const std::string&, std::string&) {
    cl.*field = true;
    return true;
  };
}

// Int is deduced from both the field and `least`, so their types must agree: --screenshot-frame
// passes 1L for its long field, and a plain 1 would not compile.
template <class Int>
Apply Count(Int CommandLine::*field, Int least, const char* what = "a whole number") {
  return [field, least, what](CommandLine& cl, const std::string& v, std::string& error) {
    auto n = engine::ParseInt(v);
    // The lower bounds keep typed values apart from those main reads as "not given", such as
    // frames below 0 or a level of 0. "--frames -1" ends as: option --frames: needs a whole number
    // of at least 0, got "-1".
    if (!n || *n < least) {
      error = engine::Str("needs ", what, " of at least ", least, ", got \"", v, "\"");
      return false;
    }
    cl.*field = *n;
    return true;
  };
}

Apply Text(std::string CommandLine::*field, std::function<bool(const std::string&, std::string&)> check = {}) {
  return [field, check](CommandLine& cl, const std::string& v, std::string& error) {
    // An empty `check` tests false and accepts any text. The field is written only after the check
    // passes.
    if (check && !check(v, error)) return false;
    cl.*field = v;
    return true;
  };
}

Apply ExistingFile(std::string CommandLine::*field) {
  return Text(field, [](const std::string& v, std::string& error) {
    std::error_code ec;
    // The error_code overload makes a path that cannot be examined count as missing instead of
    // throwing. A folder is refused too.
    if (fs::is_regular_file(v, ec)) return true;
    error = "no such file: " + v;
    return false;
  });
}

bool PngName(const std::string& v, std::string& error) {
  // The size test asks for something before the extension: ".png" alone has 4 characters and
  // fails, while "a.PNG" passes through the lower-casing.
  if (v.size() > 4 && engine::EndsWith(engine::ToLower(v), ".png")) return true;
  error = "needs a file name ending in .png, got \"" + v + "\"";
  return false;
}

const std::vector<OptionSpec>& Options() {
  // Built on the first call and never changed, so the row pointers Find returns stay valid. The
  // order of the rows is the order of the usage text.
  static const std::vector<OptionSpec> specs = {
      {"--headless", nullptr, "no window, no audio device, virtual clock of 1/60 s per frame",
       Switch(&CommandLine::headless)},
      {"--frames", "N", "stop after N frames (headless default: 600; desktop: until closed)",
       Count(&CommandLine::frames, 0)},
      {"--scene", "NAME", "first scene, content/Scenes/NAME.json (default: Loading)",
       Text(&CommandLine::scene,
            [](const std::string& v, std::string& error) {
              // The name becomes part of a path under Scenes, with ".json" added by main.
              // "Loading" passes; "Loading.json" and "../x" do not.
              if (v.find_first_of("/\\.") == std::string::npos) return true;
              error = "takes a scene name, got \"" + v + "\"";
              return false;
            })},
      {"--data-dir", "DIR", "saves and stores (default: $XDG_DATA_HOME/inkbike)", Text(&CommandLine::dataDir)},
      {"--content", "DIR", "content folder (default: found beside the program)",
       Text(&CommandLine::contentDir,
            [](const std::string& v, std::string& error) {
              std::error_code ec;
              if (fs::is_directory(v, ec)) return true;
              error = "no such folder: " + v;
              return false;
            })},
      {"--input", "FILE", "input script: events by frame (JSON, see the README)", ExistingFile(&CommandLine::inputFile)},
      {"--screenshot", "FILE.png", "write a PNG of a frame", Text(&CommandLine::screenshotFile, PngName)},
      {"--screenshot-frame", "K", "frame to capture, from 1 (default: the last; desktop without --frames: 1)",
       Count(&CommandLine::screenshotFrame, 1L)},
      {"--report", "FILE", "JSON summary of the run, written when it ends", Text(&CommandLine::reportFile)},
      {"--level", "N", "start at level N (from 1 to the last shipped level)", Count(&CommandLine::level, 1, "a level number")},
      {"--until-end", nullptr, "stop once the level is won or lost (headless default limit: 60 s)",
       Switch(&CommandLine::untilEnd)},
      {"--sdk", "FILE", "script of the SDK stand-ins", ExistingFile(&CommandLine::sdkFile)},
      {"--offline", nullptr, "report no network", Switch(&CommandLine::offline)},
      {"--mute", nullptr, "no sound on the desktop", Switch(&CommandLine::mute)},
      {"--help", nullptr, "this text", Switch(&CommandLine::help)},
  };
  return specs;
}

const OptionSpec* Find(const std::string& name) {
  // The one alias; other names must match a row in full, as abbreviations are not looked up.
  const std::string n = name == "-h" ? "--help" : name;
  for (const OptionSpec& s : Options())
    if (n == s.name) return &s;
  return nullptr;
}

}  // namespace

std::string UsageText() {
  std::string out = "usage: inkbike [options]\n";
  for (const OptionSpec& s : Options()) {
    std::string left = std::string(s.name) + (s.valueName ? std::string(" ") + s.valueName : "");
    // Help starts at a fixed column: "--mute" has 6 characters and gets 17 spaces. At 23 or more a
    // single space is used, which also keeps the unsigned subtraction from wrapping.
    out += "  " + left + std::string(left.size() < 23 ? 23 - left.size() : 1, ' ') + s.help + "\n";
  }
  out += "Options take their value as the next word or after '=' (--frames=5).\n"
         "Exit status: 0 done, 1 the run failed (no window, an error was logged, no screenshot written),\n"
         "2 a bad command line.\n";
  return out;
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  CommandLine cl;
  for (size_t i = 0; i < args.size(); i++) {
    std::string name = args[i];
    std::optional<std::string> value;
    // Splits at the first '=' only, so "--data-dir=a=b" gives the value "a=b". A word without the
    // leading "--" stays whole.
    if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
      // Taken before the resize, which cuts the value off `name`.
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    const OptionSpec* option = Find(name);
    if (!option) {
      error = "unknown option: " + name + " (see --help)";
      return std::nullopt;
    }
    if (!option->valueName && value) {
      error = "option " + name + " takes no value";
      return std::nullopt;
    }
    if (option->valueName && !value) {
      if (i + 1 >= args.size()) {
        error = "option " + name + " needs a value";
        return std::nullopt;
      }
      // The next word is taken whatever it looks like: "--scene --mute" names a scene "--mute".
      // Advancing i keeps it from being read as an option as well.
      value = args[++i];
    }
    // An empty value is never meant: `--data-dir ''` must not fall back to the real save folder.
    if (option->valueName && value->empty()) {
      error = "option " + name + " needs a value, got an empty one";
      return std::nullopt;
    }
    std::string why;
    // Options apply in the order given, so a repeated one overwrites: "--frames 5 --frames 9"
    // leaves 9.
    if (!option->apply(cl, value.value_or(""), why)) {
      error = "option " + name + ": " + why;
      return std::nullopt;
    }
  }
  return cl;
}

bool CheckLevelIsShipped(const CommandLine& cl, int shippedLevels, std::string& error) {
  // A level of 0, meaning none was asked for, passes even when the content holds no levels. With
  // 10 shipped, 10 passes and 11 fails.
  if (cl.level <= shippedLevels) return true;
  error = shippedLevels > 0 ? engine::Str("option --level: needs a level number from 1 to ", shippedLevels, ", got ",
                                          cl.level)
                            : engine::Str("option --level: the content holds no levels, got ", cl.level);
  return false;
}

}  // namespace app
