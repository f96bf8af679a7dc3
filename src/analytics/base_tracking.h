#pragma once
// The tracking host: the persistent manager that owns the analytics facade.
#include <memory>

#include "analytics/firebase_tracking_base.h"
#include "core/singleton.h"

class BaseTracking : public SingletonMonoDontDestroy<BaseTracking> {
  ENGINE_COMPONENT(BaseTracking)
 public:
  // False until the analytics service reports itself available.
  bool IsReady = false;

  // Creates the facade, replacing any earlier one.
  virtual void Init();
  FirebaseTrackingBase* firebase() const { return _firebase.get(); }

 private:
  std::unique_ptr<FirebaseTrackingBase> _firebase;
};

// The component placed on the tracking manager's object.
class OstrelTracking : public BaseTracking {
  ENGINE_COMPONENT(OstrelTracking)
 public:
  void Init() override { BaseTracking::Init(); }
};
