/*
 * Finds content files under a list of roots, parses them into trees of TemplateNode, and builds
 * live objects from those trees or from other objects. Both ways of building follow one order:
 * create the whole tree while it is marked as building, fill in fields and references, then call
 * FinishBuilding. Loaded assets are held in a cache keyed by type and path. Slow work goes to a
 * single background thread, and its completions run later on the thread that calls PollAsync. The
 * cache and the worker have separate mutexes.
 */
#include "platform/runtime/content.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"

namespace engine {

namespace fs = std::filesystem;

// ---- Template parsing

namespace {

// A missing key counts as success and leaves `out` alone, so defaults and values taken from an
// included template survive. The empty context only satisfies the codec's signature, since a
// vector has no references to resolve.
bool ReadVec3(const Json& j, const char* key, Vector3& out, std::string& err) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  LoadContext ctx;
  std::string e;
  if (!DescOf<Vector3>().read(&out, *it, ctx, e)) {
    err = std::string("\"") + key + "\": " + e;
    return false;
  }
  return true;
}

// Fills `node` from its JSON and then recurses into its children. `where` grows by one name per
// level, so messages show the way to the faulty node.
bool ParseNode(const Json& j, TemplateNode& node, const std::string& where, std::string& err, int depth) {
  // A template's root is at depth 0 and a scene's objects are at 1; a node at depth 65 is refused,
  // which bounds the recursion through "children".
  if (depth > 64) {
    err = where + ": nesting too deep";
    return false;
  }
  if (!j.is_object()) {
    err = where + ": expected an object";
    return false;
  }
  // A node may start from another template and override its fields.
  if (auto it = j.find("template"); it != j.end()) {
    if (!it->is_string()) {
      err = where + ": \"template\" must be a content path";
      return false;
    }
    auto base = Resources::Load<Template>(it->get<std::string>());
    if (!base) {
      err = where + ": included template \"" + it->get<std::string>() + "\" could not be loaded";
      return false;
    }
    // A deep copy of the nodes, so the overrides below change this node and not the cached
    // template. Keys that are absent keep the included values.
    node = base->root;
  }
  // The JSON library throws when a value has the wrong type, such as a text for "layer"; here that
  // becomes an ordinary parse error.
  try {
    if (auto it = j.find("name"); it != j.end()) node.name = it->get<std::string>();
    if (auto it = j.find("tag"); it != j.end()) node.tag = it->get<std::string>();
    if (auto it = j.find("layer"); it != j.end()) node.layer = it->get<int>();
    if (auto it = j.find("active"); it != j.end()) node.active = it->get<bool>();
  } catch (const std::exception& e) {
    err = where + ": " + e.what();
    return false;
  }
  if (node.layer < 0 || node.layer >= kLayerCount) {
    err = where + ": layer must be 0 to " + std::to_string(kLayerCount - 1);
    return false;
  }
  std::string here = where + "/" + node.name;
  if (!ReadVec3(j, "position", node.position, err)) { err = here + ": " + err; return false; }
  // Converted only when present. Without this test a missing key would replace an included
  // rotation with one made from zero angles.
  if (j.contains("rotation")) {
    Vector3 e(0);
    if (!ReadVec3(j, "rotation", e, err)) { err = here + ": " + err; return false; }
    node.rotation = Euler(e);
  }
  if (!ReadVec3(j, "scale", node.scale, err)) { err = here + ": " + err; return false; }
  if (auto it = j.find("components"); it != j.end()) {
    if (!it->is_array()) { err = here + ": \"components\" must be an array"; return false; }
    for (const Json& cj : *it) {
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
        err = here + ": each component needs a \"type\"";
        return false;
      }
      std::string typeName = cj["type"].get<std::string>();
      const TypeInfo* type = TypeRegistry::Find(typeName);
      // A known name is not enough: records are not components, and abstract components have no
      // addTo function to create them with.
      if (!type || !type->isComponent || !type->addTo) {
        err = here + ": unknown component type \"" + typeName + "\"";
        return false;
      }
      TemplateNode::ComponentEntry entry;
      entry.type = type;
      if (auto en = cj.find("enabled"); en != cj.end()) {
        if (!en->is_boolean()) { err = here + ":" + typeName + ": \"enabled\" must be a bool"; return false; }
        entry.enabled = en->get<bool>();
      }
      entry.fields = cj.value("fields", Json::object());
      std::string e;
      // Checked while parsing, so a bad field is reported with its place before any object exists.
      // The values stay as JSON and are read anew for each instance.
      if (!ValidateFields(*type, entry.fields, e)) {
        err = here + ":" + typeName + ": " + e;
        return false;
      }
      // A component named again (from an included template) gets its fields merged.
      bool merged = false;
      // Included {"a": 1, "b": 2} with {"b": 3} here becomes {"a": 1, "b": 3}. The enabled flag is
      // taken from the new entry even if it does not mention it. In a node without "template",
      // naming a type twice adds two components.
      if (j.contains("template"))
        for (auto& existing : node.components)
          if (existing.type == type) {
            for (auto& [k, v] : entry.fields.items()) existing.fields[k] = v;
            existing.enabled = entry.enabled;
            merged = true;
            break;
          }
      if (!merged) node.components.push_back(std::move(entry));
    }
  }
  if (auto it = j.find("children"); it != j.end()) {
    if (!it->is_array()) { err = here + ": \"children\" must be an array"; return false; }
    for (const Json& cj : *it) {
      TemplateNode child;
      // Children are appended after those of an included template; they are not matched by name.
      if (!ParseNode(cj, child, here, err, depth + 1)) return false;
      node.children.push_back(std::move(child));
    }
  }
  return true;
}

}  // namespace

// Returns null with `error` set at the first problem, so a partly parsed tree never gets out. The
// "objects" key decides the form: with it the file is a scene, and of the other top-level keys
// only "name" is read.
std::shared_ptr<Template> Template::Parse(const Json& j, const std::string& path, std::string& error) {
  auto t = std::make_shared<Template>();
  t->path = path;
  if (j.is_object() && j.contains("objects")) {
    // A scene file: a container of root objects.
    t->root.name = j.value("name", path);
    const Json& objs = j["objects"];
    if (!objs.is_array()) {
      error = path + ": \"objects\" must be an array";
      return nullptr;
    }
    for (const Json& o : objs) {
      TemplateNode n;
      if (!ParseNode(o, n, path, error, 1)) return nullptr;
      t->root.children.push_back(std::move(n));
    }
    return t;
  }
  if (!ParseNode(j, t->root, path, error, 0)) return nullptr;
  return t;
}

std::shared_ptr<Template> AssetTraits<Template>::Load(const fs::path& file, const std::string& logical) {
  auto j = Resources::ReadJson(file, logical);
  // ReadJson has already logged its own failure; only parse errors still need a log line here.
  if (!j) return nullptr;
  std::string error;
  auto t = Template::Parse(*j, logical, error);
  if (!t) LogError("Content: " + error);
  return t;
}

std::shared_ptr<TextAsset> AssetTraits<TextAsset>::Load(const fs::path& file, const std::string& logical) {
  auto text = Resources::ReadText(file, logical);
  if (!text) return nullptr;
  auto t = std::make_shared<TextAsset>();
  t->text = std::move(*text);
  t->path = logical;
  return t;
}

// ---- Resources

namespace {

// One thread that runs jobs in the order they were queued. The mutex guards the queue, the
// completions, the count and the stop flag. `inFlight` counts a job from the moment it is queued
// until PollAsync takes its completion, so waiting, running and finished jobs are all included.
struct Worker {
  std::mutex mutex;
  std::condition_variable cv;
  std::deque<std::pair<std::function<void()>, std::function<void()>>> queue;
  std::vector<std::function<void()>> finished;  // completions for the main thread
  int inFlight = 0;
  std::thread thread;
  bool stop = false;

  Worker() {
    // Started in the constructor body, when all members are initialised; `stop` is declared after
    // `thread`, so an initialiser on `thread` would start Run too early.
    thread = std::thread([this] { Run(); });
  }
  ~Worker() {
    {
      std::lock_guard l(mutex);
      stop = true;
    }
    cv.notify_all();
    // A std::thread that is still joinable when destroyed ends the program, so the job in progress
    // is waited for.
    thread.join();
  }
  void Run() {
    for (;;) {
      std::pair<std::function<void()>, std::function<void()>> job;
      {
        std::unique_lock l(mutex);
        cv.wait(l, [this] { return stop || !queue.empty(); });
        // Tested before the queue, so at shutdown jobs that have not started are dropped.
        if (stop) return;
        job = std::move(queue.front());
        queue.pop_front();
      }
      // Runs without the lock, so other threads can queue and poll meanwhile. Work must not throw,
      // because an exception leaving a thread's function ends the program.
      job.first();
      {
        std::lock_guard l(mutex);
        finished.push_back(std::move(job.second));
      }
      // The worker and the pollers wait on the same condition variable, so notify_one could wake
      // the wrong one.
      cv.notify_all();
    }
  }
};

Worker& TheWorker() {
  static Worker w;
  return w;
}

struct Cache {
  std::mutex mutex;
  // The type is part of the key because one path can hold several assets: a PNG may be cached both
  // as a Texture and as a Sprite.
  std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> items;
  fs::path root = INKBIKE_DEFAULT_CONTENT;
  std::vector<fs::path> moreRoots;  // searched after `root`, in order
};
Cache& TheCache() {
  static Cache c;
  return c;
}

}  // namespace

void QueueContentWork(std::function<void()> work, std::function<void()> done) {
  Worker& w = TheWorker();
  {
    std::lock_guard l(w.mutex);
    w.queue.emplace_back(std::move(work), std::move(done));
    // Raised under the same lock as the push, so a waiting thread never sees a job that is not
    // counted.
    w.inFlight++;
  }
  w.cv.notify_all();
}

void Resources::QueueAsync(std::function<void()> work, std::function<void()> done) {
  QueueContentWork(std::move(work), std::move(done));
}

namespace {
// While on, PollAsync waits for all queued work, so completions arrive at the same poll in every
// run, however fast the thread is.
std::atomic<bool> g_deterministicAsync{true};
}

void Resources::SetDeterministicAsync(bool on) { g_deterministicAsync = on; }

void Resources::PollAsync() {
  Worker& w = TheWorker();
  std::vector<std::function<void()>> done;
  {
    std::unique_lock l(w.mutex);
    // An empty queue is not enough, as the last job may still be running: with 3 in flight and 2
    // finished, the wait goes on until the third is done.
    if (g_deterministicAsync)
      w.cv.wait(l, [&w] { return w.queue.empty() && static_cast<int>(w.finished.size()) == w.inFlight; });
    done.swap(w.finished);
    w.inFlight -= static_cast<int>(done.size());
  }
  // Called after the lock is released, because a completion may queue more work and that takes the
  // same mutex. This batch has already left the in-flight count.
  for (auto& d : done) d();
}

void Resources::WaitAllAsync() {
  Worker& w = TheWorker();
  for (;;) {
    {
      std::unique_lock l(w.mutex);
      w.cv.wait(l, [&w] { return w.queue.empty() && static_cast<int>(w.finished.size()) == w.inFlight; });
    }
    PollAsync();
    // A completion run by PollAsync may have queued new jobs, so the loop ends only when nothing
    // is in flight.
    std::lock_guard l(w.mutex);
    if (w.inFlight == 0) return;
  }
}

int Resources::PendingAsync() {
  Worker& w = TheWorker();
  std::lock_guard l(w.mutex);
  return w.inFlight;
}

// Starts over with a single root: added roots and cached assets are dropped. Assets still held
// through a shared_ptr elsewhere stay alive.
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

std::optional<fs::path> Resources::Resolve(const std::string& logical, const std::vector<std::string>& exts) {
  // Content paths are relative and stay inside the content folder.
  if (logical.empty() || logical.find("..") != std::string::npos || logical[0] == '/' ||
      logical.find('\\') != std::string::npos)
    return std::nullopt;
  // Copied under the lock, so the file checks below run without holding it.
  std::vector<fs::path> roots;
  {
    std::lock_guard l(TheCache().mutex);
    roots.push_back(TheCache().root);
    roots.insert(roots.end(), TheCache().moreRoots.begin(), TheCache().moreRoots.end());
  }
  // The first match wins, and a root is tried completely before the next. For "ui/flag.png" with
  // the extension ".png", each root is checked for "ui/flag.png.png" and then for "ui/flag.png" as
  // written.
  for (const fs::path& root : roots) {
    fs::path base = root / logical;
    for (const std::string& e : exts) {
      fs::path p = base;
      p += e;
      // With an error_code the check reports failure instead of throwing, so a path that cannot be
      // examined counts as not found.
      std::error_code ec;
      if (fs::is_regular_file(p, ec)) return p;
    }
    std::error_code ec;
    if (fs::path(logical).has_extension() && fs::is_regular_file(base, ec)) return base;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::ReadFile(const fs::path& file) {
  // Binary mode keeps the bytes unchanged, with no line-end conversion, as formats such as PNG
  // need.
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream ss;
  // An empty file makes this insertion set the string stream's fail bit, but str() still returns
  // "", so it reads as empty text and not as an error.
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
  // With exceptions switched off, bad input gives a discarded value, tested next.
  Json j = Json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    LogError("Content: \"" + logical + "\" is not valid JSON");
    return std::nullopt;
  }
  return j;
}

// The stored pointer has lost its type, so the caller must cast it back to the type named by `t`.
std::shared_ptr<void> Resources::CacheGet(std::type_index t, const std::string& path) {
  auto& c = TheCache();
  std::lock_guard l(c.mutex);
  auto it = c.items.find({t, path});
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
  c.items.clear();
}

// ---- Instantiation

namespace {

// Builds one node and its subtree. `ctx` is null only for the root, which creates the context that
// all nodes below share, so reference paths start at that root. `owned` belongs to BuildTree and
// keeps the context alive for the deferred work.
GameObject* BuildNode(const TemplateNode& n, Scene& scene, Transform* parent, LoadContext*& ctx,
                      std::unique_ptr<LoadContext>& owned, const std::string& source) {
  auto up = std::make_unique<GameObject>(n.name);
  GameObject* go = up.get();
  go->tag = n.tag;
  go->layer = n.layer;
  go->SetBuilding(true);
  // Inactive until finished: SetActive below only records the flag.
  scene.Adopt(std::move(up));
  if (parent) go->transform().SetParent(parent, false);
  if (!ctx) {
    owned = std::make_unique<LoadContext>(go, source);
    ctx = owned.get();
  }
  go->transform().SetLocalPosition(n.position);
  go->transform().SetLocalRotation(n.rotation);
  go->transform().SetLocalScale(n.scale);
  if (!n.active) go->SetActive(false);
  for (const auto& entry : n.components) {
    Component* c = entry.type->addTo(*go);
    if (!c) continue;
    c->SetEnabled(entry.enabled);
    std::string err;
    // A failed read is logged and building goes on, so the object and its component stay in the
    // tree.
    if (!ReadFields(*entry.type, c, entry.fields, *ctx, err))
      LogError("Content: " + source + "/" + n.name + ":" + entry.type->name + ": " + err);
  }
  for (const TemplateNode& child : n.children) BuildNode(child, scene, &go->transform(), ctx, owned, source);
  return go;
}

GameObject* BuildTree(const TemplateNode& n, Scene& scene, Transform* parent, const std::string& source,
                      const std::string& nameOverride) {
  LoadContext* ctx = nullptr;
  std::unique_ptr<LoadContext> owned;
  GameObject* root = BuildNode(n, scene, parent, ctx, owned, source);
  if (!nameOverride.empty()) root->name = nameOverride;
  // The order matters: paths can be looked up only when all nodes exist, and references must be
  // set before FinishBuilding lets the objects become active.
  ctx->RunDeferred();
  for (const std::string& e : ctx->Errors()) LogError("Content: " + source + ": " + e);
  GameObject::FinishBuilding(*root);
  return root;
}

Scene& SceneFor(Transform* parent) {
  if (parent && parent->gameObject().scene()) return *parent->gameObject().scene();
  return SceneManager::GetActiveScene();
}

}  // namespace

GameObject* InstantiateInto(const TemplateNode& node, Scene& scene, Transform* parent, const std::string& source) {
  return BuildTree(node, scene, parent, source, "");
}

GameObject* Instantiate(const Template& tmpl, Transform* parent) {
  return BuildTree(tmpl.root, SceneFor(parent), parent, tmpl.path, tmpl.root.name + "(Clone)");
}

GameObject* Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation, Transform* parent) {
  // The pose is changed on a copy, because the template is shared by everyone who loaded it.
  TemplateNode root = tmpl.root;
  root.position = position;
  root.rotation = rotation;
  GameObject* go = BuildTree(root, SceneFor(parent), parent, tmpl.path, tmpl.root.name + "(Clone)");
  // BuildNode applied the pose as local values, so under a parent it is set again as an overall
  // position and rotation.
  if (parent) go->transform().SetPositionAndRotation(position, rotation);
  return go;
}

namespace {

GameObject* CloneNode(const GameObject& src, Scene& scene, Transform* parent, CloneContext& ctx,
                      std::vector<std::pair<Component*, const Component*>>& pairs) {
  auto up = std::make_unique<GameObject>(src.name);
  GameObject* go = up.get();
  go->tag = src.tag;
  go->layer = src.layer;
  go->SetBuilding(true);
  scene.Adopt(std::move(up));
  if (parent) go->transform().SetParent(parent, false);
  const Transform& st = src.transform();
  go->transform().SetLocalPosition(st.localPosition());
  go->transform().SetLocalRotation(st.localRotation());
  go->transform().SetLocalScale(st.localScale());
  if (!src.activeSelf()) go->SetActive(false);
  // The map leads from each original to its copy; Ref fields are translated through it later.
  ctx.map[&src] = go;
  ctx.map[&st] = &go->transform();
  for (auto& c : src.components()) {
    // The new object already has its own Transform, which was filled and mapped above.
    if (c.get() == &st) continue;
    const TypeInfo& type = c->Type();
    if (!type.addTo) {
      LogWarning("Instantiate: component '" + type.name + "' of '" + src.name + "' cannot be copied");
      continue;
    }
    Component* copy = type.addTo(*go);
    copy->SetEnabled(c->enabled());
    ctx.map[c.get()] = copy;
    // Only noted for now: a field may refer to an object that has not been cloned yet.
    pairs.emplace_back(copy, c.get());
  }
  for (Transform* ch : st.children()) CloneNode(ch->gameObject(), scene, &go->transform(), ctx, pairs);
  return go;
}

}  // namespace

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  CloneContext ctx;
  std::vector<std::pair<Component*, const Component*>> pairs;
  // The clone goes into the parent's scene, or the active scene without one, which need not be the
  // original's scene.
  GameObject* root = CloneNode(original, SceneFor(parent), parent, ctx, pairs);
  root->name = original.name + "(Clone)";
  // The map is complete by now, so references between parents, children and siblings all find
  // their copies. It must come before FinishBuilding, which makes the objects live.
  for (auto& [dst, src] : pairs) CopyFields(dst->Type(), dst, src, ctx);
  GameObject::FinishBuilding(*root);
  return root;
}

GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  CloneContext ctx;
  std::vector<std::pair<Component*, const Component*>> pairs;
  GameObject* root = CloneNode(original, SceneFor(parent), parent, ctx, pairs);
  root->name = original.name + "(Clone)";
  // Set before FinishBuilding, so the clone is already in place when it becomes active.
  root->transform().SetPositionAndRotation(position, rotation);
  for (auto& [dst, src] : pairs) CopyFields(dst->Type(), dst, src, ctx);
  GameObject::FinishBuilding(*root);
  return root;
}

}  // namespace engine
