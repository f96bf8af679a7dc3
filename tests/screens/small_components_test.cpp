// The slider relay and the countdown.
#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/time.h"
#include "platform/ui/element.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "screens/slider_component.h"
#include "screens/time_valid.h"
#include "support/runtime_fixture.h"

using engine::GameObject;

namespace {

class SmallComponentsTest : public testsupport::RuntimeTest {
 protected:
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    RuntimeTest::TearDown();
  }
};

TEST_F(SmallComponentsTest, SliderRelayPassesEachChangeOnceWithTheSlidersValue) {
  auto* go = GameObject::Create("Volume");
  go->AddComponent<engine::RectTransform>();
  auto* slider = go->AddComponent<engine::Slider>();
  slider->wholeNumbers = true;
  slider->maxValue = 10;
  auto* relay = go->AddComponent<SliderComponent>();
  relay->Reset();
  ASSERT_EQ(relay->_slider.Get(), slider);
  Frames(1);

  relay->SetSliderValue(3);  // no listeners yet: nothing else happens
  EXPECT_FLOAT_EQ(relay->GetSliderValue(), 3);

  std::vector<float> got;
  relay->action.AddListener([&](float v) { got.push_back(v); });
  relay->SetSliderValue(6.6f);  // the slider rounds: the relay passes what the slider holds
  slider->SetValue(2);          // a change made on the slider itself, as a drag would
  slider->SetValue(2);          // no change, no event
  EXPECT_EQ(got, (std::vector<float>{7, 2}));
}

class CountdownTest : public SmallComponentsTest {
 protected:
  TimeValid* timer = nullptr;
  engine::Image* fill = nullptr;
  void SetUp() override {
    SmallComponentsTest::SetUp();
    auto* go = GameObject::Create("Timer");
    auto* child = GameObject::Create("Fill", &go->transform());
    child->AddComponent<engine::RectTransform>();
    fill = child->AddComponent<engine::Image>();
    timer = go->AddComponent<TimeValid>();
    timer->Reset();
  }
};

TEST_F(CountdownTest, EmptiesTheFillThenCallsBackOnceOnTheFollowingFrame) {
  ASSERT_EQ(timer->time.Get(), fill);
  int calls = 0;
  timer->OnShow(3, [&] { calls++; });
  Frames(90);
  EXPECT_NEAR(fill->fillAmount, 0.5f, 0.01f);
  int frames = 90;
  while (timer->currentTime > 0 && frames < 400) {
    Frames(1);
    frames++;
  }
  EXPECT_NEAR(frames, 180, 1);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0);
  EXPECT_EQ(calls, 0);  // the frame that reached 0 does not call back
  Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(timer->isEnd);
  Frames(30);
  EXPECT_EQ(calls, 1);
}

TEST_F(CountdownTest, ZeroNeverShownAndRestartedCountdowns) {
  // Zero: the action runs on the next frame and the fill is left alone.
  fill->fillAmount = 0.7f;
  int zero = 0;
  timer->OnShow(0, [&] { zero++; });
  EXPECT_EQ(zero, 0);
  Frames(1);
  EXPECT_EQ(zero, 1);
  EXPECT_FLOAT_EQ(fill->fillAmount, 0.7f);

  // Never shown: ends on its first frame with nothing to run.
  auto* idle = GameObject::Create("Idle")->AddComponent<TimeValid>();
  Frames(1);
  EXPECT_TRUE(idle->isEnd);

  // A new countdown replaces the running one and its action.
  int first = 0, second = 0;
  timer->OnShow(1, [&] { first++; });
  Frames(30);
  timer->OnShow(1, [&] { second++; });
  Frames(55);
  EXPECT_EQ(first + second, 0);
  Frames(10);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(CountdownTest, StandsStillWhileTheTimeScaleIsZeroAndMayRestartItselfFromItsAction) {
  int calls = 0;
  timer->OnShow(0.5f, [&] {
    if (++calls == 1) timer->OnShow(0.5f, [&] { calls += 10; });
  });
  Frames(10);
  const float left = timer->currentTime;
  engine::Time::SetTimeScale(0);
  Frames(200);
  EXPECT_FLOAT_EQ(timer->currentTime, left);
  EXPECT_EQ(calls, 0);
  engine::Time::SetTimeScale(1);
  Frames(30);
  EXPECT_EQ(calls, 1);
  Frames(40);
  EXPECT_EQ(calls, 11);
}

}  // namespace
