#pragma once
// Waiting for what another thread or process does. A busy machine makes everything slow, so the
// deadline is real time and generous: it only ends a wait for something that is not going to happen,
// and the failure says what that was.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace testsupport {

// How long a test waits for another thread or process before it gives up.
constexpr double kPatienceSeconds = 60;

// Calls `ready` until it returns true, pausing `poll` between calls, for up to `seconds`. Use it as
// ASSERT_TRUE(WaitUntil(...)); the failure reads "waited 60 s for <what>".
inline testing::AssertionResult WaitUntil(const std::function<bool()>& ready, const std::string& what,
                                          double seconds = kPatienceSeconds,
                                          std::chrono::microseconds poll = std::chrono::milliseconds(1)) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (ready()) return testing::AssertionSuccess();
    if (std::chrono::steady_clock::now() >= until) break;
    std::this_thread::sleep_for(poll);
  }
  return testing::AssertionFailure() << "waited " << seconds << " s for " << what;
}

}  // namespace testsupport
