/*
 * Imitates a phone's vibrator: it records the calls made, and draws a small phone mark while the
 * vibration would be running. Vibrate, VibratePattern and Cancel set the mode, and the first two
 * also set the start time. No timer ends a vibration; IsVibrating works out the answer from the
 * time elapsed since the start whenever it is asked. The state has no lock, so calls belong on one
 * thread.
 */
#include "platform/device/vibration.h"

#include <cmath>

#include "platform/render/draw_list.h"
#include "platform/render/renderer.h"
#include "platform/runtime/log.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/time.h"

namespace engine {

namespace {

struct State {
  bool initialized = false;
  enum class Mode { Off, OneShot, Pattern } mode = Mode::Off;
  double start = 0;
  double oneShotMs = 0;
  std::vector<double> pattern;
  // Index of the pattern step to loop back to; -1 plays the pattern once.
  int repeat = -1;
  std::vector<VibrationCall> record;
};

State& S() {
  static State s;
  return s;
}

void DrawMark(DrawList& list) {
  if (!Vibration::IsVibrating()) return;
  float w = static_cast<float>(Renderer::Get().width());
  float x = w - 40, y = 14;
  const Color body{0.12f, 0.12f, 0.14f, 0.9f}, screen{1.0f, 0.62f, 0.15f, 1.0f};
  list.AddRect(x, y, 16, 26, body);
  list.AddRect(x + 2, y + 3, 12, 18, screen);
  // Short strokes either side: the phone is buzzing.
  for (float dy : {6.0f, 14.0f}) {
    list.AddLine({x - 7, y + dy}, {x - 3, y + dy + 4}, 2, screen);
    list.AddLine({x + 19, y + dy + 4}, {x + 23, y + dy}, 2, screen);
  }
}

State& Ready() {
  static bool hooked = [] {
    Runtime::Get().AddResetHook([] {
      State& s = S();
      s.mode = State::Mode::Off;
      s.record.clear();
    });
    Renderer::Get().AddOverlay(950, &DrawMark);
    return true;
  }();
  (void)hooked;
  return S();
}

// A negative duration counts as zero; left as it is, a negative step would lengthen the remaining
// time when the pattern is walked.
double Clamp0(int64_t ms) { return ms < 0 ? 0.0 : static_cast<double>(ms); }

}  // namespace

void Vibration::Init() {
  State& s = Ready();
  s.initialized = true;
  s.record.push_back({VibrationCall::Kind::Init, 0, {}, -1, Time::realtimeDouble()});
}

bool Vibration::initialized() { return S().initialized; }

void Vibration::Vibrate(int64_t milliseconds) {
  State& s = Ready();
  s.record.push_back({VibrationCall::Kind::OneShot, milliseconds, {}, -1, Time::realtimeDouble()});
  s.mode = State::Mode::OneShot;
  s.start = Time::realtimeDouble();
  s.oneShotMs = Clamp0(milliseconds);
}

void Vibration::VibratePattern(const std::vector<int64_t>& pattern, int repeat) {
  State& s = Ready();
  // Recorded before the check below, so the record shows the repeat index as the caller passed it.
  s.record.push_back({VibrationCall::Kind::Pattern, 0, pattern, repeat, Time::realtimeDouble()});
  // Valid values run from -1 to the last index, so an empty pattern accepts only -1. The cast
  // keeps the comparison signed.
  if (repeat < -1 || repeat >= static_cast<int>(pattern.size())) {
    LogWarning(Str("Vibration pattern of ", pattern.size(), " steps has no index ", repeat,
                   " to repeat from; playing it once"));
    repeat = -1;
  }
  s.mode = State::Mode::Pattern;
  s.start = Time::realtimeDouble();
  s.pattern.clear();
  for (int64_t ms : pattern) s.pattern.push_back(Clamp0(ms));
  s.repeat = repeat;
}

void Vibration::Cancel() {
  State& s = Ready();
  s.record.push_back({VibrationCall::Kind::Cancel, 0, {}, -1, Time::realtimeDouble()});
  s.mode = State::Mode::Off;
}

bool Vibration::IsVibrating() {
  State& s = S();
  double t = (Time::realtimeDouble() - s.start) * 1000.0;
  // The mode stays OneShot after the time is up; the comparison alone makes the answer false.
  if (s.mode == State::Mode::OneShot) return t < s.oneShotMs;
  if (s.mode != State::Mode::Pattern) return false;
  // Even steps wait, odd steps vibrate.
  auto walk = [&](size_t from, double& rest, bool& on) {
    // Finds the step that contains the remaining time, using up the steps before it. The index
    // counts from the pattern's start even when the walk begins later, so odd still means vibrate.
    for (size_t i = from; i < s.pattern.size(); ++i) {
      if (rest < s.pattern[i]) {
        on = i % 2 == 1;
        return true;
      }
      rest -= s.pattern[i];
    }
    return false;
  };
  bool on = false;
  // When this walk runs off the end, t is left holding the time past the whole first pass.
  if (walk(0, t, on)) return on;
  if (s.repeat < 0) return false;
  double loop = 0;
  // Only the steps from the repeat index on are looped. For 100, 200, 50, 300 with repeat 2 the
  // loop is 350 ms; at 1100 ms, 450 remain after the first pass, fmod leaves 100, and the walk
  // from step 2 lands in step 3, which vibrates.
  for (size_t i = static_cast<size_t>(s.repeat); i < s.pattern.size(); ++i) loop += s.pattern[i];
  // Looped steps that are all zero would make fmod divide by zero.
  if (loop <= 0) return false;
  t = std::fmod(t, loop);
  return walk(static_cast<size_t>(s.repeat), t, on) && on;
}

// Returns the live list, so later calls may invalidate references to its entries.
const std::vector<VibrationCall>& Vibration::Record() { return S().record; }
void Vibration::ClearRecord() { S().record.clear(); }

}  // namespace engine
