/*
 * Drives tweens and sequences by stepping the runtime by hand and compares the transforms with
 * positions worked out from the elapsed time. `Seconds` advances the clock in steps of an eighth
 * of a second, so half and quarter points fall exactly on a frame and many checks can ask for
 * exact equality. Linear easing is set wherever a value part of the way through is checked.
 * Completion counters and logs show whether callbacks ran, and in what order.
 */
#include <gtest/gtest.h>

#include "platform/runtime/object.h"
#include "platform/runtime/time.h"
#include "platform/runtime/transform.h"
#include "platform/tween/tween.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace {

class TweenTest : public testsupport::RuntimeTest {
 protected:
  Transform& NewTransform(const char* name = "t") { return GameObject::Create(name)->transform(); }
  // Frames of exactly representable length, so positions land on step boundaries.
  static void Seconds(float s) {
    // The small slack stops rounding from adding a step: `Seconds(0.5)` takes four, at t = 0,
    // 0.125, 0.25 and 0.375.
    for (float t = 0; t < s - 1e-6f; t += 0.125f) Runtime::Get().Step(0.125);
  }
};

TEST_F(TweenTest, StartValueIsReadAtFirstUpdateAndEndIsExact) {
  Transform& t = NewTransform();
  Tween tw = Tweens::LocalMoveX(t, 10, 1).SetEase(Ease::Linear);
  t.SetLocalPosition({2, 5, 0});  // moved after the tween was made, before its first update
  Seconds(0.5f);
  // Half way from 2, the position at the first update, to 10: 2 + 8 * 0.5 = 6. Had the start been
  // read when the tween was made, x would not be 6.
  EXPECT_FLOAT_EQ(t.localPosition().x, 6);
  EXPECT_FLOAT_EQ(t.localPosition().y, 5) << "one-axis tweens leave the other axes alone";
  Seconds(0.5f);
  EXPECT_EQ(t.localPosition().x, 10);
  EXPECT_FALSE(tw.IsActive()) << "a finished tween is removed";
}

TEST_F(TweenTest, DelayAndCompletionActionRunInOrder) {
  Transform& t = NewTransform();
  int done = 0;
  // The delay comes before the duration, so the scale is still untouched at 0.5 s and the tween
  // ends at 0.75 s.
  Tweens::Scale(t, 2.0f, 0.25f).SetDelay(0.5f).SetEase(Ease::Linear).OnComplete([&] { done++; });
  Seconds(0.5f);
  EXPECT_EQ(t.localScale(), Vector3(1));
  EXPECT_EQ(done, 0);
  Seconds(0.25f);
  EXPECT_EQ(t.localScale(), Vector3(2));
  EXPECT_EQ(done, 1);
  Seconds(1);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, KillByTargetRunsNoCompletionAndLeavesValueWhereItIs) {
  Transform& a = NewTransform("a");
  Transform& b = NewTransform("b");
  int doneA = 0, doneB = 0;
  Tweens::LocalMoveX(a, 8, 1).SetEase(Ease::Linear).OnComplete([&] { doneA++; });
  Tweens::LocalRotate(a, {0, 0, 90}, 1).OnComplete([&] { doneA++; });
  Tweens::LocalMoveX(b, 8, 1).OnComplete([&] { doneB++; });
  Seconds(0.5f);
  // The count covers the move and the rotation, both on `a`. Its x stays at 8 * 0.5 = 4 and does
  // not jump to the end or back to the start.
  EXPECT_EQ(Tweens::Kill(&a), 2);
  Seconds(1);
  EXPECT_EQ(doneA, 0);
  EXPECT_FLOAT_EQ(a.localPosition().x, 4);
  EXPECT_EQ(doneB, 1) << "other targets go on";
}

TEST_F(TweenTest, DeadHandlesAndDestroyedTargetsAreNoOps) {
  Transform& t = NewTransform();
  int done = 0;
  Tween tw = Tweens::MoveY(t, 3, 1).OnComplete([&] { done++; });
  tw.Kill();
  tw.Kill();
  // Setters on a dead handle still return something to chain on, but they do not bring the tween
  // back, and `Complete` does not run its callback.
  tw.SetEase(Ease::InBack).Restart();
  tw.Complete();
  EXPECT_FALSE(tw.IsActive());
  EXPECT_EQ(done, 0);

  GameObject* go = GameObject::Create("gone");
  Tweens::MoveY(go->transform(), 3, 1).OnComplete([&] { done++; });
  Seconds(0.25f);
  Destroy(go);
  Seconds(2);  // must not touch the freed transform
  EXPECT_EQ(done, 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, BackAndForthLoopReturnsExactlyToStart) {
  Transform& t = NewTransform();
  t.SetLocalPosition({-300, 454, 0});
  // The duration is for one pass and two loops make one trip there and back, so this takes 4 s:
  // 300 at 2 s, 0 at 3 s, -300 at 4 s.
  Tweens::LocalMoveX(t, 300, 2).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  Seconds(2);
  EXPECT_EQ(t.localPosition().x, 300);
  Seconds(1);
  EXPECT_FLOAT_EQ(t.localPosition().x, 0);
  Seconds(1);
  EXPECT_EQ(t.localPosition().x, -300);

  // Endless: goes on swinging and never completes.
  int done = 0;
  Tween endless = Tweens::LocalMoveY(t, 515, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  endless.OnComplete([&] { done++; });
  Seconds(1.5f);
  // At 1.5 s the second pass is half way back from 515 to 454: 515 - 61 * 0.5 = 484.5.
  EXPECT_FLOAT_EQ(t.localPosition().y, 484.5f);
  Seconds(10);
  EXPECT_TRUE(endless.IsPlaying());
  EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, RotationTakesTheShortestWay) {
  Transform& t = NewTransform();
  t.SetLocalEulerAngles({0, 0, 350});
  Tweens::LocalRotate(t, {0, 0, 10}, 1).SetEase(Ease::Linear);
  Seconds(0.25f);
  // From 350 to 10 the short way is +20 degrees. A quarter of it gives 355, which `DeltaAngle`
  // reports as -5; three quarters give 365, reported as 5.
  EXPECT_NEAR(DeltaAngle(0, t.localEulerAngles().z), -5, 1e-3);
  Seconds(0.5f);
  EXPECT_NEAR(DeltaAngle(0, t.localEulerAngles().z), 5, 1e-3) << "turned +15 through 0, not -335";
  Seconds(0.25f);
  EXPECT_NEAR(t.localEulerAngles().z, 10, 1e-3);
}

TEST_F(TweenTest, TimeScaleZeroHoldsScaledTweensOnly) {
  Transform& scaled = NewTransform("s");
  Transform& free = NewTransform("f");
  Tweens::LocalMoveX(scaled, 1, 1).SetEase(Ease::Linear);
  // `SetUpdate(true)` puts this tween on unscaled time, so it is half done after the frozen half
  // second while the other has not started.
  Tweens::LocalMoveX(free, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
  Time::SetTimeScale(0);
  Seconds(0.5f);
  EXPECT_EQ(scaled.localPosition().x, 0);
  EXPECT_FLOAT_EQ(free.localPosition().x, 0.5f);
  Time::SetTimeScale(1);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(scaled.localPosition().x, 0.5f);
  EXPECT_EQ(free.localPosition().x, 1);
}

TEST_F(TweenTest, SequenceAppendJoinCallbackAndIntervalRunInOrder) {
  Transform& t = NewTransform();
  std::vector<std::string> log;
  // Makes a callback that notes its name and the game time. The name is copied because the
  // callback runs long after this call; `log` is held by reference and has to outlive the
  // sequence.
  auto note = [&](std::string s) { return [&log, s] { log.push_back(s + "@" + std::to_string(Time::time())); }; };
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::LocalMoveX(t, 1, 0.5f).OnComplete(note("move")));
  // `Join` starts together with the move appended before it, not after it. The timeline is: move 0
  // to 0.5, scale 0 to 0.25, call at 0.5, a wait until 0.75, then up until 1.0.
  s.Join(Tweens::Scale(t, 2.0f, 0.25f).OnComplete(note("scale")));
  s.AppendCallback(note("call"));
  s.AppendInterval(0.25f);
  s.Append(Tweens::LocalMoveY(t, 1, 0.25f).OnComplete(note("up")));
  s.OnComplete(note("seq"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  EXPECT_EQ(Tweens::ActiveCount(), 1) << "tweens of a sequence do not run on their own";
  Seconds(0.5f);
  EXPECT_EQ(t.localPosition().y, 0) << "the last step waits for the interval";
  Seconds(0.5f);
  // At equal times the order still counts: a tween's own completion comes before the callback
  // appended after it, and the sequence's completion comes last.
  EXPECT_EQ(log, (std::vector<std::string>{"scale@0.250000", "move@0.500000", "call@0.500000", "up@1.000000",
                                           "seq@1.000000"}));
  EXPECT_EQ(t.localPosition(), Vector3(1, 1, 0));
}

TEST_F(TweenTest, SequenceRestartPauseAndKillWithoutCompleting) {
  Transform& t = NewTransform();
  int calls = 0, done = 0;
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::LocalMoveX(t, 4, 1).SetEase(Ease::Linear));
  s.AppendCallback([&] { calls++; });
  s.OnComplete([&] { done++; });
  s.Restart();
  Seconds(0.5f);
  s.Pause();
  Seconds(1);
  // The paused second does not count: 0.5 s of play gives 4 * 0.5 = 2.
  EXPECT_FLOAT_EQ(t.localPosition().x, 2);
  s.Play();
  Seconds(0.25f);
  s.Restart();
  // Checked without a step in between, so `Restart` itself puts the position back.
  EXPECT_EQ(t.localPosition().x, 0) << "restart goes back to the start values";
  Seconds(0.5f);
  s.Kill();
  Seconds(2);
  EXPECT_FLOAT_EQ(t.localPosition().x, 2);
  // The callback sits at 1 s, but no run got that far: the first was restarted at 0.75 s and the
  // second killed at 0.5 s.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, EndlessSequenceRestartsEachPass) {
  Transform& t = NewTransform();
  int calls = 0;
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::LocalMoveX(t, 1, 0.5f).SetEase(Ease::Linear));
  s.AppendCallback([&] { calls++; });
  s.SetLoops(-1);
  // A pass lasts 0.5 s, so the callback runs at 0.5 s and 1.0 s, and the third pass is half done.
  // That one starts from 0 again, which gives x = 0.5.
  Seconds(1.25f);
  EXPECT_EQ(calls, 2);
  EXPECT_FLOAT_EQ(t.localPosition().x, 0.5f);
}

TEST_F(TweenTest, PlayBackwardsByIdReturnsToStart) {
  Transform& t = NewTransform();
  t.SetLocalScale({0.5f, 0.5f, 0.5f});
  // Without `SetAutoKill(false)` the finished tween would be removed, and `PlayBackwards` would
  // find nothing under this id.
  Tweens::Scale(t, 1.0f, 0.5f).SetId("SettingUI").SetAutoKill(false);
  Seconds(0.5f);
  EXPECT_EQ(t.localScale(), Vector3(1));
  EXPECT_EQ(Tweens::PlayBackwards("SettingUI"), 1);
  EXPECT_EQ(Tweens::PlayBackwards("Other"), 0);
  // Twice the tween's length, to show that it stops at the start value and stays there.
  Seconds(1);
  EXPECT_EQ(t.localScale(), Vector3(0.5f));
}

TEST_F(TweenTest, PathPassesThroughEveryPoint) {
  Transform& t = NewTransform();
  std::vector<Vector3> seen;
  std::vector<Vector3> pts = {{1, 1, 0}, {2, 0, 1}, {3, 0, 0}};
  Tweens::Path(t, pts, 1).SetEase(Ease::Linear);
  // Keeps the smallest distance to each point over all frames, since a frame need not land exactly
  // on one. The straight legs from the origin add up to about 4.56, so an even pace covers roughly
  // 0.023 a step, a little less than the 0.03 allowed below.
  float closest[3] = {1e9f, 1e9f, 1e9f};
  for (int i = 0; i < 200; i++) {
    Runtime::Get().Step(1.0 / 200);
    for (int k = 0; k < 3; k++) closest[k] = std::min(closest[k], glm::length(t.position() - pts[k]));
  }
  for (int k = 0; k < 3; k++) EXPECT_LT(closest[k], 0.03f) << "point " << k;
  EXPECT_EQ(t.position(), pts.back());
}

}  // namespace

namespace {

// Three endless back-and-forth loops on unscaled time, as a swinging arrow uses them.
TEST_F(TweenTest, SwingingArrowLoopsStayInStepAndFreezeWhenKilled) {
  Transform& arrow = GameObject::Create("Arrow")->transform();
  arrow.SetLocalEulerAngles({0, 0, -70});
  arrow.SetLocalPosition({-300, 454, 0});
  Tweens::LocalMoveX(arrow, 300, 2).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
  Tweens::LocalRotate(arrow, {0, 0, -110}, 2).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
  // Takes half as long as the other two, so y goes up and comes back down while x crosses once.
  Tweens::LocalMoveY(arrow, 515, 1).SetEase(Ease::OutCubic).SetLoops(-1, LoopType::Yoyo).SetUpdate(true);
  // All three loops run on unscaled time, so stopping the game clock must not hold them.
  Time::SetTimeScale(0);
  Seconds(1);
  EXPECT_NEAR(arrow.localPosition().x, 0, 1e-3);
  EXPECT_NEAR(arrow.localPosition().y, 515, 1e-3);
  // Half way from -70 to -110. At the same moment x is half way across and y is at its top.
  EXPECT_NEAR(DeltaAngle(0, arrow.localEulerAngles().z), -90, 1e-3);
  Seconds(1);
  EXPECT_NEAR(arrow.localPosition().x, 300, 1e-3);
  EXPECT_NEAR(arrow.localPosition().y, 454, 1e-3);
  EXPECT_NEAR(DeltaAngle(0, arrow.localEulerAngles().z), -110, 1e-3);
  Seconds(0.5f);
  EXPECT_EQ(Tweens::Kill(&arrow), 3);
  Vector3 frozen = arrow.localPosition();
  Seconds(1);
  EXPECT_EQ(arrow.localPosition(), frozen);
  // Half a second into the way back x has covered a quarter of it: 300 - 600 * 0.25 = 150.
  EXPECT_NEAR(frozen.x, 150, 1e-3);
}

}  // namespace
