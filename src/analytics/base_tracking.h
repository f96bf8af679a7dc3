#pragma once
// The tracking host: the persistent manager that owns the analytics facade. It becomes ready once
// the analytics service's dependency check reports the service available, on the main thread, and
// then has the facade send the events it kept until then.
#include <memory>

#include "analytics/firebase_tracking_base.h"
#include "core/singleton.h"
#include "platform/sdk/analytics_sdk.h"

class BaseTracking : public SingletonMonoDontDestroy<BaseTracking> {
  ENGINE_COMPONENT(BaseTracking)
 public:
  // False until the dependency check reports the service available; then true for the run.
  bool IsReady = false;

  // Creates the facade (replacing any earlier one) and starts the dependency check.
  virtual void Init();
  // Null until Init.
  FirebaseTrackingBase* firebase() const { return _firebase.get(); }
  // Makes sure the game manager exists; always true.
  bool IsValidTracking() const;

 private:
  void OnDependencyChecked(engine::sdk::DependencyStatus status);
  std::unique_ptr<FirebaseTrackingBase> _firebase;
};

// The component placed on the tracking manager's object.
class OstrelTracking : public BaseTracking {
  ENGINE_COMPONENT(OstrelTracking)
 public:
  void Init() override { BaseTracking::Init(); }
};
