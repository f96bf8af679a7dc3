/*
 * Implements objects, their components and the transform hierarchy, including pooled component
 * memory and the rules for when hooks run. Changes to the active flag, the enabled flag or the
 * parent end in RefreshLiveState or RefreshComponent, which work out the wanted state and call
 * hooks only where it differs from the current one. Pose changes end in Transform::Touch, which
 * renews versions and informs watchers down the subtree. Destroy requests go to RuntimeLifecycle,
 * whose HoldFrees covers the stretches where raw pointers are kept across hooks.
 */
#include "platform/runtime/object.h"

#include <algorithm>
#include <mutex>

#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/runtime_lifecycle.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/transform.h"

namespace engine {

namespace {
// One counter serves all transforms, so no two touches give the same version, even on different
// transforms.
uint64_t g_transformVersion = 1;

// a / b per axis; an axis whose divisor is 0 takes the value of `whenZero` on that axis.
Vector3 DivideEach(const Vector3& a, const Vector3& b, const Vector3& whenZero) {
  return Vector3(b.x == 0 ? whenZero.x : a.x / b.x, b.y == 0 ? whenZero.y : a.y / b.y,
                 b.z == 0 ? whenZero.z : a.z / b.z);
}
}  // namespace

// ---- Component

const TypeInfo& Component::StaticType() {
  // Built on the first call and never deleted, so the pointer handed to the registry stays valid
  // until exit.
  static const TypeInfo* info = [] {
    auto* i = new TypeInfo();
    i->name = "Component";
    i->fullName = "engine::Component";
    i->isComponent = true;
    TypeRegistry::Add(i);
    return i;
  }();
  return *info;
}

Component::~Component() = default;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ENGINE_COMPONENT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ENGINE_COMPONENT_POOL 0
#endif
#endif
#ifndef ENGINE_COMPONENT_POOL
#define ENGINE_COMPONENT_POOL 1
#endif

namespace {
// Size classes of 16 bytes up to 1 KiB; pages are never returned (the pool only grows). Sanitizer
// builds use the plain heap so that misuse of a freed component is still caught.
struct ComponentPool {
  static constexpr std::size_t kGrain = 16, kMax = 1024, kPage = 64 * 1024;
  // A free block keeps the list link in its own first bytes, so even the smallest block must have
  // room for a pointer.
  struct Node {
    Node* next;
  };
  std::mutex mutex;
  // Slot c lists free blocks of c * 16 bytes, up to slot 64 for 1024 bytes. Slot 0 stays unused,
  // since an object's size is at least 1.
  Node* free[kMax / kGrain + 1] = {};
};
ComponentPool& Pool() {
  static ComponentPool* p = new ComponentPool();  // outlives every component, even at exit
  return *p;
}
}  // namespace

void* Component::operator new(std::size_t size) {
  if (!ENGINE_COMPONENT_POOL || size > ComponentPool::kMax) return ::operator new(size);
  ComponentPool& p = Pool();
  // Rounds up to the size class: 40 bytes give (40 + 15) / 16 = 3, a block of 48.
  std::size_t c = (size + ComponentPool::kGrain - 1) / ComponentPool::kGrain;
  std::lock_guard lock(p.mutex);
  if (!p.free[c]) {
    std::size_t block = c * ComponentPool::kGrain;
    auto* page = static_cast<char*>(::operator new(ComponentPool::kPage));
    // Going from the last block to the first leaves the lowest address at the head of the list.
    // With 48-byte blocks, 1365 fit in a page and the last 16 bytes are unused.
    for (std::size_t i = ComponentPool::kPage / block; i-- > 0;) {
      auto* n = reinterpret_cast<ComponentPool::Node*>(page + i * block);
      n->next = p.free[c];
      p.free[c] = n;
    }
  }
  ComponentPool::Node* n = p.free[c];
  p.free[c] = n->next;
  return n;
}

// `size` must be the one given to operator new, because it alone picks the free list. The same
// kMax test sends large blocks back to the heap they came from.
void Component::operator delete(void* ptr, std::size_t size) {
  if (!ptr) return;
  if (!ENGINE_COMPONENT_POOL || size > ComponentPool::kMax) return ::operator delete(ptr);
  ComponentPool& p = Pool();
  std::lock_guard lock(p.mutex);
  auto* n = static_cast<ComponentPool::Node*>(ptr);
  std::size_t c = (size + ComponentPool::kGrain - 1) / ComponentPool::kGrain;
  n->next = p.free[c];
  p.free[c] = n;
}

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(const std::string& t) const { return gameObject_->tag == t; }

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // A component that is not attached yet only records the flag; Attach acts on it through
  // RefreshComponent.
  if (gameObject_) {
    detail::RuntimeLifecycle::HoldFrees hold;
    gameObject_->RefreshComponent(*this);
  }
}

// Needs an owner that is active in the hierarchy and no pending destruction of either; otherwise
// it warns and returns an empty handle. The enabled flag is not tested, so a disabled component on
// an active object can still start one.
Coroutine Component::StartCoroutine(Routine routine) {
  if (!gameObject_ || !gameObject_->activeInHierarchy() || destroyed_ || dying_ || gameObject_->dying_) {
    LogWarning("Coroutine couldn't be started because the game object '" +
               (gameObject_ ? gameObject_->name : std::string("?")) + "' is inactive");
    return {};
  }
  return Runtime::Get().coroutines().Start(this, std::move(routine));
}
void Component::StopCoroutine(const Coroutine& c) { Runtime::Get().coroutines().Stop(c); }
void Component::StopAllCoroutines() { Runtime::Get().coroutines().StopAllOf(this); }

// ---- Transform

const TypeInfo& Transform::StaticType() {
  static const TypeInfo* info = [] {
    auto* i = new TypeInfo();
    i->name = "Transform";
    i->fullName = "engine::Transform";
    i->isComponent = true;
    i->base = &Component::StaticType();
    i->toBase = &UpcastTo<Transform, Component>;
    TypeRegistry::Add(i);
    return i;
  }();
  return *info;
}

// Clears every watcher's links, so that a watcher outliving this transform does not reach into
// freed memory on its next Watch call.
Transform::~Transform() {
  for (TransformWatcher* w = watchers_; w;) {
    TransformWatcher* next = w->next_;
    w->watched_ = nullptr;
    w->prev_ = w->next_ = nullptr;
    w = next;
  }
  watchers_ = nullptr;
}

// Moves this watcher from one transform's list to another's, or just off the list when `t` is
// null. The watchers are themselves the list nodes, so unlinking needs no search; one without
// `prev_` is the head, and then the transform's `watchers_` must move on.
void TransformWatcher::Watch(Transform* t) {
  if (t == watched_) return;
  if (watched_) {
    if (prev_) prev_->next_ = next_;
    else watched_->watchers_ = next_;
    if (next_) next_->prev_ = prev_;
    prev_ = next_ = nullptr;
  }
  watched_ = t;
  if (t) {
    next_ = t->watchers_;
    if (next_) next_->prev_ = this;
    t->watchers_ = this;
  }
}

void Transform::NotifyWatchers() {
  for (TransformWatcher* w = watchers_; w;) {
    // Read before the call, since TransformChanged may move `w` to another transform and change
    // its `next_`.
    TransformWatcher* next = w->next_;
    w->TransformChanged();
    w = next;
  }
}

// Gives this transform and all its descendants new versions, because their world poses depend on
// it. Comparing a transform's own version is therefore enough to notice a change in an ancestor.
void Transform::Touch() {
  version_ = ++g_transformVersion;
  if (watchers_) NotifyWatchers();
  for (Transform* c : children_) c->Touch();
}

uint64_t Transform::version() const { return version_; }

void Transform::SetLocalPosition(const Vector3& p) {
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  localRotation_ = glm::normalize(q);
  Touch();
}
void Transform::SetLocalScale(const Vector3& s) {
  localScale_ = s;
  Touch();
}

Matrix4 Transform::localToWorldMatrix() const {
  // Applied to a point from right to left: scale, then rotation, then translation, the same order
  // as in TransformPoint.
  Matrix4 m = glm::translate(Matrix4(1), localPosition_) * glm::mat4_cast(localRotation_) *
              glm::scale(Matrix4(1), localScale_);
  return parent_ ? parent_->localToWorldMatrix() * m : m;
}
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  return parent_->TransformPoint(localPosition_);
}
Quaternion Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}
// Multiplies scales axis by axis and ignores rotations between levels, so under an unevenly scaled
// parent a rotated child gets only an approximation.
Vector3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const Vector3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}
void Transform::SetRotation(const Quaternion& q) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  Touch();
}
// Sets both values before a single Touch, so watchers are told once and never see the new position
// with the old rotation.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  Touch();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
  Vector3 local = localPosition_ + localRotation_ * (localScale_ * p);
  return parent_ ? parent_->TransformPoint(local) : local;
}
// Undoes TransformPoint from the outermost ancestor inward, taking off translation, rotation and
// scale in turn. With local x 10, scale 2 and no rotation or parent, world x 14 gives (14 - 10) /
// 2 = 2.
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
  Vector3 d = glm::inverse(localRotation_) * (inParent - localPosition_);
  // A point on an axis scaled to nothing is at that axis's origin.
  return DivideEach(d, localScale_, Vector3(0));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }

void Transform::Rotate(const Vector3& e) { SetLocalRotation(localRotation_ * Euler(e)); }

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  // A cycle would make every walk up `parent_` endless, so the request is refused and nothing
  // changes.
  if (parent && parent->IsChildOf(this)) {
    LogError("Transform.SetParent: '" + gameObject().name + "' cannot become a child of its own descendant");
    return;
  }
  // Taken before relinking, because these values are computed through the old parent.
  Vector3 wp = position();
  Quaternion wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * wr : wr);
    // A world scale of 6 under a parent scale of 2 gives a local scale of 3.
    Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
    // Under a parent scaled to nothing on an axis, the child keeps its world scale there.
    localScale_ = DivideEach(ws, ps, ws);
  }
  // Children live in their root's scene.
  GameObject& go = gameObject();
  // An object that loses its parent stays in its current scene, so nothing moves in that case.
  Scene* target = parent_ ? parent_->gameObject().scene() : go.scene();
  if (target && go.scene() && target != go.scene()) {
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    for (GameObject* o : tree) target->Adopt(o->scene()->Release(o));
  }
  Touch();
  // Liveness depends on the ancestors, so the new parent may wake or stop the whole subtree. This
  // comes last because hooks may run here and should find links, pose and scene settled.
  go.RefreshLiveState(true);
}

// Follows one name per path part from this transform. Empty parts and "." stay in place, so "a//b"
// equals "a/b" and "" returns this transform. The first child with a matching name is taken,
// without going back to try a later one of the same name; inactive objects are found too.
Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty() && part != ".") {
      const Transform* next = nullptr;
      for (Transform* c : cur->children_)
        if (c->gameObject().name == part) {
          next = c;
          break;
        }
      if (!next) return nullptr;
      cur = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
  return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  std::erase(parent_->children_, this);
  parent_->children_.push_back(this);
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

// ---- GameObject

ObjectLayer& ObjectLayer::operator=(int v) {
  if (v == value_) return *this;
  value_ = v;
  // Transform watchers also hear of layer changes, though the version stays the same.
  if (owner_->transform_) owner_->transform_->NotifyWatchers();
  return *this;
}

// The transform is linked by hand as the first component instead of through Attach, and is marked
// awoken because RefreshComponent skips it.
GameObject::GameObject(std::string n) : name(std::move(n)) {
  auto t = std::make_unique<Transform>();
  t->gameObject_ = this;
  t->awoken_ = true;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
  auto go = std::make_unique<GameObject>(name);
  GameObject* raw = go.get();
  Scene& scene = parent && parent->gameObject().scene() ? *parent->gameObject().scene()
                                                        : SceneManager::GetActiveScene();
  scene.Adopt(std::move(go));
  // Done after Adopt, because SetParent compares scenes and refreshes the live state.
  if (parent) raw->transform_->SetParent(parent, false);
  return raw;
}

size_t GameObject::ChildCount() const { return transform_->children().size(); }
GameObject& GameObject::Child(size_t i) const { return transform_->children()[i]->gameObject(); }
const GameObject* GameObject::ParentObject() const {
  const Transform* p = transform_->parent();
  return p ? &p->gameObject() : nullptr;
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshLiveState(true);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.addTo) {
    LogError("AddComponent: '" + type.name + "' cannot be created");
    return nullptr;
  }
  return type.addTo(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  // A class without its own field table would inherit its base's hook set and could miss its own
  // Update: give such a class every hook.
  const TypeInfo& type = raw->Type();
  raw->hooks_ = type.cppType == std::type_index(typeid(*raw)) ? type.frameHooks : kAllFrameHooks;
  // Stored before the refresh, so Awake already finds the component on its object.
  components_.push_back(std::move(c));
  detail::RuntimeLifecycle::HoldFrees hold;
  RefreshComponent(*raw);
}

namespace {
// Returns when the state is already as wanted, so repeated refreshes do not repeat OnEnable or
// OnDisable. The lifecycle is told before the hook runs.
void SetLive(Component* c, bool live) {
  if (c->isActiveAndEnabled() == live) return;
  if (live) {
    detail::RuntimeLifecycle::ComponentBecameLive(c);
    c->OnEnable();
  } else {
    detail::RuntimeLifecycle::ComponentLeftLive(c);
    c->OnDisable();
  }
}
}  // namespace

void GameObject::RefreshComponent(Component& c) {
  if (&c == transform_ || building_) return;
  // An object whose destruction was asked for gets no more Awake or OnEnable.
  if (!c.awoken_ && !destroyed_ && activeInHierarchy()) {
    // Set before the call, so a refresh started from inside Awake does not run it a second time.
    c.awoken_ = true;
    c.Awake();
  }
  // Evaluated after Awake, which may have disabled the component or deactivated the object. A
  // disabled component on an active object thus gets Awake but no OnEnable.
  SetLive(&c, c.enabled_ && !c.dying_ && !destroyed_ && activeInHierarchy());
}

void GameObject::RefreshLiveState(bool stopSequencesWhenInactive) {
  if (building_) return;  // the whole tree is; FinishBuilding comes back
  detail::RuntimeLifecycle::HoldFrees hold;  // the walk holds raw pointers across hooks
  // By index: Awake and OnEnable may add components, which wake inside AddComponent.
  for (size_t i = 0; i < components_.size(); i++) {
    Component* c = components_[i].get();
    if (stopSequencesWhenInactive && !activeInHierarchy()) c->StopAllCoroutines();
    RefreshComponent(*c);
  }
  // A copy, because hooks may add, remove or reorder children during the walk. Parents are
  // refreshed before their children.
  std::vector<Transform*> kids = transform_->children();
  for (Transform* t : kids) t->gameObject().RefreshLiveState(stopSequencesWhenInactive);
}

void GameObject::FinishBuilding(GameObject& root) {
  std::vector<GameObject*> tree;
  CollectTree(root, tree);
  // All flags are cleared before the first hook, so an Awake that touches another node of the tree
  // finds it reacting normally.
  for (GameObject* g : tree) g->building_ = false;
  root.RefreshLiveState(false);
}

// Appends the root first and each parent ahead of its descendants, without clearing `out`.
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* t : root.transform().children()) CollectTree(t->gameObject(), out);
}

void Destroy(GameObject* object) {
  if (!object || object->IsDestroyed()) return;
  detail::RuntimeLifecycle::QueueDestroy(object);
}

void Destroy(Component* component) {
  if (!component) return;
  // The object keeps using its transform for as long as it lives, so the transform cannot go
  // alone.
  if (dynamic_cast<Transform*>(component)) {
    LogError("Destroying the transform component is not allowed; destroy the object instead");
    return;
  }
  detail::RuntimeLifecycle::QueueDestroy(component);
}

void DestroyImmediate(GameObject* object) {
  if (!object) return;
  detail::RuntimeLifecycle::DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  // Only a root can change scene by itself, since children live in their root's scene; the world
  // pose is kept.
  if (object->transform().parent()) object->transform().SetParent(nullptr, true);
  Scene& persistent = SceneManager::PersistentScene();
  if (object->scene() == &persistent) return;
  std::vector<GameObject*> tree;
  CollectTree(*object, tree);
  for (GameObject* o : tree) persistent.Adopt(o->scene()->Release(o));
  // Told after the whole tree has moved, so a watcher never sees it split between two scenes.
  for (GameObject* o : tree) o->transform().NotifyWatchers();
}

// The path starts below the root, so the root's own name is not part of it and an empty path gives
// the root itself.
GameObject* LoadContext::FindPath(const std::string& path) const {
  if (!root_) return nullptr;
  Transform* t = root_->transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

// Returns the first match in scene order, then object order, passing over objects that are
// inactive or being destroyed.
GameObject* FindGameObject(const std::string& name) {
  for (Scene* s : SceneManager::LoadedScenes())
    for (auto& o : s->objects())
      if (o->name == name && !o->IsDestroyed() && o->activeInHierarchy()) return o.get();
  return nullptr;
}

void detail::VisitActiveObjects(bool (*visit)(GameObject& object, void* state), void* state) {
  for (Scene* s : SceneManager::LoadedScenes())
    for (auto& o : s->objects())
      if (!o->IsDestroyed() && o->activeInHierarchy() && visit(*o, state)) return;
}

// Unlike the lookups above, this applies no filter: inactive objects and those awaiting
// destruction are included.
std::vector<GameObject*> AllGameObjects() {
  std::vector<GameObject*> out;
  for (Scene* s : SceneManager::LoadedScenes())
    for (auto& o : s->objects()) out.push_back(o.get());
  return out;
}

}  // namespace engine
