#pragma once
// Tween engine: values animated over time, on scaled or unscaled time, driven once per frame after
// the sequences (the runtime's AfterUpdate step).
//
//   Tweens::LocalMoveX(button->transform(), -455.5f, 1).SetEase(Ease::OutQuad);
//   Sequence s = Tweens::NewSequence();
//   s.Append(Tweens::Scale(t, 1.2f, 0.2f)); s.Join(...); s.AppendCallback([] {...}); s.Restart();
//
// Targets are fixed when a tween is made; start values are read at its first update (after its
// delay). A tween whose target object has been destroyed is dropped without running anything.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/math.h"
#include "platform/runtime/object.h"
#include "platform/tween/ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo };

namespace detail {
struct Core;
}

// Handle of a running tween or sequence. Every operation on a dead handle (killed, or completed and
// removed) does nothing.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::Core> core);

  bool IsActive() const;    // not killed and not yet removed
  bool IsPlaying() const;   // active, running and not at its end
  bool IsComplete() const;

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // loops -1 repeats without end.
  Tween& SetLoops(int loops, LoopType type);
  Tween& SetLoops(int loops);
  // true: runs on unscaled time, unaffected by the time scale.
  Tween& SetUpdate(bool independentOfTimeScale);
  Tween& SetId(std::string id);
  Tween& SetTarget(const Object* target);
  // false keeps a finished tween alive so it can be played backwards or restarted.
  Tween& SetAutoKill(bool autoKill);
  Tween& OnComplete(std::function<void()> action);

  void Kill(bool complete = false);
  void Complete();
  void Pause();
  void Play();
  void Restart(bool includeDelay = true);
  void PlayBackwards();
  void PlayForward();

  float Duration(bool includeLoops = true) const;
  float Elapsed() const;  // position inside the tween, without the delay
  const std::string& id() const;

  detail::Core* core() const;
  std::shared_ptr<detail::Core> shared() const { return core_.lock(); }

 protected:
  std::weak_ptr<detail::Core> core_;
};

// A timeline of tweens and callbacks. Tweens placed in a sequence no longer run on their own.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::Core> core) : Tween(std::move(core)) {}
  Sequence& Append(const Tween& t);          // after everything so far
  Sequence& Join(const Tween& t);            // with the last appended or joined step
  Sequence& Insert(float at, const Tween& t);
  Sequence& AppendCallback(std::function<void()> action);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
};

class Tweens {
 public:
  // The ease of tweens that set none, and the loop kind of SetLoops without one.
  static inline Ease defaultEase = Ease::OutQuad;
  static inline LoopType defaultLoopType = LoopType::Restart;

  static Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
  static Tween To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration);
  static Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration);
  static Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);

  static Tween Move(Transform& t, Vector3 end, float duration);
  static Tween MoveX(Transform& t, float end, float duration);
  static Tween MoveY(Transform& t, float end, float duration);
  static Tween MoveZ(Transform& t, float end, float duration);
  static Tween LocalMove(Transform& t, Vector3 end, float duration);
  static Tween LocalMoveX(Transform& t, float end, float duration);
  static Tween LocalMoveY(Transform& t, float end, float duration);
  static Tween LocalMoveZ(Transform& t, float end, float duration);
  static Tween Scale(Transform& t, Vector3 end, float duration);  // local scale
  static Tween Scale(Transform& t, float end, float duration);
  static Tween ScaleX(Transform& t, float end, float duration);
  static Tween ScaleY(Transform& t, float end, float duration);
  static Tween ScaleZ(Transform& t, float end, float duration);
  // Euler angles in degrees; each axis turns the shortest way (350 -> 10 turns +20).
  static Tween Rotate(Transform& t, Vector3 endEuler, float duration);
  static Tween LocalRotate(Transform& t, Vector3 endEuler, float duration);
  // Catmull-Rom curve from the position at the first update through the points, at constant speed,
  // measured on samplesPerSegment samples of each segment.
  static Tween Path(Transform& t, std::vector<Vector3> points, float duration, bool local = false,
                    int samplesPerSegment = 10);

  static Sequence NewSequence();

  // Kill tweens (not those inside sequences) by target or id; returns how many. Without `complete`
  // nothing of them runs any more, their completion actions included.
  static int Kill(const Object* target, bool complete = false);
  static int Kill(const std::string& id, bool complete = false);
  static int PlayBackwards(const std::string& id);
  static int PlayForward(const std::string& id);
  static void KillAll();
  static int ActiveCount();
};

// A point of a Catmull-Rom curve (uniform) between p1 and p2 at u in [0, 1].
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float u);

}  // namespace engine

ENGINE_ENUM(engine::LoopType, Restart, Yoyo)
