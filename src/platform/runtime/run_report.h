#pragma once
// The summary a run writes with --report: one JSON object that every layer may add fields to
// (the level's outcome, for one). The binary adds the scene, the frame count and the log counts.
#include "platform/runtime/reflection.h"

namespace engine {

class RunReport {
 public:
  static void Set(const std::string& key, Json value);
  static Json Snapshot();
  static void Clear();
};

}  // namespace engine
