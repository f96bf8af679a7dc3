#pragma once
// A countdown that empties a fill image over its duration on the scaled game clock and then runs its
// action once.
#include <functional>

#include "platform/ui/graphic.h"

class TimeValid : public engine::Component {
  ENGINE_COMPONENT(TimeValid)
 public:
  // The fill that shows the time left; the set-up hook (Reset) takes the image of the first child.
  engine::Ref<engine::Image> time;
  float currentTime = 0;
  float maxTime = 0;
  std::function<void()> callback;
  bool isEnd = false;

  // Starts a countdown of `time` seconds; an earlier one and its action are dropped.
  void OnShow(float time, std::function<void()> callback);

  void Reset() override;
  void Update() override;
};
