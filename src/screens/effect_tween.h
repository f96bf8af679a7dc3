#pragma once
// Small animation effects for buttons, pages, coins, balls and bombs. Each effect builds a short
// sequence with fixed durations, scales and eases, starts it at once and runs its action (when one is
// given) at the end. Everything runs on scaled game time, so a time scale of 0 holds every effect.
// An effect's sequence goes with its object: when the object is destroyed the rest of the effect,
// its action included, never runs.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/runtime/content.h"
#include "platform/runtime/coroutine.h"
#include "platform/runtime/object.h"
#include "platform/tween/tween.h"
#include "platform/ui/element.h"
#include "platform/ui/graphic.h"
#include "platform/ui/particles.h"

class EffectTween : public engine::Component {
  ENGINE_COMPONENT(EffectTween)
 public:
  using Action = std::function<void()>;

  // The first instance created that still exists.
  static inline engine::Ref<EffectTween> Ins;

  engine::Ref<engine::Transform> shadow;
  // Moved next to a coin reward's target and played as each coin arrives.
  engine::Ref<engine::ParticleEmitter> coinEffect;
  // The sequence last started by any effect but the two moves; a newer one does not stop it.
  engine::Sequence s;
  // The sequence last started by MoveToPos or MoveToPosY: the one Stop/Pause/PlaySequence act on.
  engine::Sequence sMove;
  // The wait of the last WaitTime.
  engine::Coroutine iWait;
  // False while a push runs, true once one has completed.
  bool isDone = false;

  // Press: down to 0.8 x startScale and back, 0.1 s each.
  void Click(engine::Transform& obj, engine::Vector3 startScale);
  // Pop in: 1.5 (time + 0.2 s), 0.9 (0.15 s), 1.2 (0.1 s), 1 (0.1 s).
  void ShowButton(engine::Transform& obj, float time = 0);
  // After timeWait: grow by 1.2 (0.2 s), shrink to nothing (0.3 s); then scale 1 and method.
  void CloseButton(engine::Transform& obj, Action method = {}, float timeWait = 0);
  void MoveToPos(engine::Transform& obj, engine::Vector3 target, float time, Action method = {});
  void MoveToPosY(engine::Transform& obj, float target, float time, Action callback,
                  engine::Ease ease = engine::Ease::OutQuart, float delay = 0);
  // The shadow blob appears at pos, grows to 0.7 in 0.2 s, then vanishes.
  void PlayShadow(engine::Vector3 pos);
  void FillAmount(engine::Image& img, float target, Action method = {}, float time = 0.5f);
  // Coins fly from pos to target. check: one coin every 0.075 s, then method 1.25 s after the last;
  // otherwise all at once, each held a little longer than the one before (method is not run).
  void SpawnCoinReward(bool check, std::shared_ptr<const engine::Template> coin, engine::Vector3 pos,
                       engine::Transform& target, int32_t number, Action method);
  // Pulse: scale 1, 1.1, 0.9, 1.05, 1.
  void EffectTarget(engine::Transform& obj, Action method = {});
  void SpawnBall(engine::Transform& obj, engine::Vector3 target, Action callback);
  void ChangeBallFollowPath(engine::Transform& obj, std::vector<engine::Vector3> path, Action callback,
                            float time = 0.2f);
  // Pushed away from pushPos by 0.1, back past the start by 0.05, then home; 0.15 s each.
  void PushEffect(engine::Transform& obj, engine::Vector3 pushPos, Action callback);
  // Runs callBack once isDone is true (checked once per frame).
  void Helper(Action callBack);
  // Runs callBack after `time` seconds; a later call drops the wait of an earlier one.
  void WaitTime(float time, Action callBack);
  void ExcuteCallBack(const Action& main, const Action& callback);
  void ExcuteTrippleBomb(engine::Transform& obj, engine::Vector3 target, Action callback);
  void SpinRotate(engine::Transform& obj, float time, engine::Vector3 target, Action callback = {});
  void FadePage(engine::CanvasGroup& page, Action callback);
  // An endless loop of a 2 s flight along path with a spin; callback is its completion action, which
  // an endless loop never reaches.
  void StarEffect(engine::Transform& obj, std::vector<engine::Vector3> path, Action callback);
  void StopSequence();
  void PauseSequence();
  void PlaySequence();

  void Awake() override;

 private:
  engine::Routine IWait(Action callBack);
  engine::Routine IWait(float time, Action callBack);
  engine::Routine CoSpawnCoinReward(std::shared_ptr<const engine::Template> coin, engine::Vector3 pos,
                                    engine::Ref<engine::Transform> target, int32_t number, Action method);
  // A coin that reached its target: it goes away, the effect plays and the target pulses.
  void CoinArrived(engine::Ref<engine::GameObject> coin, engine::Ref<engine::Transform> target);
  // Spawns one coin at pos, scaled uniformly by `scale`.
  engine::GameObject* SpawnCoin(const std::shared_ptr<const engine::Template>& coin, engine::Vector3 pos,
                                float scale);
  // A new sequence that dies with `obj`.
  static engine::Sequence NewSequence(engine::Transform& obj);
  // Restarts `seq` from its beginning and keeps it in s.
  void Run(engine::Sequence seq);
};
