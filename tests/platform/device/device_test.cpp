#include <gtest/gtest.h>

#include <thread>

#include "platform/device/application.h"
#include "platform/device/toast.h"
#include "platform/device/vibration.h"
#include "platform/render/renderer.h"
#include "platform/runtime/app_options.h"
#include "platform/runtime/log.h"
#include "platform/runtime/time.h"
#include "support/runtime_fixture.h"

using namespace engine;

namespace {

class DeviceTest : public testsupport::RuntimeTest {
 protected:
  // Frames of exactly 10 ms, so the pattern's boundaries fall on frames.
  static void Ms(int n) {
    for (int i = 0; i < n / 10; ++i) Runtime::Get().Step(0.010);
  }
};

TEST_F(DeviceTest, CallsAreRecordedInOrder) {
  Frames(1);
  Vibration::Init();
  Vibration::Vibrate(100);
  Vibration::VibratePattern({0, 50, 100}, 0);
  Vibration::Cancel();
  const auto& r = Vibration::Record();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_TRUE(Vibration::initialized());
  EXPECT_EQ(r[0].kind, VibrationCall::Kind::Init);
  EXPECT_EQ(r[1].kind, VibrationCall::Kind::OneShot);
  EXPECT_EQ(r[1].milliseconds, 100);
  EXPECT_EQ(r[2].kind, VibrationCall::Kind::Pattern);
  EXPECT_EQ(r[2].pattern, (std::vector<int64_t>{0, 50, 100}));
  EXPECT_EQ(r[2].repeat, 0);
  EXPECT_EQ(r[3].kind, VibrationCall::Kind::Cancel);
  EXPECT_FALSE(Vibration::IsVibrating());
  // A runtime reset also empties the call record.
  Runtime::Get().Reset();
  EXPECT_TRUE(Vibration::Record().empty());
}

TEST_F(DeviceTest, MotorFollowsOneShotAndPatterns) {
  struct Sample {
    // Counted from the previous sample, not from the start of the pattern.
    int afterMs;
    bool on;
  };
  // One shot of 100 ms.
  Vibration::Vibrate(100);
  EXPECT_TRUE(Vibration::IsVibrating());
  Ms(90);
  EXPECT_TRUE(Vibration::IsVibrating());
  Ms(20);
  EXPECT_FALSE(Vibration::IsVibrating());

  // Wait 0, buzz 50, wait 100, repeating from the start: on 0-50, off 50-150, on 150-200, ...
  Vibration::VibratePattern({0, 50, 100}, 0);
  // Seven samples at 20, 60, 140, 160, 190, 220 and 320 ms. With a 150 ms period the last two fall
  // at 70 (waiting) and 20 (buzzing).
  const Sample looping[] = {{20, true}, {40, false}, {80, false}, {20, true}, {30, true}, {30, false}, {100, true}};
  for (const auto& s : looping) {
    Ms(s.afterMs);
    EXPECT_EQ(Vibration::IsVibrating(), s.on) << "at +" << s.afterMs;
  }
  Vibration::Cancel();
  EXPECT_FALSE(Vibration::IsVibrating());

  // Repeat from index 3 (a buzz): after the first pass the motor stays on.
  Vibration::VibratePattern({30, 30, 40, 20}, 3);
  const Sample tail[] = {{20, false}, {20, true}, {30, false}, {40, true}, {40, true}, {500, true}};
  for (const auto& s : tail) {
    Ms(s.afterMs);
    EXPECT_EQ(Vibration::IsVibrating(), s.on) << "at +" << s.afterMs;
  }
}

TEST_F(DeviceTest, BadPatternsAreSafe) {
  LogCapture log;
  // The pattern has indexes 0 and 1 only, so the repeat is dropped with a warning and the motor
  // stops after 50 ms.
  Vibration::VibratePattern({0, 50}, 2);  // no such index: plays once
  EXPECT_EQ(log.Count(LogLevel::Warning, "no index 2"), 1);
  EXPECT_TRUE(Vibration::IsVibrating());
  Ms(60);
  EXPECT_FALSE(Vibration::IsVibrating());
  // A pass of zero length never moves time forward, so repeating it in a plain loop would not end.
  Vibration::VibratePattern({0, 0}, 0);  // loops over nothing: never buzzes, never hangs
  Ms(20);
  EXPECT_FALSE(Vibration::IsVibrating());
  Vibration::VibratePattern({}, -1);
  EXPECT_FALSE(Vibration::IsVibrating());
  Vibration::Vibrate(-5);
  EXPECT_FALSE(Vibration::IsVibrating());
}

// Frames last 1/60 s, so two seconds are 120 frames. The second toast starts its own two seconds
// at frame 60: it is still there 119 frames later, when the first would long have ended, and gone
// after 121.
TEST_F(DeviceTest, ToastShowsForTwoSecondsAndANewOneReplacesIt) {
  Frames(1);
  Toast::ClearHistory();
  Toast::Show("No Internet Connection !");
  EXPECT_EQ(Toast::Current(), "No Internet Connection !");
  Frames(60);
  Toast::Show("second");
  EXPECT_EQ(Toast::Current(), "second");
  Frames(119);
  EXPECT_EQ(Toast::Current(), "second");
  Frames(2);
  EXPECT_EQ(Toast::Current(), std::nullopt);
  EXPECT_EQ(Toast::History(), (std::vector<std::string>{"No Internet Connection !", "second"}));
}

TEST_F(DeviceTest, ToastFromAWorkerThreadAppearsAtTheNextFrame) {
  Frames(1);
  // The join makes sure Show has finished, so the empty result below means the toast is queued and
  // not that the thread was slow.
  std::thread([] { Toast::Show("from worker"); }).join();
  EXPECT_EQ(Toast::Current(), std::nullopt);
  Frames(1);
  EXPECT_EQ(Toast::Current(), "from worker");
}

TEST_F(DeviceTest, DesktopShowsToastAndVibrationMarks) {
  Renderer& r = Renderer::Get();
  ASSERT_TRUE(r.OpenOffscreen(540, 960));
  Frames(1);
  r.RenderNow();
  Color markBefore = r.ReadPixel(540 - 32, 26);
  // Integer arithmetic: 960 x 86 / 100 is 825, less 4 gives row 821, inside the toast's box.
  Color toastBefore = r.ReadPixel(270, 960 * 86 / 100 - 4);

  Vibration::Vibrate(1000);
  Toast::Show("Saved");
  r.RenderNow();
  Color mark = r.ReadPixel(540 - 32, 26);
  Color toast = r.ReadPixel(270, 960 * 86 / 100 - 4);
  EXPECT_NE(mark, markBefore);
  EXPECT_GT(mark.r, 0.9f);
  EXPECT_NE(toast, toastBefore);
  EXPECT_LT(toast.r, 0.5f) << "a dark box behind the text";

  // The mark goes with the cancel, the toast only by running out; both pixels must return to their
  // first colors.
  Vibration::Cancel();
  Frames(130);  // the toast is gone too
  r.RenderNow();
  EXPECT_EQ(r.ReadPixel(540 - 32, 26), markBefore);
  EXPECT_EQ(r.ReadPixel(270, 960 * 86 / 100 - 4), toastBefore);
  r.Close();
}

TEST(ApplicationTest, ReportsDesktopFacts) {
  EXPECT_EQ(Application::version(), EXPECTED_VERSION);
  EXPECT_FALSE(Application::isMobilePlatform());
  EXPECT_EQ(Application::platformName(), "LinuxPlayer");
  Options().offline = false;
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  Options().offline = true;
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  Options().offline = false;
  // Overrides the platform for the whole process until it is reset two lines down.
  Application::SetPlatformForTests(RuntimePlatform::Android);
  EXPECT_TRUE(Application::isMobilePlatform());
  Application::ResetPlatformForTests();
  Application::SetTargetFrameRate(60);
  EXPECT_EQ(Application::targetFrameRate(), 60);
  // Zero is not kept as a rate: it reads back as -1.
  Application::SetTargetFrameRate(0);
  EXPECT_EQ(Application::targetFrameRate(), -1);
}

}  // namespace
