#include "analytics/firebase_tracking_base.h"

#include <cstdio>

#include "platform/runtime/text.h"

namespace {
// Integers sent as text: at least two digits, zero-padded ("05", "-01").
std::string Text00(int64_t v) {
  uint64_t magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%02llu", v < 0 ? "-" : "", static_cast<unsigned long long>(magnitude));
  return buf;
}
}  // namespace

// User properties are dropped while the host is not ready. No analytics service is connected yet,
// so the host never becomes ready and every property is dropped here.
void FirebaseTrackingBase::SetUserProperty(const std::string&, const std::string&) {}

void FirebaseTrackingBase::SetProperty_CreatedTimestamp(int64_t value) {
  SetUserProperty("created_timestamp", engine::Str(value));
}
void FirebaseTrackingBase::SetProperty_RewardAdsWatchCount(int32_t value) {
  SetUserProperty("rv_watched", Text00(value));
}
void FirebaseTrackingBase::SetProperty_InterstitialAdsCount(int32_t value) {
  SetUserProperty("inter_watched", Text00(value));
}
void FirebaseTrackingBase::SetProperty_TestSegment(int32_t value) { SetUserProperty("test_segment", Text00(value)); }

// Events have nowhere to go until the facade gets its event log.
void FirebaseTrackingBase::UpdateResource(std::string_view, std::string_view, std::string_view, int32_t,
                                          TypeActionResources) {}
