/*
 * Sets up the analytics facade and holds its events back until the SDK's dependencies are
 * confirmed. Init creates the facade and starts the check; the answer hops to the main thread and
 * reaches OnDependencyChecked, which raises IsReady and flushes the cache. After a failed check
 * IsReady stays false and events go on collecting.
 */
#include "analytics/base_tracking.h"

#include "core/game_manager.h"
#include "platform/runtime/codecs.h"
#include "platform/runtime/log.h"
#include "platform/runtime/text.h"
#include "platform/sdk/analytics_panel.h"

ENGINE_DEFINE_COMPONENT(BaseTracking, engine::Component)
ENGINE_DEFINE_COMPONENT(OstrelTracking, BaseTracking)

using engine::sdk::AnalyticsSdk;
using engine::sdk::DependencyStatus;

void BaseTracking::Init() {
  // Running Init again drops the earlier facade together with any events still in its cache.
  _firebase = std::make_unique<OstrelFirebaseTracking>();
  // The callbacks may run after this component is gone, so they hold this reference and test Get()
  // instead of capturing a bare pointer.
  engine::Ref<BaseTracking> self(this);
  // The answer may come on the SDK's own thread: only the main thread touches the host.
  AnalyticsSdk::CheckAndFixDependenciesAsync([self](DependencyStatus status) {
    AnalyticsSdk::ContinueOnMainThread([self, status] {
      if (BaseTracking* host = self.Get()) host->OnDependencyChecked(status);
    });
  });
  engine::sdk::AnalyticsPanel::SetGameLines([self] {
    BaseTracking* host = self.Get();
    if (!host) return std::vector<std::string>{"tracking host: gone"};
    FirebaseTrackingBase* f = host->firebase();
    std::vector<std::string> lines{std::string("ready: ") + (host->IsReady ? "yes" : "no")};
    size_t cached = f ? f->listEventCache.size() : 0;
    lines.push_back(engine::Str("cached events: ", cached));
    return lines;
  });
}

void BaseTracking::OnDependencyChecked(DependencyStatus status) {
  if (status != DependencyStatus::Available) {
    engine::LogError(std::string("Could not resolve all Firebase dependencies: ") +
                     engine::sdk::DependencyStatusName(status));
    return;
  }
  // Within one main-thread step, so nothing is logged between the switch and the flush.
  IsReady = true;
  if (_firebase) _firebase->PushEventCachedToServer();
}

bool BaseTracking::IsValidTracking() const {
  GameManager::Instance();
  return true;
}
