/*
 * Builds short tween sequences that scale, move, spin or fade objects, and flies reward coins to a
 * target. Most methods append steps to a new sequence and pass it to Run, which restarts it and
 * keeps it in s. The two MoveToPos methods keep theirs in sMove, the one handle that StopSequence,
 * PauseSequence and PlaySequence act on. Completion handlers that touch an object hold a Ref and
 * test it, since the object may be gone by then. PushEffect and Helper are linked through isDone.
 */
#include "screens/effect_tween.h"

#include <glm/geometric.hpp>

#include "core/smart_pool.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/random.h"
#include "platform/runtime/template.h"
#include "platform/runtime/transform.h"
#include "platform/ui/ui_tweens.h"

using engine::Ease;
using engine::Ref;
using engine::Sequence;
using engine::Transform;
using engine::Tweens;
using engine::Vector3;

ENGINE_DEFINE_COMPONENT(EffectTween, engine::Component, shadow, coinEffect, isDone)

namespace {
// Where a flying coin ends, beside its target.
constexpr Vector3 kCoinLanding{-0.7f, 0, 0};
// Where the coin effect plays, beside the target.
constexpr Vector3 kCoinEffectOffset{-0.65f, 0, 0};
constexpr float kPacedCoinGap = 0.075f;
// Counted from the last spawn. A paced coin flies for 1 second, so this leaves 0.25 seconds after
// the last arrival.
constexpr float kCoinRewardTail = 1.25f;
}  // namespace

// The first instance to wake while Ins is empty takes it; later ones leave it alone.
void EffectTween::Awake() {
  if (!Ins) Ins = this;
}

Sequence EffectTween::NewSequence(Transform& obj) {
  Sequence seq = Tweens::NewSequence();
  seq.SetTarget(&obj);
  return seq;
}

// Keeps only the newest handle. An earlier sequence is not stopped here, so effects on different
// objects can overlap.
void EffectTween::Run(Sequence seq) {
  seq.Restart();
  s = seq;
}

// The caller passes the resting scale instead of having it read from the object, so a click in the
// middle of an earlier effect still ends at the right size. A startScale of 1 goes to 0.8 and back
// in 0.2 seconds.
void EffectTween::Click(Transform& obj, Vector3 startScale) {
  Sequence seq = NewSequence(obj);
  seq.Append(Tweens::Scale(obj, startScale * 0.8f, 0.1f).SetEase(Ease::Linear));
  seq.Append(Tweens::Scale(obj, startScale, 0.1f).SetEase(Ease::Linear));
  Run(seq);
}

// Only the first step depends on time: with 0.3 it takes 0.5 seconds, and the settling steps add
// 0.35, so 0.85 in all.
void EffectTween::ShowButton(Transform& obj, float time) {
  Sequence seq = NewSequence(obj);
  seq.Append(Tweens::Scale(obj, Vector3(1.5f), time + 0.2f).SetEase(Ease::Linear));
  seq.Append(Tweens::Scale(obj, Vector3(0.9f), 0.15f).SetEase(Ease::Linear));
  seq.Append(Tweens::Scale(obj, Vector3(1.2f), 0.1f).SetEase(Ease::Linear));
  seq.Append(Tweens::Scale(obj, Vector3(1.0f), 0.1f).SetEase(Ease::Linear));
  Run(seq);
}

void EffectTween::CloseButton(Transform& obj, Action method, float timeWait) {
  Sequence seq = NewSequence(obj);
  // The swell is relative to the scale at the time of this call, before timeWait has passed.
  seq.Append(Tweens::Scale(obj, obj.localScale() * 1.2f, 0.2f).SetEase(Ease::Linear));
  seq.Append(Tweens::Scale(obj, Vector3(0), 0.3f).SetEase(Ease::Linear));
  seq.SetDelay(timeWait);
  Ref<Transform> target(&obj);
  seq.OnComplete([target, method] {
    // Restores full size before the method runs, so an object that is hidden there has a usable
    // scale when shown again.
    if (target) target->SetLocalScale(Vector3(1));
    if (method) method();
  });
  Run(seq);
}

void EffectTween::MoveToPos(Transform& obj, Vector3 target, float time, Action method) {
  Sequence seq = NewSequence(obj);
  // The method hangs on the move itself; MoveToPosY puts its callback on the whole sequence.
  seq.Append(Tweens::Move(obj, target, time).SetEase(Ease::Linear).OnComplete([method] {
    if (method) method();
  }));
  seq.Restart();
  sMove = seq;
}

void EffectTween::MoveToPosY(Transform& obj, float target, float time, Action callback, Ease ease, float delay) {
  Sequence seq = NewSequence(obj);
  seq.Append(Tweens::MoveY(obj, target, time).SetEase(ease));
  seq.SetDelay(delay);
  seq.OnComplete([callback] {
    if (callback) callback();
  });
  seq.Restart();
  sMove = seq;
}

// The shadow rests at scale 0, which makes it invisible. It grows to 0.7 at the given position and
// drops back to 0 when the tween completes. Without a shadow object nothing happens.
void EffectTween::PlayShadow(Vector3 pos) {
  Transform* t = shadow.Get();
  if (!t) return;
  t->SetPosition(pos);
  t->SetLocalScale(Vector3(0));
  Ref<Transform> ref(t);
  Tweens::Scale(*t, Vector3(0.7f), 0.2f).OnComplete([ref] {
    if (ref) ref->SetLocalScale(Vector3(0));
  });
}

void EffectTween::FillAmount(engine::Image& img, float target, Action method, float time) {
  engine::UiTweens::FillAmount(img, target, time).OnComplete([method] {
    if (method) method();
  });
}

engine::GameObject* EffectTween::SpawnCoin(const std::shared_ptr<const engine::Template>& coin, Vector3 pos,
                                           float scale) {
  engine::GameObject* go = SmartPool::Spawn(coin, pos, engine::QuaternionIdentity());
  if (go) go->transform().SetLocalScale(Vector3(scale));
  return go;
}

// Both references are tested because the coin or the target can disappear during the flight. The
// coin is deactivated, not destroyed.
void EffectTween::CoinArrived(Ref<engine::GameObject> coin, Ref<Transform> target) {
  if (coin) coin->SetActive(false);
  if (coinEffect) coinEffect->Play();
  if (target) EffectTarget(*target);
}

void EffectTween::SpawnCoinReward(bool check, std::shared_ptr<const engine::Template> coin, Vector3 pos,
                                  Transform& target, int32_t number, Action method) {
  // Placed once for all the coins; each arrival only plays it again.
  if (coinEffect) coinEffect->transform().SetPosition(target.position() + kCoinEffectOffset);
  Ref<Transform> targetRef(&target);
  // Paced coins leave one by one from a coroutine; otherwise all are spawned in this call as a
  // burst.
  if (check) {
    StartCoroutine(CoSpawnCoinReward(std::move(coin), pos, targetRef, number, std::move(method)));
    return;
  }
  Ref<EffectTween> self(this);
  // The hold grows by 0.05 per coin so that a burst lands one by one: the first arrives after 0.1
  // + 0.2 + 0.75 = 1.05 seconds, the second after 1.10.
  float hold = 0.2f;
  for (int32_t i = 0; i < number; i++, hold += 0.05f) {
    engine::GameObject* go = SpawnCoin(coin, pos, engine::Random::Range(0.5f, 0.8f));
    if (!go) return;
    Transform& t = go->transform();
    engine::Vector2 c = engine::Random::insideUnitCircle();
    // Scatters the coin up to one unit around pos and puts it on the z = 0 plane.
    Vector3 spread(pos.x + c.x, pos.y + c.y, 0);
    Sequence seq = NewSequence(t);
    seq.Append(Tweens::Move(t, spread, 0.1f));
    // A move to the point already reached, which serves as the pause.
    seq.Append(Tweens::Move(t, spread, hold));
    seq.Append(Tweens::Move(t, target.position() + kCoinLanding, 0.75f));
    // Joined to the flight, so the coin shrinks while it travels rather than afterwards.
    seq.Join(Tweens::Scale(t, 0.1f, 0.75f));
    Ref<engine::GameObject> coinRef(go);
    seq.OnComplete([self, coinRef, targetRef] {
      if (self) self->CoinArrived(coinRef, targetRef);
    });
    Run(seq);
  }
}

// Waits before each coin, the first included. Three coins take 3 * 0.075 seconds to spawn and the
// tail adds 1.25, so the method runs after about 1.475 seconds. A number of zero or less spawns
// nothing and leaves just the tail.
engine::Routine EffectTween::CoSpawnCoinReward(std::shared_ptr<const engine::Template> coin, Vector3 pos,
                                               Ref<Transform> target, int32_t number, Action method) {
  Ref<EffectTween> self(this);
  while (number > 0) {
    co_await engine::WaitForSeconds{kPacedCoinGap};
    engine::GameObject* go = SpawnCoin(coin, pos, 0.8f);
    // The target is tested for each coin because it can vanish during the waits.
    if (go && target) {
      Transform& t = go->transform();
      Sequence seq = NewSequence(t);
      seq.Append(Tweens::Move(t, target->position() + kCoinLanding, 1.0f));
      seq.Join(Tweens::Scale(t, 0.1f, 1.0f));
      Ref<engine::GameObject> coinRef(go);
      seq.OnComplete([self, coinRef, target] {
        if (self) self->CoinArrived(coinRef, target);
      });
      Run(seq);
    }
    number--;
  }
  co_await engine::WaitForSeconds{kCoinRewardTail};
  if (method) method();
}

void EffectTween::EffectTarget(Transform& obj, Action method) {
  // Starts from full size, so coins landing in quick succession do not build on a half-finished
  // bump.
  obj.SetLocalScale(Vector3(1));
  Sequence seq = NewSequence(obj);
  seq.Append(Tweens::Scale(obj, Vector3(1.1f), 0.2f).SetEase(Ease::Linear));
  seq.Append(Tweens::Scale(obj, Vector3(0.9f), 0.15f).SetEase(Ease::Linear));
  seq.Append(Tweens::Scale(obj, Vector3(1.05f), 0.1f).SetEase(Ease::Linear));
  seq.Append(Tweens::Scale(obj, Vector3(1.0f), 0.1f).SetEase(Ease::Linear));
  seq.OnComplete([method] {
    if (method) method();
  });
  Run(seq);
}

void EffectTween::SpawnBall(Transform& obj, Vector3 target, Action callback) {
  Sequence seq = NewSequence(obj);
  seq.Append(Tweens::Move(obj, target, 0.5f).SetEase(Ease::Linear));
  // Added as the last step of the sequence, so it runs once the move has ended.
  seq.AppendCallback([callback] {
    if (callback) callback();
  });
  Run(seq);
}

void EffectTween::ChangeBallFollowPath(Transform& obj, std::vector<Vector3> path, Action callback, float time) {
  Sequence seq = NewSequence(obj);
  seq.Append(Tweens::Path(obj, std::move(path), time).SetEase(Ease::Linear));
  seq.AppendCallback([callback] {
    if (callback) callback();
  });
  Run(seq);
}

// Nudges the object away from pushPos, slightly past its start the other way, then back. At x = 2
// pushed from x = 0, it goes to 2.1, 1.95 and 2 in 0.45 seconds.
void EffectTween::PushEffect(Transform& obj, Vector3 pushPos, Action callback) {
  const Vector3 start = obj.position();
  // Lowered until this sequence completes; Helper's wait depends on it.
  isDone = false;
  Vector3 d(0);
  // Normalizing a zero vector gives no valid direction. When the points coincide d stays zero, and
  // the sequence runs its full time with the object in place.
  if (glm::length(start - pushPos) > 1e-5f) d = glm::normalize(start - pushPos);
  Sequence seq = NewSequence(obj);
  seq.Append(Tweens::Move(obj, start + d * 0.1f, 0.15f).SetEase(Ease::OutQuart));
  seq.Append(Tweens::Move(obj, start - d * 0.05f, 0.15f).SetEase(Ease::Linear));
  seq.Append(Tweens::Move(obj, start, 0.15f).SetEase(Ease::Linear));
  seq.AppendCallback([callback] {
    if (callback) callback();
  });
  Ref<EffectTween> self(this);
  seq.OnComplete([self] {
    if (self) self->isDone = true;
  });
  Run(seq);
}

void EffectTween::Helper(Action callBack) { StartCoroutine(IWait(std::move(callBack))); }

engine::Routine EffectTween::IWait(Action callBack) {
  // Polls the flag instead of a particular push, so if isDone is already true the wait ends
  // without a new push.
  engine::WaitUntil pushed{[this] { return isDone; }};
  co_await pushed;
  if (callBack) callBack();
}

void EffectTween::WaitTime(float time, Action callBack) {
  // One timed wait at a time: a new call cancels the pending one, and the callback of that one
  // does not run.
  if (iWait.IsRunning()) StopCoroutine(iWait);
  iWait = StartCoroutine(IWait(time, std::move(callBack)));
}

engine::Routine EffectTween::IWait(float time, Action callBack) {
  co_await engine::WaitForSeconds{time};
  if (callBack) callBack();
}

void EffectTween::ExcuteCallBack(const Action& main, const Action& callback) {
  if (main) main();
  if (callback) callback();
}

void EffectTween::ExcuteTrippleBomb(Transform& obj, Vector3 target, Action callback) {
  // Circles the target before landing: from the current position to the points one unit above,
  // left, below and right of it, then to the target itself.
  std::vector<Vector3> path = {obj.position(),         target + Vector3(0, 1, 0), target + Vector3(-1, 0, 0),
                               target + Vector3(0, -1, 0), target + Vector3(1, 0, 0), target};
  Sequence seq = NewSequence(obj);
  seq.Append(Tweens::Path(obj, std::move(path), 0.5f).SetEase(Ease::OutQuad));
  seq.OnComplete([callback] {
    if (callback) callback();
  });
  Run(seq);
}

void EffectTween::SpinRotate(Transform& obj, float time, Vector3 target, Action callback) {
  Sequence seq = NewSequence(obj);
  seq.Append(Tweens::Rotate(obj, target, time).SetEase(Ease::InOutCirc));
  seq.OnComplete([callback] {
    if (callback) callback();
  });
  Run(seq);
}

void EffectTween::FadePage(engine::CanvasGroup& page, Action callback) {
  // NewSequence takes a Transform, so the sequence is built here with the canvas group as its
  // target.
  Sequence seq = Tweens::NewSequence();
  seq.SetTarget(&page);
  seq.Append(engine::UiTweens::Fade(page, 0, 0.2f).SetEase(Ease::Linear));
  seq.OnComplete([callback] {
    if (callback) callback();
  });
  Run(seq);
}

void EffectTween::StarEffect(Transform& obj, std::vector<Vector3> path, Action callback) {
  Sequence seq = NewSequence(obj);
  seq.Append(Tweens::Path(obj, std::move(path), 2.0f).SetEase(Ease::InExpo));
  // Joined to the path with the same length and ease, so the spin and the travel speed up
  // together.
  seq.Join(Tweens::Rotate(obj, Vector3(0, 0, -1080), 2.0f).SetEase(Ease::InExpo));
  seq.SetLoops(-1);
  seq.OnComplete([callback] {
    if (callback) callback();
  });
  Run(seq);
}

void EffectTween::StopSequence() {
  // The handle can outlast its move, so it is tested before use. Effects started through Run are
  // not affected.
  if (sMove.IsActive()) sMove.Kill();
}

void EffectTween::PauseSequence() {
  if (sMove.IsActive()) sMove.Pause();
}

void EffectTween::PlaySequence() {
  if (sMove.IsActive()) sMove.Play();
}
