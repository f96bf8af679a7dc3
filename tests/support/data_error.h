#pragma once
// The message of the DataError a call throws, for tests of the table and asset importers.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "data/data_error.h"

namespace testsupport {

// Fails the test when `f` throws no DataError.
template <class F>
std::string DataErrorOf(F&& f) {
  try {
    std::forward<F>(f)();
  } catch (const DataError& e) {
    return e.what();
  }
  ADD_FAILURE() << "expected a DataError";
  return "";
}

}  // namespace testsupport
