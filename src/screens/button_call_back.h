#pragma once
// Wires a button so that a click plays the tap sound first and then runs the button's action.
#include <functional>

#include "platform/ui/widgets.h"

class ButtonCallBack {
 public:
  static void AddListener(engine::Button* b, std::function<void()> callback);
  static void PlayClick(const std::function<void()>& callback);
};
