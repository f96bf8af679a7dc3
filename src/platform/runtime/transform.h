#pragma once
// Transforms: an object's local pose, its parent and children, and the world matrices; and
// watchers that hear of their changes.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/math.h"

namespace engine {

// Hears of every change to the transform it watches (or to an ancestor), of the object's move to
// another scene and of a change of its layer, for systems that must notice changes without polling
// every object. A watcher watches one transform at a time; either may go first.
class TransformWatcher {
 public:
  virtual void TransformChanged() = 0;
  void Watch(Transform* t);  // nullptr stops watching
  Transform* watched() const { return watched_; }

 protected:
  TransformWatcher() = default;
  TransformWatcher(const TransformWatcher&) = delete;
  TransformWatcher& operator=(const TransformWatcher&) = delete;
  ~TransformWatcher() { Watch(nullptr); }

 private:
  friend class Transform;
  Transform* watched_ = nullptr;
  TransformWatcher* prev_ = nullptr;
  TransformWatcher* next_ = nullptr;
};

class Transform : public Component {
 public:
  ~Transform() override;
  static const TypeInfo& StaticType();
  const TypeInfo& Type() const override { return StaticType(); }

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(const Vector3& p);
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(const Vector3& s);
  Vector3 localEulerAngles() const { return EulerAngles(localRotation_); }
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Euler(e)); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 eulerAngles() const { return EulerAngles(rotation()); }
  Vector3 lossyScale() const;
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  void SetEulerAngles(const Vector3& e) { SetRotation(Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  Matrix4 localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const;
  Vector3 TransformPoint(const Vector3& p) const;
  Vector3 InverseTransformPoint(const Vector3& p) const;
  Vector3 TransformDirection(const Vector3& d) const;
  Vector3 right() const { return rotation() * Vector3(1, 0, 0); }
  Vector3 up() const { return rotation() * Vector3(0, 1, 0); }
  Vector3 forward() const { return rotation() * Vector3(0, 0, 1); }
  void Translate(const Vector3& d) { SetPosition(position() + d); }
  void Rotate(const Vector3& eulerDegrees);  // about local axes

  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(i); }
  const std::vector<Transform*>& children() const { return children_; }
  Transform* root();
  // Child by path "A/B"; nullptr when absent.
  Transform* Find(const std::string& path) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  bool IsChildOf(const Transform* other) const;

  // Grows on every change to this transform or an ancestor: lets bodies and renderers notice moves.
  uint64_t version() const;
  // Set by the physics step when it writes a body's pose back, so that write does not count as a move.
  uint64_t ownVersion() const { return version_; }

 private:
  friend class GameObject;
  friend class Runtime;
  friend class TransformWatcher;
  friend void DontDestroyOnLoad(GameObject* object);
  friend class ObjectLayer;
  void Touch();
  void NotifyWatchers();
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  uint64_t version_ = 1;
  TransformWatcher* watchers_ = nullptr;
};

}  // namespace engine
