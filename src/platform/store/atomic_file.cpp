/*
 * Replaces a file by way of a temporary sibling: create, write, flush, close, test hook, rename,
 * then flush the folder. The guarantee rests on that order, since the target's name is touched
 * once, by the rename, after the bytes are on disk. Leftovers of a killed run are recognised by
 * name alone, so the naming in WriteFileAtomic and the check in IsTemporaryName must change
 * together. The hook and its mutex are shared by all threads that write.
 */
#include "platform/store/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/runtime/text.h"

namespace engine {

namespace {

std::mutex g_hookMutex;
AtomicWriteHook g_hook;
std::atomic<unsigned> g_counter{0};

std::string Errno(const char* what, const std::filesystem::path& p) {
  return Str(what, " ", p.string(), ": ", std::strerror(errno));
}

}  // namespace

void SetAtomicWriteHookForTests(AtomicWriteHook hook) {
  std::lock_guard lock(g_hookMutex);
  g_hook = std::move(hook);
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
  std::string err;
  auto fail = [&](std::string e) {
    if (error) *error = std::move(e);
    return false;
  };
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ".";
  // Unique per process and call, so two writers never share a temporary file.
  std::filesystem::path tmp =
      dir / Str(".", path.filename().string(), ".tmp.", getpid(), ".", g_counter.fetch_add(1));
  // O_EXCL makes a leftover file of the same name an error instead of something to write into.
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return fail(Errno("cannot create", tmp));
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take fewer bytes than asked, so `done` moves on by what was taken and the loop
    // offers the rest.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The reason is built before close and unlink, which may change errno.
      err = Errno("cannot write", tmp);
      ::close(fd);
      ::unlink(tmp.c_str());
      return fail(err);
    }
    done += static_cast<size_t>(n);
  }
  // Without this flush a power loss after the rename could leave the new name on missing or
  // partial bytes.
  if (::fsync(fd) != 0) {
    err = Errno("cannot flush", tmp);
    ::close(fd);
    ::unlink(tmp.c_str());
    return fail(err);
  }
  if (::close(fd) != 0) {
    err = Errno("cannot close", tmp);
    ::unlink(tmp.c_str());
    return fail(err);
  }
  {
    std::lock_guard lock(g_hookMutex);
    // Runs with g_hookMutex held, so a hook must not call WriteFileAtomic itself.
    if (g_hook && !g_hook(tmp)) return fail("write stopped before rename (test hook)");
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    err = Errno("cannot rename onto", path);
    ::unlink(tmp.c_str());
    return fail(err);
  }
  // Make the rename itself durable; a failure here does not undo the write, so it is not reported.
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

namespace {

// ".<name>.tmp.<digits>.<digits>", as WriteFileAtomic names its temporary files.
bool IsTemporaryName(const std::string& n) {
  if (n.size() < 2 || n[0] != '.') return false;
  size_t tmp = n.rfind(".tmp.");
  // In ".prefs.json.tmp.4711.0" the marker is at 11 and `rest` is "4711.0". A marker before 2
  // would mean an empty target name.
  if (tmp == std::string::npos || tmp < 2) return false;
  std::string rest = n.substr(tmp + 5);
  size_t dot = rest.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= rest.size()) return false;
  auto digits = [](std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; };
  return digits(std::string_view(rest).substr(0, dot)) && digits(std::string_view(rest).substr(dot + 1));
}

}  // namespace

int RemoveInterruptedWrites(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec)) {
    // Separate from `ec`, so a file that cannot be removed is skipped and the scan goes on.
    std::error_code fileEc;
    if (IsTemporaryName(it->path().filename().string()) && it->is_regular_file(fileEc) &&
        std::filesystem::remove(it->path(), fileEc))
      removed++;
  }
  return removed;
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = Errno("cannot open", path);
    return false;
  }
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = Errno("cannot read", path);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  // `out` changes only here, after the end of the file was reached; a failed read leaves it as it
  // was.
  out = std::move(data);
  return true;
}

}  // namespace engine
