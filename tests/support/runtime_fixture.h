#pragma once
// Every test that touches the runtime starts from an empty one with the repository's content, and
// the tests' own fixtures (tests/content) behind it.
#include <gtest/gtest.h>

#include "platform/runtime/content.h"
#include "platform/runtime/runtime.h"

namespace testsupport {

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Resources::SetContentRoot(INKBIKE_CONTENT_DIR);
    engine::Resources::AddContentRoot(INKBIKE_TEST_CONTENT_DIR);
    engine::Runtime::Get().Reset();
  }
  void TearDown() override { engine::Runtime::Get().Reset(); }
  static void Frames(int n) { engine::Runtime::Get().StepFrames(n); }
};

}  // namespace testsupport
