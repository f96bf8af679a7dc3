#include "analytics/types.h"

#include "analytics/base_tracking.h"
#include "analytics/remote_config_handler.h"

void RegisterAnalyticsTypes() {
  BaseTracking::StaticType();
  OstrelTracking::StaticType();
  RemoteConfigHandler::StaticType();
}
