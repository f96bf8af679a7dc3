#pragma once
// Remote configuration: typed values by key, the in-app defaults until fetched values are active.
#include <string>

#include "core/singleton.h"

class RemoteConfigHandler : public Singleton<RemoteConfigHandler> {
  ENGINE_COMPONENT(RemoteConfigHandler)
 public:
  // Starts the fetch; nothing waits for it. No remote-configuration service is connected yet, so the
  // check ends at once and the in-app defaults stay in force.
  static void CheckApp();
  static bool isDone;
};
