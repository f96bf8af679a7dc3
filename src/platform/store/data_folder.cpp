#include "platform/store/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>

#include "platform/runtime/app_options.h"
#include "platform/runtime/log.h"
#include "platform/store/atomic_file.h"

namespace engine {

namespace {

std::filesystem::path HomeFolder() {
  // An empty HOME counts as unset.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  // No HOME (a service or a bare environment): the account database still knows it.
  if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
  return std::filesystem::current_path();
}

bool MakeFolder(const std::filesystem::path& dir, std::string* error) {
  std::error_code ec;
  if (std::filesystem::is_directory(dir, ec)) return true;
  std::filesystem::create_directories(dir, ec);
  if (ec && !std::filesystem::is_directory(dir)) {
    if (error) *error = "cannot create data folder " + dir.string() + ": " + ec.message();
    return false;
  }
  return true;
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

bool EnsureDataFolder(std::string* error) { return MakeFolder(DataFolder(), error); }

namespace {

struct FolderLock {
  std::mutex mutex;
  std::filesystem::path folder;  // the folder whose lock `fd` holds
  int fd = -1;
  std::set<std::filesystem::path> warned;
};

FolderLock& TheLock() {
  static auto* l = new FolderLock();  // never freed: stores may save during static destruction
  return *l;
}

}  // namespace

bool LockDataFolder(const std::filesystem::path& folder) {
  FolderLock& l = TheLock();
  std::lock_guard hold(l.mutex);
  if (l.fd >= 0 && l.folder == folder) return true;
  if (l.fd >= 0) {
    ::close(l.fd);  // closing drops the lock
    l.fd = -1;
  }
  std::string why;
  if (!MakeFolder(folder, &why)) {
    // Not another run's folder but none at all: every store in it is one that cannot be written.
    if (l.warned.insert(folder).second) LogError(why + "; this run saves nothing");
    return false;
  }
  std::filesystem::path file = folder / "inkbike.lock";
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  bool heldByAnother = false;
  if (fd < 0) {
    why = Str("cannot open ", file.string(), ": ", std::strerror(errno));
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    heldByAnother = errno == EWOULDBLOCK;
    why = heldByAnother ? std::string("another inkbike is using it")
                        : Str("cannot lock ", file.string(), ": ", std::strerror(errno));
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    // Another run's folder is that run's to save; one this run cannot lock for any other reason
    // (not writable, no locks) loses whatever the player does, as a store that cannot be written.
    if (l.warned.insert(folder).second) {
      const std::string line = Str("Data folder ", folder.string(), ": ", why, "; this run saves nothing there");
      if (heldByAnother) {
        LogWarning(line);
      } else {
        LogError(line);
      }
    }
    return false;
  }
  l.fd = fd;
  l.folder = folder;
  RemoveInterruptedWrites(folder);
  return true;
}

}  // namespace engine
