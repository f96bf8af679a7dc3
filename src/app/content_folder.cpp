#include "app/content_folder.h"

#include <fstream>
#include <string>

namespace app {

namespace fs = std::filesystem;

namespace {

bool IsContent(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "Scenes", ec);
}

// CMAKE_HOME_DIRECTORY of a build folder's cache: the source folder it was configured from.
fs::path SourceOfBuild(const fs::path& cache) {
  std::ifstream in(cache);
  const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  return {};
}

}  // namespace

fs::path FindContentFolder(const fs::path& program) {
  std::error_code ec;
  fs::path start = fs::absolute(program, ec).parent_path();
  // A content folder of the clone comes first: a copied clone's build cache still names the old one.
  for (fs::path dir = start;; dir = dir.parent_path()) {
    if (IsContent(dir / "content")) return dir / "content";
    if (dir == dir.parent_path()) break;
  }
  for (fs::path dir = start;; dir = dir.parent_path()) {
    if (fs::is_regular_file(dir / "CMakeCache.txt", ec)) {
      fs::path source = SourceOfBuild(dir / "CMakeCache.txt");
      if (!source.empty() && IsContent(source / "content")) return source / "content";
    }
    if (dir == dir.parent_path()) break;
  }
  return {};
}

fs::path ProgramPath(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self;
  return fs::absolute(argv0 ? argv0 : "", ec);
}

}  // namespace app
