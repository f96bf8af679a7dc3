#pragma once
// The wall clock the ad code measures cooldowns and the age of ads with (local time in the
// original design; intervals are the same on any clock). Tests set a fake time; a runtime reset goes
// back to the real clock. Any thread.
#include <chrono>
#include <cstdint>

class AdsClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;
  static TimePoint Now();
  static int64_t NowUnixMilliseconds();
  // Seconds from `since` to now (negative when `since` is later).
  static double SecondsSince(TimePoint since);

  static void SetFake(TimePoint now);
  static void Advance(std::chrono::milliseconds by);  // the fake clock; starts it at the real time
  static void UseRealClock();
};
