#include "platform/store/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

#include "platform/runtime/app_options.h"

namespace engine {

namespace {

std::filesystem::path HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // No HOME (a service or a bare environment): the account database still knows it.
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path DataFolder() {
  const AppOptions& o = Options();
  if (!o.dataDir.empty()) return o.dataDir;
  // A relative XDG_DATA_HOME is invalid by its own rules and is ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "inkbike";
  return HomeFolder() / ".local" / "share" / "inkbike";
}

bool EnsureDataFolder(std::string* error) {
  std::filesystem::path dir = DataFolder();
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  std::filesystem::create_directories(dir, ec);
  if (ec && !std::filesystem::is_directory(dir)) {
    if (error) *error = "cannot create data folder " + dir.string() + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace engine
