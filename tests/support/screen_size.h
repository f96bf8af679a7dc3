#pragma once
// For tests that lay the game out on other window shapes: the headless screen takes the size given
// and gets its own size back when the scope ends.
#include "platform/runtime/app_options.h"

namespace testsupport {

class ScreenSize {
 public:
  ScreenSize() = default;
  ~ScreenSize() {
    engine::Options().windowWidth = width_;
    engine::Options().windowHeight = height_;
  }
  ScreenSize(const ScreenSize&) = delete;
  ScreenSize& operator=(const ScreenSize&) = delete;

  void Set(int width, int height) {
    engine::Options().windowWidth = width;
    engine::Options().windowHeight = height;
  }

 private:
  int width_ = engine::Options().windowWidth;
  int height_ = engine::Options().windowHeight;
};

}  // namespace testsupport
