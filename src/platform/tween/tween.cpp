/*
 * Animates values, transforms and paths over time. A Tween is a weak handle to a Core, which is
 * owned by the Manager's list or by a step of a sequence, so calls on a killed tween do nothing.
 * AfterUpdate() passes the frame time to Advance(), which uses up the delay, moves the position
 * and calls Goto(): a Leaf turns the position into eased progress and writes the value, a SeqCore
 * sweeps its children. A tween added to a sequence gets a parent and is no longer driven by the
 * Manager. Sequences must be filled before they first run. Nothing here locks, so use one thread.
 */
#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"

namespace engine {
namespace detail {

constexpr double kEndless = std::numeric_limits<double>::infinity();

// `duration` is the length of one loop, while `position` runs over all loops together and leaves
// out the delay. With duration 2 and 3 loops, position goes from 0 to 6.
struct Core {
  virtual ~Core() = default;
  // Settings.
  float duration = 0;
  float delay = 0;
  Ease ease = Ease::Unset;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool independent = false;
  bool autoKill = true;
  std::string id;
  // Only compared, in Tweens::Kill, and never followed, so it may outlive the object. Whether the
  // object still exists is asked of targetLife.
  const Object* target = nullptr;
  std::weak_ptr<char> targetLife;
  bool hasTarget = false;
  std::function<void()> onComplete;
  // State.
  bool killed = false;
  bool playing = true;
  bool backwards = false;
  bool complete = false;
  bool started = false;  // start values read
  // What is still to wait. It is loaded from `delay` by the first Advance() or by Restart(), and
  // delaySet records that this has happened.
  float delayLeft = 0;
  bool delaySet = false;
  double position = 0;
  // Not owning: the parent's step holds this tween, not the other way round.
  Core* parent = nullptr;  // the sequence holding it

  // Infinity for an endless tween, so clamping a position to it changes nothing. Code that jumps
  // to the end must rule out this case first.
  double Full() const { return loops < 0 ? kEndless : static_cast<double>(duration) * std::max(loops, 1); }
  // A tween without a target is never "gone"; hasTarget tells that case apart from an expired one.
  bool TargetGone() const { return hasTarget && targetLife.expired(); }
  virtual bool IsSequence() const { return false; }
  // Moves to `to` (coming from `from`), both inside [0, Full()].
  virtual void Goto(double to, double from) = 0;
  // Back to the start values of everything reached so far (restart).
  virtual void Rewind() = 0;
};

// Which loop a position is in, and where inside it (the end of the last loop counts as inside it).
void Split(const Core& c, double pos, long& loop, double& local) {
  // Avoids dividing by zero; a tween without length has a single place to be.
  if (c.duration <= 0) {
    loop = 0;
    local = 0;
    return;
  }
  double d = c.duration;
  loop = static_cast<long>(std::floor(pos / d));
  local = pos - loop * d;
  // With duration 2 and 3 loops, position 5 is loop 2 at 1. Position 6 divides to loop 3, which
  // does not exist, and becomes loop 2 at 2.
  if (c.loops >= 0 && loop >= std::max(c.loops, 1)) {
    loop = std::max(c.loops, 1) - 1;
    // Position 4 divides to loop 2 at 0 and becomes loop 1 at 2, so a tween landing there shows
    // the end of a loop and not the start of the next.
    local = d;
  } else if (loop > 0 && local <= 0) {
    loop -= 1;  // an exact boundary belongs to the loop it ends
    local = d;
  }
}

template <class T>
T LerpValue(const T& a, const T& b, float e) {
  // Both ends are returned exactly, since a + (b - a) can miss b by a rounding error. Values of e
  // outside 0 to 1 extrapolate, which lets an overshooting curve pass the end value.
  if (e == 0) return a;
  if (e == 1) return b;
  return a + (b - a) * e;
}
template <>
Color LerpValue(const Color& a, const Color& b, float e) {
  if (e == 0) return a;
  if (e == 1) return b;
  return {a.r + (b.r - a.r) * e, a.g + (b.g - a.g) * e, a.b + (b.b - a.b) * e, a.a + (b.a - a.a) * e};
}

// Base of the tweens that write one value. The result depends only on `to`, so a leaf can jump
// anywhere, forwards or back, without visiting what lies between.
struct Leaf : Core {
  void Goto(double to, double /*from*/) override {
    // Start values are read on the first move, after the delay, not when the tween is created. A
    // tween that follows another in a sequence therefore starts from where that one left the
    // value.
    if (!started) {
      Capture();
      started = true;
    }
    float p;
    if (duration <= 0) {
      p = 1;
      // An instant yoyo with an even number of loops ends where it began: 2 loops go there and
      // back, 3 end at the far side.
      if (loopType == LoopType::Yoyo && loops > 0 && loops % 2 == 0) p = 0;
    } else {
      long loop;
      double local;
      Split(*this, to, loop, local);
      p = static_cast<float>(local / duration);
      // Progress is mirrored before easing, so the way back retraces the same curve. With duration
      // 2, position 2.5 is loop 1 at 0.5: p is 0.25 and becomes 0.75.
      if (loopType == LoopType::Yoyo && loop % 2 == 1) p = 1 - p;
    }
    // The default ease is looked up on each move, so changing it also affects running tweens that
    // have none of their own.
    Apply(EaseValue(ease == Ease::Unset ? Tweens::defaultEase : ease, p));
  }
  // Writes the captured start value again but leaves `started` set, so a restart does not read a
  // new one. A leaf that never ran has nothing to restore.
  void Rewind() override {
    if (started) Apply(0);
  }
  virtual void Capture() = 0;
  virtual void Apply(float eased) = 0;
};

template <class T>
struct ValueLeaf : Leaf {
  std::function<T()> get;
  std::function<void(T)> set;
  T start{}, end{};
  void Capture() override { start = get(); }
  void Apply(float e) override { set(LerpValue(start, end, e)); }
};

// Euler angles, each axis the shortest way.
struct RotateLeaf : Leaf {
  Transform* t = nullptr;
  bool local = false;
  Vector3 start{0}, delta{0}, end{0};
  void Capture() override {
    start = local ? t->localEulerAngles() : t->eulerAngles();
    // Stores the turn and not the target angle: from 350 to 10 degrees the shortest way is +20, so
    // the tween ends at 370, the same direction.
    for (int i = 0; i < 3; i++) delta[i] = DeltaAngle(start[i], end[i]);
  }
  void Apply(float e) override {
    Quaternion q = Euler(e == 1 ? start + delta : start + delta * e);
    if (local) t->SetLocalRotation(q);
    else t->SetRotation(q);
  }
};

// Follows a smooth curve from the current position through the waypoints. Capture() samples the
// curve once; Apply() looks up a distance in the samples. pts and lengths have the same size and
// belong together by index.
struct PathLeaf : Leaf {
  Transform* t = nullptr;
  bool local = false;
  int samples = 10;
  std::vector<Vector3> waypoints;
  std::vector<Vector3> pts;    // sampled curve
  std::vector<float> lengths;  // cumulative length at each sample
  void Capture() override {
    std::vector<Vector3> c;
    // The current position becomes the first control point. Even without waypoints there is one
    // sample, so front() and back() in Apply() are valid.
    c.push_back(local ? t->localPosition() : t->position());
    c.insert(c.end(), waypoints.begin(), waypoints.end());
    pts.clear();
    lengths.clear();
    pts.push_back(c[0]);
    lengths.push_back(0);
    // A count below 1 is taken as 1, which gives straight lines between the waypoints. One start,
    // two waypoints and 10 samples make 1 + 2 * 10 = 21 points.
    int n = std::max(samples, 1);
    for (size_t i = 0; i + 1 < c.size(); i++) {
      // The curve needs a neighbour on each side of a segment; at both ends of the path the end
      // point itself is used again.
      const Vector3& p0 = c[i == 0 ? 0 : i - 1];
      const Vector3& p3 = c[std::min(i + 2, c.size() - 1)];
      for (int s = 1; s <= n; s++) {
        // The last sample of a segment is the waypoint itself, free of rounding, so the path
        // passes exactly through it.
        Vector3 p = s == n ? c[i + 1] : CatmullRom(p0, c[i], c[i + 1], p3, static_cast<float>(s) / n);
        lengths.push_back(lengths.back() + glm::length(p - pts.back()));
        pts.push_back(p);
      }
    }
  }
  void Apply(float e) override {
    // Eased progress beyond 0 or 1 is held at the ends of the path, so overshooting curves do not
    // leave it.
    Vector3 p = pts.back();
    if (e <= 0) p = pts.front();
    else if (e < 1 && lengths.back() > 0) {
      // Progress is a share of the total length, which keeps the speed independent of how far
      // apart the waypoints are. With lengths 0, 2, 5 and e = 0.6, want is 3, i is 2 and u is (3 -
      // 2) / 3, a third of the way from sample 1 to 2.
      float want = e * lengths.back();
      auto it = std::lower_bound(lengths.begin(), lengths.end(), want);
      // At least 1, because the segment is read from i - 1 to i.
      size_t i = std::clamp<size_t>(it - lengths.begin(), 1, lengths.size() - 1);
      float seg = lengths[i] - lengths[i - 1];
      // Samples at the same place give a segment of length 0, which must not be divided by.
      float u = seg > 0 ? (want - lengths[i - 1]) / seg : 1;
      p = pts[i - 1] + (pts[i] - pts[i - 1]) * u;
    } else if (e < 1) {
      p = pts.front();
    }
    if (local) t->SetLocalPosition(p);
    else t->SetPosition(p);
  }
};

// Drives its steps from one local clock. Children are moved through Goto() directly, so their own
// playing, independent and autoKill settings have no effect here.
struct SeqCore : Core {
  struct Step {
    std::shared_ptr<Core> tween;        // null for a callback
    std::function<void()> callback;
    double start = 0;
    // Set once the clock has entered the step and cleared by Rewind(). It keeps a callback from
    // running twice and marks which children have start values to restore.
    bool reached = false;
  };
  std::vector<Step> steps;
  // Start of the step added last, with that tween's own delay included; Join() uses it.
  double lastStart = 0;

  bool IsSequence() const override { return true; }

  // One loop lasts until the latest end of a step; a callback counts as having no length.
  void Recompute() {
    double d = 0;
    for (auto& s : steps) {
      double end = s.start + (s.tween ? s.tween->Full() : 0);
      d = std::max(d, end);
    }
    duration = static_cast<float>(d);
  }

  // Takes a tween over from the Manager by setting its parent. A tween that already belongs to a
  // sequence is refused, so no tween is driven twice.
  void Add(std::shared_ptr<Core> t, double at) {
    if (!t || t.get() == this || t->parent) return;
    if (t->loops < 0) {
      LogWarning("Tween: an endless tween in a sequence plays once");
      t->loops = 1;
    }
    t->parent = this;
    // The child's delay becomes part of its start time: a tween with delay 0.5 placed at 2 starts
    // at 2.5. It is then zeroed so that it does not count twice.
    at += t->delay;
    t->delay = 0;
    t->delayLeft = 0;
    steps.push_back({std::move(t), nullptr, at, false});
    lastStart = at;
    Recompute();
  }

  // Sweeps one loop's local time from `from` to `to`.
  void Sweep(double to, double from) {
    // Steps are visited in the order they were added, not by start time. For a child at 1 with
    // length 2, a sweep from 0.5 to 1.25 moves it from 0 to 0.25; a sweep from 1.25 to 4 moves it
    // from 0.25 to 2 and completes it.
    if (to >= from) {
      for (auto& s : steps) {
        if (to < s.start) continue;
        if (!s.tween) {
          if (!s.reached) {
            // Marked before the call, so the step already counts as done while its callback runs.
            s.reached = true;
            if (s.callback) s.callback();
          }
          continue;
        }
        Core& c = *s.tween;
        if (c.killed || c.TargetGone()) continue;
        double full = c.Full();
        double cp = std::min(to - s.start, full);
        double cf = s.reached ? std::clamp(from - s.start, 0.0, full) : 0;
        // Leaves alone a child that has already ended; otherwise it would keep writing its end
        // value over later tweens of the same property.
        if (s.reached && cp == cf && c.started) continue;
        s.reached = true;
        c.position = cp;
        c.Goto(cp, cf);
        if (cp >= full && !c.complete) {
          c.complete = true;
          if (c.onComplete) c.onComplete();
        }
      }
    } else {
      // Backwards the steps go in reverse, so where two tweens share a property the earlier one
      // writes last. Callbacks do not run in this direction, and they stay reached.
      for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        if (!it->tween || !it->reached) continue;
        Core& c = *it->tween;
        if (c.killed || c.TargetGone()) continue;
        double full = c.Full();
        double cp = std::clamp(to - it->start, 0.0, full);
        double cf = std::clamp(from - it->start, 0.0, full);
        if (cp == cf) continue;
        c.position = cp;
        // Lets onComplete run again when the child next gets to its end.
        c.complete = false;
        c.Goto(cp, cf);
      }
    }
  }

  // Reverse order again: after moves 0 to 5 and 5 to 9 on one object, the second restores 5 and
  // then the first restores 0.
  void Rewind() override {
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
      if (it->tween && it->reached && !it->tween->killed && !it->tween->TargetGone()) {
        it->tween->Rewind();
        it->tween->position = 0;
        it->tween->complete = false;
      }
      it->reached = false;
    }
  }

  // Mirrors the clock in odd yoyo loops: with duration 4, local time 1 of loop 1 is 3, so the
  // children are swept backwards while the position grows.
  double LocalOf(long loop, double local) const {
    return loopType == LoopType::Yoyo && loop % 2 == 1 ? duration - local : local;
  }

  void Goto(double to, double from) override {
    // Set before the first sweep: from here on AsSeq() returns null, so callbacks cannot add steps
    // while Sweep() walks the vector.
    started = true;
    long lt, lf;
    double xt, xf;
    Split(*this, to, lt, xt);
    Split(*this, from, lf, xf);
    if (to >= from) {
      // With duration 2 and Restart, going from 1.5 to 2.5 sweeps 1.5 to 2, rewinds, then sweeps 0
      // to 0.5. No loop is skipped, however long the frame was.
      while (lf < lt) {
        // Finish this loop, then step into the next one.
        Sweep(LocalOf(lf, duration), LocalOf(lf, xf));
        lf++;
        xf = 0;
        // Rewinding clears `reached`, so callbacks run again in each Restart loop. A yoyo is not
        // rewound here, so its callbacks run once.
        if (loopType == LoopType::Restart) Rewind();
      }
      Sweep(LocalOf(lt, xt), LocalOf(lf, xf));
    } else {
      while (lf > lt) {
        Sweep(LocalOf(lf, 0), LocalOf(lf, xf));
        lf--;
        xf = duration;
      }
      Sweep(LocalOf(lt, xt), LocalOf(lf, xf));
    }
  }
};

class Manager : public Module {
 public:
  // The function-local static makes sure the module is created and registered exactly once, on
  // first use.
  static Manager& Get() {
    static Manager* m = [] {
      auto* mm = new Manager();
      Runtime::Get().AddModule(mm, 50);
      return mm;
    }();
    return *m;
  }

  void Add(std::shared_ptr<Core> c) { tweens_.push_back(std::move(c)); }

  void AfterUpdate() override {
    float scaled = Time::deltaTime();
    float unscaled = Time::unscaledDeltaTime();
    // Completion actions may add tweens. Fixing the count leaves those for the next update, and
    // going by index survives a reallocation of the vector.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; i++) {
      Core* c = tweens_[i].get();
      if (c->killed || c->parent || !c->playing) continue;
      // Checked before the tween is moved, because leaves hold raw Transform pointers.
      if (c->TargetGone()) {
        c->killed = true;
        continue;
      }
      Advance(*c, c->independent ? unscaled : scaled);
    }
    // Removal waits until after the loop so that the indices hold. Killed tweens are released
    // here; children stay alive through their sequence's step.
    std::erase_if(tweens_, [](const std::shared_ptr<Core>& c) { return c->killed || c->parent; });
  }

  static void Advance(Core& c, float dt) {
    double full = c.Full();
    if (!c.backwards) {
      if (!c.delaySet) {
        c.delaySet = true;
        c.delayLeft = c.delay;
      }
      if (c.delayLeft > 0) {
        c.delayLeft -= dt;
        if (c.delayLeft > 0) return;
        // Time left over from the delay goes into the movement: with 0.1 left and dt 0.3, the
        // tween moves on by 0.2 in the same frame.
        dt = -c.delayLeft;
        c.delayLeft = 0;
      }
      double from = c.position;
      double to = std::min(from + dt, full);
      // The first call must go through even when nothing moves: a tween of length 0 has to == from
      // == 0 and would otherwise never write its end value.
      bool first = !c.started;
      c.position = to;
      if (to != from || first) c.Goto(to, from);
      // A setter or callback run by Goto() may have killed the tween; it must not then complete as
      // well.
      if (c.killed) return;
      if (to >= full) Finish(c);
    } else {
      double from = c.position;
      double to = std::max(from - dt, 0.0);
      c.position = to;
      if (to != from) c.Goto(to, from);
      // Reaching the start only pauses: there is no onComplete and no automatic kill, so
      // PlayForward() can run it again.
      if (to <= 0) c.playing = false;
    }
  }

  // The flags are set before the action runs, so a Restart() from inside it is not undone
  // afterwards. That needs autoKill off, since a killed tween no longer answers to its handle.
  static void Finish(Core& c) {
    c.complete = true;
    c.playing = false;
    if (c.autoKill) c.killed = true;
    if (c.onComplete) {
      auto action = c.onComplete;  // the action may kill or restart this tween
      action();
    }
  }

  void OnReset() override {
    // The flag also reaches tweens held elsewhere, such as in the list copied by Tweens::Kill.
    for (auto& c : tweens_) c->killed = true;
    tweens_.clear();
  }

  std::vector<std::shared_ptr<Core>>& tweens() { return tweens_; }

 private:
  std::vector<std::shared_ptr<Core>> tweens_;
};

template <class T>
Tween MakeValue(std::function<T()> get, std::function<void(T)> set, T end, float duration, Transform* target) {
  auto c = std::make_shared<ValueLeaf<T>>();
  c->get = std::move(get);
  c->set = std::move(set);
  c->end = end;
  c->duration = std::max(duration, 0.0f);
  Tween h(c);
  if (target) h.SetTarget(target);
  // The Manager must take its reference before `c` goes out of scope: the handle is weak and does
  // not keep the tween alive.
  Manager::Get().Add(c);
  return h;
}

}  // namespace detail

using namespace detail;

// ---- Handles

Tween::Tween(std::shared_ptr<Core> core) : core_(core) {}
// Null once the tween is killed or released, which turns the setters into no-ops. The pointer is
// borrowed: the Manager's list or a sequence step keeps it valid.
Core* Tween::core() const {
  auto c = core_.lock();
  return c && !c->killed ? c.get() : nullptr;
}
bool Tween::IsActive() const { return core() != nullptr; }
bool Tween::IsPlaying() const {
  Core* c = core();
  return c && c->playing && !c->complete;
}
// Ignores `killed`, because autoKill sets it at the moment of completion. The answer lasts until
// the tween is released.
bool Tween::IsComplete() const {
  auto c = core_.lock();
  return c && c->complete;
}
Tween& Tween::SetEase(Ease e) {
  if (Core* c = core()) c->ease = e;
  return *this;
}
Tween& Tween::SetDelay(float s) {
  // Counts from the next time delayLeft is loaded, by the first Advance() or a Restart().
  if (Core* c = core(); c && !c->started) c->delay = std::max(s, 0.0f);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (Core* c = core()) {
    // A child must have a finite length. Otherwise 0 becomes 1 and every negative count becomes
    // -1.
    if (c->parent && loops < 0) loops = 1;
    c->loops = loops < 0 ? -1 : std::max(loops, 1);
    c->loopType = type;
    if (c->parent) static_cast<SeqCore*>(c->parent)->Recompute();
  }
  return *this;
}
Tween& Tween::SetLoops(int loops) { return SetLoops(loops, Tweens::defaultLoopType); }
Tween& Tween::SetUpdate(bool independent) {
  if (Core* c = core()) c->independent = independent;
  return *this;
}
Tween& Tween::SetId(std::string id) {
  if (Core* c = core()) c->id = std::move(id);
  return *this;
}
Tween& Tween::SetTarget(const Object* target) {
  if (Core* c = core()) {
    c->target = target;
    c->hasTarget = target != nullptr;
    // Ties the tween to the object's life without extending it; a null target removes the tie.
    c->targetLife = target ? std::weak_ptr<char>(target->Life()) : std::weak_ptr<char>();
  }
  return *this;
}
Tween& Tween::SetAutoKill(bool a) {
  if (Core* c = core()) c->autoKill = a;
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> action) {
  if (Core* c = core()) c->onComplete = std::move(action);
  return *this;
}
void Tween::Kill(bool complete) {
  Core* c = core();
  if (!c) return;
  // Complete() refuses endless tweens and children of a sequence; those are killed where they
  // stand.
  if (complete) Complete();
  c->killed = true;
}
void Tween::Complete() {
  Core* c = core();
  if (!c || c->parent || c->complete || c->loops < 0) return;
  double full = c->Full();
  double from = c->position;
  c->position = full;
  c->backwards = false;
  // Goes through everything between here and the end, so a sequence still runs the callbacks it
  // has not reached.
  c->Goto(full, from);
  Manager::Finish(*c);
}
void Tween::Pause() {
  if (Core* c = core()) c->playing = false;
}
void Tween::Play() {
  // A completed tween does not resume; it takes Restart() or PlayBackwards().
  if (Core* c = core(); c && !c->complete) c->playing = true;
}
void Tween::Restart(bool includeDelay) {
  Core* c = core();
  if (!c || c->parent) return;
  c->Rewind();
  c->position = 0;
  c->complete = false;
  c->backwards = false;
  c->playing = true;
  // Marks the delay as loaded; otherwise the next Advance() would load it again and ignore
  // includeDelay.
  c->delaySet = true;
  c->delayLeft = includeDelay ? c->delay : 0;
}
void Tween::PlayBackwards() {
  Core* c = core();
  if (!c || c->parent) return;
  c->backwards = true;
  c->complete = false;
  // At position 0 there is nothing to play back, so the tween stays paused.
  c->playing = c->position > 0;
}
void Tween::PlayForward() {
  Core* c = core();
  if (!c || c->parent) return;
  c->backwards = false;
  c->playing = c->position < c->Full();
}
float Tween::Duration(bool includeLoops) const {
  Core* c = core();
  if (!c) return 0;
  return includeLoops ? static_cast<float>(c->Full()) : c->duration;
}
float Tween::Elapsed() const {
  Core* c = core();
  return c ? static_cast<float>(c->position) : 0;
}
const std::string& Tween::id() const {
  // Gives the returned reference something to point to when there is no tween.
  static const std::string none;
  Core* c = core();
  return c ? c->id : none;
}

// ---- Sequences

static SeqCore* AsSeq(Core* c) { return c && c->IsSequence() && !c->started ? static_cast<SeqCore*>(c) : nullptr; }

Sequence& Sequence::Append(const Tween& t) {
  if (SeqCore* s = AsSeq(core()); s && t.core()) s->Add(t.shared(), s->duration);
  return *this;
}
Sequence& Sequence::Join(const Tween& t) {
  // Starts together with the step added last, plus this tween's own delay.
  if (SeqCore* s = AsSeq(core()); s && t.core()) s->Add(t.shared(), s->lastStart);
  return *this;
}
Sequence& Sequence::Insert(float at, const Tween& t) {
  if (SeqCore* s = AsSeq(core()); s && t.core()) s->Add(t.shared(), std::max(at, 0.0f));
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> action) {
  if (SeqCore* s = AsSeq(core())) {
    s->steps.push_back({nullptr, std::move(action), s->duration, false});
    s->lastStart = s->duration;
  }
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (SeqCore* s = AsSeq(core())) {
    // A gap is not a step of its own: only the clock moves on, so the next Append() starts later.
    s->duration += std::max(seconds, 0.0f);
    s->lastStart = s->duration;
  }
  return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
  if (SeqCore* s = AsSeq(core())) {
    double d = std::max(seconds, 0.0f);
    // With steps at 0 and 1.5 and a duration of 2, an interval of 1 gives 1, 2.5 and 3.
    for (auto& st : s->steps) st.start += d;
    s->duration += static_cast<float>(d);
    s->lastStart += d;
  }
  return *this;
}

// ---- Factory

Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float end, float d) {
  return MakeValue<float>(std::move(get), std::move(set), end, d, nullptr);
}
Tween Tweens::To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float d) {
  return MakeValue<Vector2>(std::move(get), std::move(set), end, d, nullptr);
}
Tween Tweens::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float d) {
  return MakeValue<Vector3>(std::move(get), std::move(set), end, d, nullptr);
}
Tween Tweens::To(std::function<Color()> get, std::function<void(Color)> set, Color end, float d) {
  return MakeValue<Color>(std::move(get), std::move(set), end, d, nullptr);
}

namespace {
using Get3 = Vector3 (Transform::*)() const;
using Set3 = void (Transform::*)(const Vector3&);

// Passes the transform as target too, so that the tween ends with it; the lambdas hold only a raw
// pointer.
Tween Whole(Transform& t, Get3 get, Set3 set, Vector3 end, float d) {
  Transform* p = &t;
  return MakeValue<Vector3>([p, get] { return (p->*get)(); }, [p, set](Vector3 v) { (p->*set)(v); }, end, d, p);
}
Tween Axis(Transform& t, Get3 get, Set3 set, int axis, float end, float d) {
  Transform* p = &t;
  return MakeValue<float>([p, get, axis] { return (p->*get)()[axis]; },
                          [p, get, set, axis](float v) {
                            // Reads the vector anew on each write and changes one component, so
                            // MoveX and MoveY can run on the same transform at once.
                            Vector3 cur = (p->*get)();
                            cur[axis] = v;
                            (p->*set)(cur);
                          },
                          end, d, p);
}
}  // namespace

Tween Tweens::Move(Transform& t, Vector3 e, float d) { return Whole(t, &Transform::position, &Transform::SetPosition, e, d); }
Tween Tweens::MoveX(Transform& t, float e, float d) { return Axis(t, &Transform::position, &Transform::SetPosition, 0, e, d); }
Tween Tweens::MoveY(Transform& t, float e, float d) { return Axis(t, &Transform::position, &Transform::SetPosition, 1, e, d); }
Tween Tweens::MoveZ(Transform& t, float e, float d) { return Axis(t, &Transform::position, &Transform::SetPosition, 2, e, d); }
Tween Tweens::LocalMove(Transform& t, Vector3 e, float d) {
  return Whole(t, &Transform::localPosition, &Transform::SetLocalPosition, e, d);
}
Tween Tweens::LocalMoveX(Transform& t, float e, float d) {
  return Axis(t, &Transform::localPosition, &Transform::SetLocalPosition, 0, e, d);
}
Tween Tweens::LocalMoveY(Transform& t, float e, float d) {
  return Axis(t, &Transform::localPosition, &Transform::SetLocalPosition, 1, e, d);
}
Tween Tweens::LocalMoveZ(Transform& t, float e, float d) {
  return Axis(t, &Transform::localPosition, &Transform::SetLocalPosition, 2, e, d);
}
Tween Tweens::Scale(Transform& t, Vector3 e, float d) {
  return Whole(t, &Transform::localScale, &Transform::SetLocalScale, e, d);
}
Tween Tweens::Scale(Transform& t, float e, float d) { return Scale(t, Vector3(e), d); }
Tween Tweens::ScaleX(Transform& t, float e, float d) { return Axis(t, &Transform::localScale, &Transform::SetLocalScale, 0, e, d); }
Tween Tweens::ScaleY(Transform& t, float e, float d) { return Axis(t, &Transform::localScale, &Transform::SetLocalScale, 1, e, d); }
Tween Tweens::ScaleZ(Transform& t, float e, float d) { return Axis(t, &Transform::localScale, &Transform::SetLocalScale, 2, e, d); }

// A negative duration becomes 0, which makes the rotation jump to its end on the first update.
static Tween MakeRotate(Transform& t, Vector3 end, float d, bool local) {
  auto c = std::make_shared<RotateLeaf>();
  c->t = &t;
  c->local = local;
  c->end = end;
  c->duration = std::max(d, 0.0f);
  Tween h(c);
  h.SetTarget(&t);
  Manager::Get().Add(c);
  return h;
}
Tween Tweens::Rotate(Transform& t, Vector3 e, float d) { return MakeRotate(t, e, d, false); }
Tween Tweens::LocalRotate(Transform& t, Vector3 e, float d) { return MakeRotate(t, e, d, true); }

Tween Tweens::Path(Transform& t, std::vector<Vector3> points, float d, bool local, int samples) {
  auto c = std::make_shared<PathLeaf>();
  c->t = &t;
  c->local = local;
  c->samples = samples;
  c->waypoints = std::move(points);
  c->duration = std::max(d, 0.0f);
  Tween h(c);
  h.SetTarget(&t);
  Manager::Get().Add(c);
  return h;
}

// Add the steps before the next update: an empty sequence has length 0 and would complete right
// there, and a started one takes no more.
Sequence Tweens::NewSequence() {
  auto c = std::make_shared<SeqCore>();
  Sequence s(c);
  Manager::Get().Add(c);
  return s;
}

int Tweens::Kill(const Object* target, bool complete) {
  // Tweens without a target store null, so a null argument would otherwise match all of them.
  if (!target) return 0;
  int n = 0;
  auto list = Manager::Get().tweens();  // completion actions may add tweens
  for (auto& c : list)
    if (!c->killed && !c->parent && c->target == target) {
      Tween(c).Kill(complete);
      n++;
    }
  return n;
}
int Tweens::Kill(const std::string& id, bool complete) {
  int n = 0;
  auto list = Manager::Get().tweens();
  for (auto& c : list)
    if (!c->killed && !c->parent && c->id == id) {
      Tween(c).Kill(complete);
      n++;
    }
  return n;
}
int Tweens::PlayBackwards(const std::string& id) {
  int n = 0;
  // No copy of the list is needed here: PlayBackwards() only sets flags and runs no actions.
  for (auto& c : Manager::Get().tweens())
    if (!c->killed && !c->parent && c->id == id) {
      Tween(c).PlayBackwards();
      n++;
    }
  return n;
}
int Tweens::PlayForward(const std::string& id) {
  int n = 0;
  for (auto& c : Manager::Get().tweens())
    if (!c->killed && !c->parent && c->id == id) {
      Tween(c).PlayForward();
      n++;
    }
  return n;
}
void Tweens::KillAll() {
  // Only marks them, so it can be called from an action during AfterUpdate(), which removes them
  // at its end. No onComplete runs.
  for (auto& c : Manager::Get().tweens()) c->killed = true;
}
// Counts paused tweens and completed ones kept by autoKill off; a sequence counts as one.
int Tweens::ActiveCount() {
  int n = 0;
  for (auto& c : Manager::Get().tweens())
    if (!c->killed && !c->parent) n++;
  return n;
}

// Runs from p1 at u = 0 to p2 at u = 1; p0 and p3 only shape the bend. At u = 1 the weights of p0,
// p1 and p3 cancel to 0 and that of p2 is 0.5 * (1 + 4 - 3) = 1.
Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float u) {
  float u2 = u * u, u3 = u2 * u;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

}  // namespace engine
