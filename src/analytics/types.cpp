#include "analytics/types.h"

#include "analytics/base_tracking.h"
#include "analytics/remote_config_handler.h"
#include "core/types.h"
#include "core/user_properties.h"
#include "platform/runtime/types.h"
#include "platform/sdk/types.h"
#include "platform/store/types.h"

namespace {

// The player record's and the game manager's user properties go to the tracking host's facade;
// before the host's Init there is no facade and they are dropped.
class TrackingUserProperties final : public IUserPropertyReporter {
 public:
  void SetProperty_CreatedTimestamp(int64_t value) override {
    if (auto* f = Facade()) f->SetProperty_CreatedTimestamp(value);
  }
  void SetProperty_RewardAdsWatchCount(int32_t value) override {
    if (auto* f = Facade()) f->SetProperty_RewardAdsWatchCount(value);
  }
  void SetProperty_InterstitialAdsCount(int32_t value) override {
    if (auto* f = Facade()) f->SetProperty_InterstitialAdsCount(value);
  }
  void SetProperty_TestSegment(int32_t value) override {
    if (auto* f = Facade()) f->SetProperty_TestSegment(value);
  }

 private:
  static FirebaseTrackingBase* Facade() {
    BaseTracking* host = BaseTracking::Instance();
    return host ? host->firebase() : nullptr;
  }
};

}  // namespace

void RegisterAnalyticsTypes() {
  engine::RegisterRuntimeTypes();
  engine::RegisterStoreTypes();
  engine::RegisterSdkTypes();
  RegisterCoreTypes();
  engine::RegisterTypes<BaseTracking, OstrelTracking, RemoteConfigHandler>();
  static TrackingUserProperties reporter;
  IUserPropertyReporter::Install(&reporter);
}
