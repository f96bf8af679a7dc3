#pragma once
// Device vibration. On a phone this drives the motor; on the desktop every call is recorded and a
// small mark in the top-right corner shows while the device would vibrate. The record and
// IsVibrating() make the same behaviour visible headless.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct VibrationCall {
  enum class Kind { Init, OneShot, Pattern, Cancel };
  Kind kind = Kind::OneShot;
  int64_t milliseconds = 0;       // OneShot
  std::vector<int64_t> pattern;   // Pattern: wait, vibrate, wait, vibrate, ... in milliseconds
  int repeat = -1;                // Pattern: index to repeat from, -1 for once
  double realtime = 0;            // Time::realtimeDouble() of the call
};

class Vibration {
 public:
  static void Init();
  static bool initialized();
  // One vibration of `milliseconds` (negative counts as 0).
  static void Vibrate(int64_t milliseconds);
  // Alternating wait and vibrate durations, starting with a wait. With `repeat` >= 0 the pattern
  // then loops from that index until cancelled; an index outside the pattern plays it once (logged).
  static void VibratePattern(const std::vector<int64_t>& pattern, int repeat);
  static void Cancel();

  // Whether the motor would be running now (real time of the frame clock).
  static bool IsVibrating();
  static const std::vector<VibrationCall>& Record();
  static void ClearRecord();
};

}  // namespace engine
