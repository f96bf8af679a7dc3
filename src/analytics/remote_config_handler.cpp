#include "analytics/remote_config_handler.h"

ENGINE_DEFINE_COMPONENT(RemoteConfigHandler, engine::Component)

bool RemoteConfigHandler::isDone = false;

void RemoteConfigHandler::CheckApp() {
  // No remote-configuration service is connected yet: the check ends at once, defaults in force.
  isDone = true;
}
