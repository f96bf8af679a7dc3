/*
 * Turns logical content names into files on disk and reads those files as text, JSON or data
 * assets. Resolve searches the content roots for a path, and each reader builds on the one below
 * it: raw bytes, then text, then JSON, then a record filled through its field table. Failures
 * above the raw read are logged under the logical name and come back as an empty result or false.
 * Roots and loaded assets share one mutex-guarded cache.
 */
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "platform/runtime/content.h"
#include "platform/runtime/json_text.h"
#include "platform/runtime/log.h"

// Content roots, the asset cache, and reading files as text, JSON and data assets.

namespace engine {

namespace fs = std::filesystem;

namespace {

struct Cache {
  std::mutex mutex;
  // Keyed by type as well as path, so one path can be held as two asset types without either being
  // cast to the other.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> items;
  fs::path root = INKBIKE_DEFAULT_CONTENT;
  std::vector<fs::path> moreRoots;  // searched after `root`, in order
};
Cache& TheCache() {
  static Cache c;
  return c;
}

}  // namespace

void Resources::SetContentRoot(const fs::path& root) {
  std::lock_guard l(TheCache().mutex);
  TheCache().root = root;
  TheCache().moreRoots.clear();
  TheCache().items.clear();
}

void Resources::AddContentRoot(const fs::path& root) {
  std::lock_guard l(TheCache().mutex);
  TheCache().moreRoots.push_back(root);
  TheCache().items.clear();
}

const fs::path& Resources::ContentRoot() { return TheCache().root; }

// Roots are the outer loop: with extensions .json and .txt, "a/b.txt" in the first root wins over
// "a/b.json" in the second. Any ".." is refused, even inside a name such as "a..b".
std::optional<fs::path> Resources::Resolve(const std::string& logical, const std::vector<std::string>& exts) {
  // Content paths are relative and stay inside the content folder.
  if (logical.empty() || logical.find("..") != std::string::npos || logical[0] == '/' ||
      logical.find('\\') != std::string::npos)
    return std::nullopt;
  std::vector<fs::path> roots;
  {
    // The roots are copied so that the disk is probed without holding the lock.
    std::lock_guard l(TheCache().mutex);
    roots.push_back(TheCache().root);
    roots.insert(roots.end(), TheCache().moreRoots.begin(), TheCache().moreRoots.end());
  }
  for (const fs::path& root : roots) {
    fs::path base = root / logical;
    for (const std::string& e : exts) {
      fs::path p = base;
      // Appends instead of replacing: "a.b" with ".json" gives "a.b.json".
      p += e;
      std::error_code ec;
      if (fs::is_regular_file(p, ec)) return p;
    }
    std::error_code ec;
    if (fs::path(logical).has_extension() && fs::is_regular_file(base, ec)) return base;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return ss.str();
}

std::optional<std::string> Resources::ReadText(const fs::path& file, const std::string& logical) {
  auto text = ReadFile(file);
  if (!text) LogError("Content: cannot read \"" + logical + "\"");
  return text;
}

std::optional<Json> Resources::ReadJson(const fs::path& file, const std::string& logical) {
  auto text = ReadText(file, logical);
  if (!text) return std::nullopt;
  Json j = ParseJsonText(*text);
  if (j.is_discarded()) {
    LogError("Content: \"" + logical + "\" is not valid JSON");
    return std::nullopt;
  }
  return j;
}

// On false the asset may already be partly filled, so the caller must not use it.
bool detail::ReadDataAsset(const TypeInfo& info, void* asset, const fs::path& file, const std::string& logical) {
  auto j = Resources::ReadJson(file, logical);
  if (!j) return false;
  std::string error;
  if (!ReadRecord(info, asset, *j, error)) {
    LogError("Content: \"" + logical + "\": " + error);
    return false;
  }
  return true;
}

std::shared_ptr<void> Resources::CacheGet(std::type_index t, const std::string& path) {
  auto& c = TheCache();
  std::lock_guard l(c.mutex);
  auto it = c.items.find({t, path});
  // A stored null reads the same as a miss.
  return it == c.items.end() ? nullptr : it->second;
}

void Resources::CachePut(std::type_index t, const std::string& path, std::shared_ptr<void> v) {
  auto& c = TheCache();
  std::lock_guard l(c.mutex);
  c.items[{t, path}] = std::move(v);
}

void Resources::UnloadAll() {
  auto& c = TheCache();
  std::lock_guard l(c.mutex);
  // Drops only the cache's references; assets still held elsewhere stay alive.
  c.items.clear();
}

std::shared_ptr<TextAsset> AssetTraits<TextAsset>::Load(const fs::path& file, const std::string& logical) {
  auto text = Resources::ReadText(file, logical);
  if (!text) return nullptr;
  auto t = std::make_shared<TextAsset>();
  t->text = std::move(*text);
  t->path = logical;
  return t;
}

}  // namespace engine
