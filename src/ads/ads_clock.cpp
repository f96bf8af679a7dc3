/*
 * Supplies the ad code's time from the system clock or from a fake time kept in atomics. The other
 * readings go through Now(), so switching the source changes them all.
 */
#include "ads/ads_clock.h"

#include <atomic>

#include "core/singleton.h"
#include "platform/runtime/runtime.h"

namespace {
std::atomic<bool> g_fake{false};
std::atomic<int64_t> g_fakeMicros{0};
const bool kResetRegistered = (engine::Runtime::Get().AddResetHook([] { AdsClock::UseRealClock(); }), true);

int64_t Micros(AdsClock::TimePoint t) {
  return std::chrono::duration_cast<std::chrono::microseconds>(t.time_since_epoch()).count();
}
}  // namespace

AdsClock::TimePoint AdsClock::Now() {
  if (!g_fake) return std::chrono::system_clock::now();
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::microseconds(g_fakeMicros.load())));
}

int64_t AdsClock::NowUnixMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
}

double AdsClock::SecondsSince(TimePoint since) { return std::chrono::duration<double>(Now() - since).count(); }

void AdsClock::SetFake(TimePoint now) {
  // The time is stored before the flag is raised, so a reader that sees the flag does not get a
  // stale time.
  g_fakeMicros = Micros(now);
  g_fake = true;
}

void AdsClock::Advance(std::chrono::milliseconds by) {
  // Once faked, the clock stands still between calls and moves by SetFake or Advance.
  if (!g_fake) SetFake(std::chrono::system_clock::now());
  g_fakeMicros += std::chrono::duration_cast<std::chrono::microseconds>(by).count();
}

void AdsClock::UseRealClock() { g_fake = false; }
