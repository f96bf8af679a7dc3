#include "analytics/base_tracking.h"

ENGINE_DEFINE_COMPONENT(BaseTracking, engine::Component)
ENGINE_DEFINE_COMPONENT(OstrelTracking, BaseTracking)

void BaseTracking::Init() { _firebase = std::make_unique<OstrelFirebaseTracking>(); }
