#pragma once
// The data readers catch nothing: every file, parse or conversion failure reaches the caller as a
// DataError with a message naming what failed.
#include <stdexcept>
#include <string>

class DataError : public std::runtime_error {
 public:
  explicit DataError(const std::string& message) : std::runtime_error(message) {}
};
