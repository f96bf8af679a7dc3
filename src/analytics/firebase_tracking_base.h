#pragma once
// The analytics facade: user properties of the player record and the game manager. Until the
// tracking host is ready, user properties are dropped.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/type_resources.h"

class FirebaseTrackingBase {
 public:
  FirebaseTrackingBase() = default;
  virtual ~FirebaseTrackingBase() = default;

  void SetProperty_CreatedTimestamp(int64_t value);
  void SetProperty_RewardAdsWatchCount(int32_t value);
  void SetProperty_InterstitialAdsCount(int32_t value);
  void SetProperty_TestSegment(int32_t value);
  // "update_resouce": a change of a resource amount.
  void UpdateResource(std::string_view itemCategory, std::string_view itemName, std::string_view source,
                      int32_t value, TypeActionResources type);

 protected:
  void SetUserProperty(const std::string& name, const std::string& property);
};

class OstrelFirebaseTracking : public FirebaseTrackingBase {};
