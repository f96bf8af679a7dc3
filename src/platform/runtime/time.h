#pragma once
// Frame time as the game reads it.
#include <cstdint>

namespace engine {

class Time {
 public:
  // Inside a fixed step (FixedUpdate, contacts, sequences resumed by a fixed-step wait) deltaTime is the
  // fixed step and time the fixed-step time.
  static float deltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }  // scaled seconds
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  static float time() { return static_cast<float>(timeDouble()); }  // scaled seconds since start
  static float unscaledTime() { return static_cast<float>(unscaledTime_); }
  static float realtimeSinceStartup() { return static_cast<float>(realtime_); }
  static double timeDouble() { return inFixedStep_ ? fixedTime_ : time_; }
  static double realtimeDouble() { return realtime_; }
  static float fixedDeltaTime() { return fixedDeltaTime_; }
  static float fixedTime() { return static_cast<float>(fixedTime_); }
  static float timeScale() { return timeScale_; }
  static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  static float maximumDeltaTime() { return maximumDeltaTime_; }
  static int64_t frameCount() { return frameCount_; }
  static bool inFixedTimeStep() { return inFixedStep_; }

 private:
  friend class Runtime;
  static inline float deltaTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline double time_ = 0;
  static inline double unscaledTime_ = 0;
  static inline double realtime_ = 0;
  static inline double fixedTime_ = 0;
  static inline float fixedDeltaTime_ = 1.0f / 60.0f;
  static inline float maximumDeltaTime_ = 1.0f / 3.0f;
  static inline float timeScale_ = 1;
  static inline int64_t frameCount_ = 0;
  static inline bool inFixedStep_ = false;
};

}  // namespace engine
