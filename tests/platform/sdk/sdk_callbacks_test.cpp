// Where and when the stand-ins' answers arrive: main thread, SDK worker, or held for the test.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/runtime/log.h"
#include "platform/runtime/time.h"
#include "platform/sdk/sdk_script.h"
#include "support/runtime_fixture.h"
#include "support/wait.h"

using namespace engine;
using namespace engine::sdk;

namespace {

class SdkCallbacksTest : public testsupport::RuntimeTest {
 protected:
  void TearDown() override {
    SdkCallbacks::ClearDeterministic();
    SdkScript::Reload();
    RuntimeTest::TearDown();
  }
  // Steps frames until `done` holds; the worker runs on its own time on the desktop path.
  static testing::AssertionResult FramesUntil(const std::function<bool()>& done, const std::string& what) {
    return testsupport::WaitUntil(
        [&] {
          Frames(1);
          return done();
        },
        what);
  }
};

TEST_F(SdkCallbacksTest, ModeOfAServiceFollowsItsOwnSettingThenTheScript) {
  struct Case {
    const char* script;
    const char* service;
    CallbackMode want;
  } cases[] = {
      {R"({})", "analytics", CallbackMode::Main},
      {R"({"callbacks":"manual"})", "analytics", CallbackMode::Manual},
      {R"({"callbacks":"manual","analytics":{"callbacks":"worker"}})", "analytics", CallbackMode::Worker},
      {R"({"callbacks":"manual","analytics":{"callbacks":"worker"}})", "consent", CallbackMode::Manual},
      {R"({"callbacks":"manual","analytics":{"callbacks":"worker"}})", "", CallbackMode::Manual},
      {R"({"callbacks":"worker","analytics":{"callbacks":"main"}})", "analytics", CallbackMode::Main},
      {R"({"callbacks":"worker","analytics":"not an object"})", "analytics", CallbackMode::Worker},
  };
  for (const Case& c : cases) {
    SdkScript::Set(Json::parse(c.script));
    EXPECT_EQ(SdkCallbacks::Mode(c.service), c.want) << c.script << " / " << c.service;
  }

  LogCapture log;
  SdkScript::Set(Json::parse(R"({"callbacks":"sideways","ads":{"callbacks":3}})"));
  EXPECT_EQ(SdkCallbacks::Mode("ads"), CallbackMode::Main);
  EXPECT_EQ(SdkCallbacks::Mode("ads"), CallbackMode::Main);
  EXPECT_EQ(SdkCallbacks::Mode(), CallbackMode::Main);
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"callbacks\" of \"ads\""), 1) << "a bad mode is reported once per script";
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"callbacks\" of the script"), 1);
}

TEST_F(SdkCallbacksTest, MainAnswersWaitForTheirLatencyAndKeepTheirOrder) {
  SdkScript::Set(Json::parse(R"({"callbacks":"main"})"));
  std::vector<int> order;
  // The latency counts from the first frame that sees the post (1/60 s): due at 0.1067 s.
  SdkCallbacks::Post([&] { order.push_back(1); }, {}, 0.09);
  SdkCallbacks::Post([&] { order.push_back(2); });
  SdkCallbacks::Post([&] { order.push_back(3); }, {}, 0.09);
  SdkCallbacks::Post([&] { order.push_back(4); });
  SdkCallbacks::Post(nullptr);
  EXPECT_EQ(SdkCallbacks::Pending(), 4) << "an empty answer is not kept";
  Frames(1);
  EXPECT_EQ(order, (std::vector<int>{2, 4}));
  Frames(5);  // 6/60 s
  EXPECT_EQ(order, (std::vector<int>{2, 4}));
  Frames(1);  // 7/60 s: both latencies are over in the same frame, so they go in posting order
  EXPECT_EQ(order, (std::vector<int>{2, 4, 1, 3}));
  EXPECT_EQ(SdkCallbacks::Pending(), 0);
}

TEST_F(SdkCallbacksTest, WorkerAnswersRunOffTheMainThreadBeforeTheFrameUpdates) {
  SdkScript::Set(Json::parse(R"({"callbacks":"main","analytics":{"callbacks":"worker"}})"));
  const std::thread::id mainId = std::this_thread::get_id();
  std::mutex m;
  std::vector<int> order;
  std::vector<bool> offMain;
  auto answer = [&](int n) {
    return [&, n] {
      std::lock_guard lock(m);
      order.push_back(n);
      offMain.push_back(std::this_thread::get_id() != mainId && SdkCallbacks::OnWorkerThread());
    };
  };
  SdkCallbacks::Post(answer(1), "analytics", 0.04);  // due at 0.0567 s, in the 4th frame
  SdkCallbacks::Post(answer(2), "analytics");
  SdkCallbacks::Post(answer(3), "analytics");
  EXPECT_FALSE(SdkCallbacks::OnWorkerThread());
  // Headless, the frame waits for the worker, so the answers are in by the end of the frame.
  Frames(1);
  {
    std::lock_guard lock(m);
    EXPECT_EQ(order, (std::vector<int>{2, 3}));
  }
  Frames(3);
  std::lock_guard lock(m);
  EXPECT_EQ(order, (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(offMain, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(SdkCallbacks::Pending(), 0);
}

// The pattern game code follows: the worker answer only fills a locked queue, which the main thread
// drains in its own frame step.
TEST_F(SdkCallbacksTest, WorkerAnswerMarshalledToTheMainThreadOnTheDesktopPath) {
  SdkScript::Set(Json::parse(R"({"callbacks":"worker"})"));
  SdkCallbacks::SetDeterministic(false);
  std::mutex m;
  std::vector<int> inbox;
  std::vector<int> handled;  // main thread only
  for (int i = 0; i < 20; i++)
    SdkCallbacks::Post([&, i] {
      std::lock_guard lock(m);
      inbox.push_back(i);
    });
  ASSERT_TRUE(FramesUntil([&] {
    std::vector<int> got;
    {
      std::lock_guard lock(m);
      got.swap(inbox);
    }
    handled.insert(handled.end(), got.begin(), got.end());
    return handled.size() == 20;
  }, "the 20 worker answers to reach the main thread"));
  for (int i = 0; i < 20; i++) EXPECT_EQ(handled[i], i);
}

TEST_F(SdkCallbacksTest, ResetWaitsForTheRunningAnswerAndDropsTheRest) {
  SdkScript::Set(Json::parse(R"({"callbacks":"worker"})"));
  SdkCallbacks::SetDeterministic(false);
  std::atomic<bool> started{false}, release{false}, finished{false}, laterRan{false}, postedRan{false};
  SdkCallbacks::Post([&] {
    started = true;
    (void)testsupport::WaitUntil([&] { return release.load(); }, "the release");
    // Posted while the reset waits: it must not survive the reset either.
    SdkCallbacks::Post([&] { postedRan = true; });
    finished = true;
  });
  SdkCallbacks::Post([&] { laterRan = true; });
  SdkCallbacks::Post([&] { laterRan = true; }, {}, 10.0);
  ASSERT_TRUE(FramesUntil([&] { return started.load(); }, "the worker to start the first answer"));
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release = true;
  });
  Runtime::Get().Reset();
  EXPECT_TRUE(finished) << "the reset returned while an answer was still running";
  releaser.join();
  EXPECT_EQ(SdkCallbacks::Pending(), 0);
  Frames(5);
  EXPECT_FALSE(laterRan);
  EXPECT_FALSE(postedRan);
}

TEST_F(SdkCallbacksTest, ManualAnswersRunOnTheReleasingThread) {
  SdkScript::Set(Json::parse(R"({"callbacks":"manual"})"));
  std::thread::id ranOn;
  SdkCallbacks::Post([&] { ranOn = std::this_thread::get_id(); }, {}, 5.0);
  Frames(3);
  EXPECT_EQ(SdkCallbacks::Pending(), 1);
  std::thread::id releaserId;
  int released = 0;
  std::thread t([&] {
    releaserId = std::this_thread::get_id();
    released = SdkCallbacks::ReleaseManual();
  });
  t.join();
  EXPECT_EQ(released, 1) << "a held answer ignores its latency";
  EXPECT_EQ(ranOn, releaserId);
}

}  // namespace
