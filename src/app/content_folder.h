#pragma once
// Where the game's content is when --content does not say: beside the program, so that a clone or a
// build folder works wherever it is moved.
#include <filesystem>

namespace app {

// The first of, walking up from the program's folder: a `content/` folder (the program in a build
// folder inside its clone), then the source folder named by a build folder's CMakeCache.txt (a build
// folder outside the clone). A content folder is one with a `Scenes/` folder. Empty when none.
std::filesystem::path FindContentFolder(const std::filesystem::path& program);

// The running program's own file (/proc/self/exe), else `argv0` made absolute.
std::filesystem::path ProgramPath(const char* argv0);

}  // namespace app
