#pragma once
// The collapsible banner (used during play when the remote switch "collapsible_banner_enabled" is
// on) and the medium rectangle of the win and lose windows, both banner views of the mobile ads
// network at the bottom of the screen. A fresh collapsed state (a new "collapsible_request_id") is
// asked for at most once per "collapsible_banner_interval" seconds; when a collapsible banner fails to
// load, the ad service's fallback runs once. Load failures are handled on the main thread.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "ads/ads_clock.h"
#include "platform/sdk/mobile_ads_sdk.h"

namespace _VantorGame::Scripts::Advertisement {

class AdmobManager {
 public:
  // Used when "collapsible_banner_interval" is missing or not a whole number.
  static constexpr int64_t kDefaultCollapsibleInterval = 60;

  AdmobManager();
  ~AdmobManager();

  // Start-up hook, before the first scene: initialises the mobile ads network.
  static void Initialize();
  // When the last collapsible request carried a new request id.
  static AdsClock::TimePoint lastRequestedNewUuid();
  static void SetLastRequestedNewUuid(AdsClock::TimePoint t);

  // The ad unit ids, from the settings file.
  static std::string MREC_ID();
  static std::string COLLAPSIBLE_ID();

  void CreateMrecView();
  void DestroyMrecView();
  void CreateBannerView();
  void DestroyBannerView();
  void LoadMrecAd();
  void LoadBannerAd(std::function<void()> failFallback);
  int64_t GetInterval();

  const std::shared_ptr<engine::sdk::BannerView>& bannerView() const { return _bannerView; }
  const std::shared_ptr<engine::sdk::BannerView>& mrecView() const { return _mrecView; }
  bool isShowingBanner() const { return _isShowingBanner; }

  // A new random GUID in its 36-character form (8-4-4-4-12 hexadecimal digits).
  static std::string NewGuid();

 private:
  void OnBannerLoadFailed(const engine::sdk::AdError& error);

  std::shared_ptr<engine::sdk::BannerView> _bannerView;
  std::shared_ptr<engine::sdk::BannerView> _mrecView;
  std::function<void()> _loadBannerFail;
  bool _isShowingBanner = false;
  int64_t _collapsibleNewIdInterval = -1;
  // Handlers hold it weakly, so an answer that comes after this manager is gone does nothing.
  std::shared_ptr<AdmobManager*> self_;
};

}  // namespace _VantorGame::Scripts::Advertisement
