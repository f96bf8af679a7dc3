#pragma once
// Delays that run a callback later on a component's sequence runner, list replacement helpers, and
// show/hide of scene objects. A delay belongs to its component: when that component's object is
// deactivated or destroyed the callback never runs.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <ranges>
#include <string>
#include <vector>

#include "platform/runtime/object.h"

namespace engine {
class Button;
}

class Extensions {
 public:
  // `time` scaled seconds (held while the time scale is 0); always calls back in a later frame.
  static engine::Coroutine StartDelayMethod(engine::Component* mono, float time, std::function<void()> callback);
  // `time` real seconds; with 0 or less the callback runs within the call.
  static engine::Coroutine StartDelayMethodRealTime(engine::Component* mono, float time,
                                                    std::function<void()> callback);
  // `time` real seconds, then until `condition` holds (checked at least once, first when the time is over).
  static engine::Coroutine StartDelayMethodRealTimeExtraCondition(engine::Component* mono, float time,
                                                                  std::function<bool()> condition,
                                                                  std::function<void()> callback);
  // `frameCount` frame ends; with 0 the callback runs within the call.
  static engine::Coroutine StartDelayMethodFrameCount(engine::Component* target, uint32_t frameCount,
                                                      std::function<void()> callback);

  // A lazy view of `source` with `newValue` in place of every element equal to `oldValue`.
  template <std::ranges::viewable_range R, class T>
  static auto Replace(R&& source, T oldValue, T newValue) {
    return std::forward<R>(source) | std::views::transform([oldValue, newValue](const auto& v) {
             return v == oldValue ? newValue : v;
           });
  }
  // The first position holding `oldValue` gets `newValue`; returns that position or -1.
  template <class T>
  static int32_t Replace(std::vector<T>& source, const T& oldValue, const T& newValue) {
    auto it = std::find(source.begin(), source.end(), oldValue);
    if (it == source.end()) return -1;
    *it = newValue;
    return static_cast<int32_t>(it - source.begin());
  }
  template <class T>
  static void ReplaceAll(std::vector<T>& source, const T& oldValue, const T& newValue) {
    for (auto& v : source)
      if (v == oldValue) v = newValue;
  }
};

class Extension {
 public:
  static void Show(engine::GameObject* object) { object->SetActive(true); }
  static void Show(engine::Component* component) { component->gameObject().SetActive(true); }
  static void Hide(engine::GameObject* object) { object->SetActive(false); }
  static void Hide(engine::Component* component) { component->gameObject().SetActive(false); }
  template <class T>
  static T* Cast(engine::Component* component) {
    return dynamic_cast<T*>(component);
  }
  // Adds a click handler that calls `callback` when it is set.
  static void AddListener(engine::Button* button, std::function<void()> callback, const std::string& buttonName);
  static void PlayClick(const std::function<void()>& callback, const std::string& /*buttonName*/) {
    if (callback) callback();
  }
};
