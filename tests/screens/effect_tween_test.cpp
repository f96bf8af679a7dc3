// The effect toolbox on the runtime's fixed-step clock: frames of 10 ms, so every boundary of an
// effect falls between two frames and a check one frame before and after tells which side it is on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/smart_pool.h"
#include "platform/runtime/template.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"
#include "platform/ui/element.h"
#include "platform/ui/graphic.h"
#include "screens/effect_tween.h"
#include "support/runtime_fixture.h"

using engine::GameObject;
using engine::Vector3;

namespace {

constexpr double kFrame = 0.01;

class EffectTweenTest : public testsupport::RuntimeTest {
 protected:
  EffectTween* fx = nullptr;
  GameObject* obj = nullptr;
  double now = 0;  // seconds of game time stepped since the effect began

  // The time scale is global and one test sets it to 0, so it is put back to 1 both before and
  // after each test.
  void SetUp() override {
    RuntimeTest::SetUp();
    engine::Time::SetTimeScale(1);
    now = 0;
    fx = GameObject::Create("Effects")->AddComponent<EffectTween>();
    obj = GameObject::Create("Target");
  }
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    RuntimeTest::TearDown();
  }
  // Steps to `t` seconds after the effect began.
  void At(double t) {
    // Rounds because a difference such as 0.15 - 0.1 can divide to just under 5, and cutting it
    // off would lose a frame. A time that is not ahead of `now` steps no frame.
    int n = static_cast<int>(std::lround((t - now) / kFrame));
    if (n > 0) engine::Runtime::Get().StepFrames(n, kFrame);
    // Counts stepped frames whatever the time scale is, so frames stepped at scale 0 add to `now`
    // as well.
    now += n * kFrame;
  }
  // One axis is enough, because the effects checked with it scale uniformly.
  float Scale() const { return obj->transform().localScale().x; }
  Vector3 Pos() const { return obj->transform().position(); }
};

// A scale timeline: the effect, then (time, uniform scale) checkpoints and when its action runs.
struct ScaleCase {
  std::string name;
  // Scale the object has before the effect starts. Click also receives it as an argument and
  // returns to it, while EffectTarget starts from 1 whatever it is.
  float restScale;
  std::vector<std::pair<double, float>> points;
  double done;  // the action runs between done - 0.01 and done + 0.01; < 0: no action to watch
};

// The checkpoints sit at the joints of each timeline and halfway along some legs. Click drops to
// 0.8 of its rest scale, 2 to 1.6, in 0.1 s and takes as long to return. The 1 given to ShowButton
// does not delay it but stretches the first growth from 0.2 to 1.2 s: at 0.6 s the scale is half
// of 1.5, and the later legs follow one second later than without it.
TEST_F(EffectTweenTest, ScaleEffectsFollowTheirTimelines) {
  const std::vector<ScaleCase> cases = {
      {"Click", 2.0f, {{0.05, 1.8f}, {0.1, 1.6f}, {0.15, 1.8f}, {0.2, 2.0f}, {0.4, 2.0f}}, -1},
      {"ShowButton0", 0.0f, {{0.1, 0.75f}, {0.2, 1.5f}, {0.35, 0.9f}, {0.45, 1.2f}, {0.55, 1.0f}}, -1},
      {"ShowButton1", 0.0f, {{0.6, 0.75f}, {1.2, 1.5f}, {1.35, 0.9f}, {1.45, 1.2f}, {1.55, 1.0f}}, -1},
      {"EffectTarget", 3.0f, {{0.01, 1.005f}, {0.2, 1.1f}, {0.35, 0.9f}, {0.45, 1.05f}, {0.55, 1.0f}}, 0.55},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh runtime, target and clock, so its times count from 0 and nothing from
    // the case before is still running.
    TearDown();
    SetUp();
    obj->transform().SetLocalScale(Vector3(c.restScale));
    int actions = 0;
    if (c.name == "Click") fx->Click(obj->transform(), Vector3(c.restScale));
    if (c.name == "ShowButton0") fx->ShowButton(obj->transform());
    if (c.name == "ShowButton1") fx->ShowButton(obj->transform(), 1);
    if (c.name == "EffectTarget") fx->EffectTarget(obj->transform(), [&] { actions++; });
    for (auto [t, scale] : c.points) {
      // Brackets the action by a frame on either side, 0.54 and 0.56 for EffectTarget. The
      // checkpoint at 0.55 is then already passed, so its scale is read without stepping further.
      if (c.done > 0 && t >= c.done) {
        At(c.done - 0.01);
        EXPECT_EQ(actions, 0) << "action before " << c.done;
        At(c.done + 0.01);
        EXPECT_EQ(actions, 1) << "action at " << c.done;
      }
      At(t);
      // The tolerance is tighter than one frame on the fast legs: Click moves 0.04 per frame, so
      // being a frame early or late fails.
      EXPECT_NEAR(Scale(), scale, 0.011f) << "at " << t;
    }
  }
}

TEST_F(EffectTweenTest, CloseButtonGrowsFromItsScaleShrinksAndEndsAtOne) {
  obj->transform().SetLocalScale(Vector3(2));
  int calls = 0;
  // The 0.3 is a wait before anything moves. Growth to 1.2 times the start, 2 to 2.4, then takes
  // until 0.5 s, and the shrink to nothing until 0.8 s; halfway through it, at 0.65 s, the scale
  // is 1.2.
  fx->CloseButton(obj->transform(), [&] { calls++; }, 0.3f);
  At(0.29);
  EXPECT_FLOAT_EQ(Scale(), 2.0f);  // still waiting
  At(0.5);
  EXPECT_NEAR(Scale(), 2.4f, 0.01f);
  At(0.65);
  EXPECT_NEAR(Scale(), 1.2f, 0.01f);
  At(0.79);
  EXPECT_LT(Scale(), 0.1f);
  EXPECT_EQ(calls, 0);
  At(0.81);
  EXPECT_EQ(obj->transform().localScale(), Vector3(1));  // not the 2 it started from
  EXPECT_EQ(calls, 1);
}

TEST_F(EffectTweenTest, MoveStopsWherePausedOrKilledAndOnlyAFinishedMoveRunsItsAction) {
  int moved = 0;
  fx->MoveToPos(obj->transform(), Vector3(10, 0, 0), 1, [&] { moved++; });
  At(0.5);
  EXPECT_NEAR(Pos().x, 5, 0.01f);  // Linear
  fx->PauseSequence();
  // The 1.5 s spent paused do not count. Half of the move is left when it resumes at 2.0, so it
  // ends at 2.5.
  At(2.0);
  EXPECT_NEAR(Pos().x, 5, 0.01f);
  fx->PlaySequence();
  At(2.49);
  EXPECT_EQ(moved, 0);
  At(2.51);
  EXPECT_EQ(Pos(), Vector3(10, 0, 0));
  EXPECT_EQ(moved, 1);

  fx->MoveToPos(obj->transform(), Vector3(0, 0, 0), 1, [&] { moved++; });
  // From here on times are relative to `now`, because the second move starts at about 2.51. After
  // 0.3 s of the way from 10 to 0 the object is at 7.
  At(now + 0.3);
  fx->StopSequence();
  const float stoppedAt = Pos().x;
  EXPECT_NEAR(stoppedAt, 7, 0.01f);
  // Well past the time the move would have ended: a stopped move neither goes on nor jumps to its
  // end, and its action does not run.
  At(now + 2);
  EXPECT_FLOAT_EQ(Pos().x, stoppedAt);
  EXPECT_EQ(moved, 1);
}

TEST_F(EffectTweenTest, MoveYWaitsItsDelayAndUsesItsEase) {
  obj->transform().SetPosition(Vector3(3, 1, 0));
  int done = 0;
  // The ease and the 0.5 s delay come after the action, so the move runs from 0.5 to 1.5 s.
  fx->MoveToPosY(obj->transform(), 5, 1, [&] { done++; }, engine::Ease::OutQuart, 0.5f);
  At(0.49);
  EXPECT_FLOAT_EQ(Pos().y, 1);
  At(1.0);
  // OutQuart gives 1 - 0.5^4 = 0.9375 at half time, so y is 4.75 on its way from 1 to 5.
  EXPECT_NEAR(Pos().y, 1 + 4 * 0.9375f, 0.01f);  // OutQuart at half time
  EXPECT_FLOAT_EQ(Pos().x, 3);
  At(1.51);
  EXPECT_FLOAT_EQ(Pos().y, 5);
  EXPECT_EQ(done, 1);
}

TEST_F(EffectTweenTest, PushRecoilsAwayFromThePushAndReleasesHelpers) {
  obj->transform().SetPosition(Vector3(1, 0, 0));
  std::vector<std::string> order;
  fx->PushEffect(obj->transform(), Vector3(0, 0, 0), [&] { order.push_back("callback"); });
  // The flag drops within the call itself, before any frame, so a helper added right after the
  // push already finds it busy.
  EXPECT_FALSE(fx->isDone);
  fx->Helper([&] { order.push_back("helper"); });
  // The push has three legs of 0.15 s: 0.1 away from the push point, back past the start to 0.95,
  // then home at 0.45 s.
  At(0.15);
  EXPECT_NEAR(Pos().x, 1.1f, 0.002f);
  At(0.3);
  EXPECT_NEAR(Pos().x, 0.95f, 0.002f);
  At(0.44);
  EXPECT_TRUE(order.empty());
  At(0.46);
  EXPECT_EQ(Pos(), Vector3(1, 0, 0));
  EXPECT_TRUE(fx->isDone);
  At(0.48);  // the helper looks once per frame
  EXPECT_EQ(order, (std::vector<std::string>{"callback", "helper"}));

  // After a completed push a new helper runs at its next check, without another push.
  fx->Helper([&] { order.push_back("late helper"); });
  At(now + 0.02);
  EXPECT_EQ(order.back(), "late helper");
}

TEST_F(EffectTweenTest, PushFromTheObjectsOwnPlaceKeepsItStill) {
  obj->transform().SetPosition(Vector3(2, 3, 0));
  int called = 0;
  // The push point is the object's own position, so there is no direction to recoil in. The object
  // must stay put, yet the effect still takes its 0.45 s before the action runs.
  fx->PushEffect(obj->transform(), Vector3(2, 3, 0), [&] { called++; });
  for (double t : {0.1, 0.2, 0.3, 0.44}) {
    At(t);
    EXPECT_EQ(Pos(), Vector3(2, 3, 0)) << t;
  }
  EXPECT_EQ(called, 0);
  At(0.46);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(fx->isDone);
}

TEST_F(EffectTweenTest, OnlyTheLastWaitRunsItsAction) {
  std::vector<int> ran;
  fx->WaitTime(1, [&] { ran.push_back(1); });
  At(0.1);
  fx->WaitTime(1, [&] { ran.push_back(2); });
  // Past the first wait's end at 1.0 but before the second's at 1.1: the second call has replaced
  // the first, not queued behind it.
  At(1.05);
  EXPECT_TRUE(ran.empty());
  At(1.12);
  EXPECT_EQ(ran, std::vector<int>{2});
  // Leaves time for a late or repeated action to show up.
  At(3);
  EXPECT_EQ(ran, std::vector<int>{2});
}

TEST_F(EffectTweenTest, NothingAdvancesWhileTheTimeScaleIsZero) {
  int waited = 0, faded = 0;
  obj->AddComponent<engine::RectTransform>();
  auto* group = obj->AddComponent<engine::CanvasGroup>();
  auto* img = obj->AddComponent<engine::Image>();
  img->fillAmount = 1;
  fx->WaitTime(0.2f, [&] { waited++; });
  fx->FadePage(*group, [&] { faded++; });
  fx->FillAmount(*img, 0);
  fx->SpinRotate(obj->transform(), 0.5f, Vector3(0, 0, 90));
  // Set after the effects have started, so this covers effects already under way and not just new
  // ones.
  engine::Time::SetTimeScale(0);
  At(5);
  EXPECT_EQ(waited + faded, 0);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_FLOAT_EQ(img->fillAmount, 1);
  EXPECT_NEAR(obj->transform().eulerAngles().z, 0, 1e-3f);
  engine::Time::SetTimeScale(1);
  // Relative to `now`, which has counted the five seconds of frozen frames. 0.6 s of running time
  // is enough for all four effects to finish.
  At(now + 0.6);
  EXPECT_EQ(waited, 1);
  EXPECT_EQ(faded, 1);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FLOAT_EQ(img->fillAmount, 0);
  EXPECT_NEAR(obj->transform().eulerAngles().z, 90, 1e-3f);
}

TEST_F(EffectTweenTest, ShadowPopsAtThePointAndVanishes) {
  GameObject* shadow = GameObject::Create("Shadow");
  fx->shadow = &shadow->transform();
  fx->PlayShadow(Vector3(4, -1, 0));
  // Checked before any frame: the shadow is placed and shrunk to 0 within the call, so it cannot
  // flash at its old place or size.
  EXPECT_EQ(shadow->transform().position(), Vector3(4, -1, 0));
  EXPECT_EQ(shadow->transform().localScale(), Vector3(0));
  At(0.1);
  EXPECT_GT(shadow->transform().localScale().x, 0.2f);
  At(0.21);
  EXPECT_EQ(shadow->transform().localScale(), Vector3(0));
}

TEST_F(EffectTweenTest, BombPathPassesAroundItsTarget) {
  obj->transform().SetPosition(Vector3(-5, 0, 0));
  int hit = 0;
  fx->ExcuteTrippleBomb(obj->transform(), Vector3(0, 0, 0), [&] { hit++; });
  // The path starts and ends at y = 0, so its ends alone would not show the loop. The extremes are
  // gathered from every frame, starting from values that the first sample replaces.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (double t = 0.01; t < 0.5; t += 0.01) {
    At(t);
    minX = std::min(minX, Pos().x), maxX = std::max(maxX, Pos().x);
    minY = std::min(minY, Pos().y), maxY = std::max(maxY, Pos().y);
  }
  EXPECT_EQ(hit, 0);
  At(0.52);
  EXPECT_EQ(hit, 1);
  EXPECT_EQ(Pos(), Vector3(0, 0, 0));
  // It went over, left of, under and right of the target on its way.
  EXPECT_GT(maxY, 0.9f);
  EXPECT_LT(minY, -0.9f);
  EXPECT_GT(maxX, 0.9f);
  EXPECT_LT(minX, -4.9f);
}

TEST_F(EffectTweenTest, AnEffectWhoseObjectIsDestroyedRunsNothingMore) {
  int calls = 0;
  fx->CloseButton(obj->transform(), [&] { calls++; });
  fx->SpawnBall(obj->transform(), Vector3(1, 1, 0), [&] { calls++; });
  At(0.1);
  // The toolbox that started both effects lives on; losing the target alone must be enough to drop
  // their actions.
  engine::Destroy(obj);
  At(1);
  EXPECT_EQ(calls, 0);
}

TEST_F(EffectTweenTest, TheFirstToolboxStaysTheSharedOne) {
  EXPECT_EQ(EffectTween::Ins.Get(), fx);
  // A later toolbox does not take over while the first is alive. It is not promoted when the first
  // goes either: the place stays free for the next one created.
  auto* second = GameObject::Create("More")->AddComponent<EffectTween>();
  EXPECT_EQ(EffectTween::Ins.Get(), fx);
  engine::Destroy(&fx->gameObject());
  // Steps two frames so the destruction has taken effect before the third is created.
  At(0.02);
  auto* third = GameObject::Create("Third")->AddComponent<EffectTween>();
  EXPECT_EQ(EffectTween::Ins.Get(), third);
  (void)second;
}

// Coins as the reward effect spawns them: pooled copies of a bare template.
class CoinRewardTest : public EffectTweenTest {
 protected:
  // Nothing but its name is set, since these tests look at the coins' count, scale and active
  // state.
  std::shared_ptr<engine::Template> coin = std::make_shared<engine::Template>();
  GameObject* target = nullptr;
  engine::ParticleEmitter* burst = nullptr;
  void SetUp() override {
    // Must come first, because it creates the runtime and the `fx` used below.
    EffectTweenTest::SetUp();
    coin->root.name = "Coin";
    target = GameObject::Create("Wallet");
    target->transform().SetPosition(Vector3(5, 5, 0));
    burst = GameObject::Create("Burst")->AddComponent<engine::ParticleEmitter>();
    fx->coinEffect = burst;
  }
  // Recognises coins by their pool component and includes inactive ones, so coins that have landed
  // still count.
  std::vector<GameObject*> Coins() const {
    std::vector<GameObject*> out;
    for (GameObject* go : engine::AllGameObjects())
      if (go->GetComponent<PoolIdentify>()) out.push_back(go);
    return out;
  }
  int ActiveCoins() const {
    int n = 0;
    for (GameObject* go : Coins()) n += go->activeSelf();
    return n;
  }
};

TEST_F(CoinRewardTest, AtOnceEachCoinHoldsLongerThanTheOneBefore) {
  int method = 0;
  fx->SpawnCoinReward(false, coin, Vector3(0, 0, 0), target->transform(), 3, [&] { method++; });
  // The burst is placed by the call itself, 0.65 to the left of the target.
  EXPECT_EQ(burst->transform().position(), Vector3(4.35f, 5, 0));
  ASSERT_EQ(Coins().size(), 3u);
  for (GameObject* c : Coins()) {
    // The scale may vary from coin to coin, so it is checked as a range.
    EXPECT_GE(c->transform().localScale().x, 0.5f);
    EXPECT_LE(c->transform().localScale().x, 0.8f);
  }
  // Holds of 0.2, 0.25 and 0.3 s: the coins land at 1.05, 1.10 and 1.15 s.
  for (auto [t, left] : std::vector<std::pair<double, int>>{{1.04, 3}, {1.06, 2}, {1.11, 1}, {1.16, 0}}) {
    At(t);
    EXPECT_EQ(ActiveCoins(), left) << "at " << t;
  }
  EXPECT_TRUE(burst->isPlaying());
  EXPECT_EQ(Coins().size(), 3u);  // landed coins stay, inactive
  // Without pacing the action does not run, even long after the last coin has landed.
  At(3);
  EXPECT_EQ(method, 0);
}

TEST_F(CoinRewardTest, PacedCoinsComeApartAndTheActionFollowsTheLast) {
  int method = 0;
  fx->SpawnCoinReward(true, coin, Vector3(0, 0, 0), target->transform(), 3, [&] { method++; });
  EXPECT_TRUE(Coins().empty());
  // Each pair of times brackets one spawn, the coins coming about 0.075 s apart. None exists right
  // after the call, unlike the unpaced case.
  for (auto [t, spawned] : std::vector<std::pair<double, size_t>>{{0.07, 0}, {0.09, 1}, {0.14, 1}, {0.16, 2},
                                                                  {0.22, 2}, {0.24, 3}}) {
    At(t);
    EXPECT_EQ(Coins().size(), spawned) << "at " << t;
    // Both 0.09 are the same literal, so the exact comparison picks that checkpoint and no other.
    if (t == 0.09) {
      EXPECT_NEAR(Coins().front()->transform().localScale().x, 0.772f, 0.002f);  // 0.8, two frames into its shrink
    }
  }
  At(1.46);
  EXPECT_EQ(method, 0);
  At(1.50);
  EXPECT_EQ(method, 1);
  EXPECT_EQ(ActiveCoins(), 0);
}

// Both calls share one counter. The unpaced one runs no action, so the single count comes from the
// paced one, at about 1.25 s even with no coin to wait for.
TEST_F(CoinRewardTest, NoCoinsStillRunsThePacedAction) {
  int method = 0;
  fx->SpawnCoinReward(false, coin, Vector3(0, 0, 0), target->transform(), 0, [&] { method++; });
  fx->SpawnCoinReward(true, coin, Vector3(0, 0, 0), target->transform(), 0, [&] { method++; });
  At(1.24);
  EXPECT_EQ(method, 0);
  At(1.27);
  EXPECT_EQ(method, 1);
  EXPECT_TRUE(Coins().empty());
}

}  // namespace
