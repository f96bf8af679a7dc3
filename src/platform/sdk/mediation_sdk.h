#pragma once
// Stand-in of the ad mediation network: interstitials, rewarded videos and banners, load and show
// events, impression revenue, the app pause notice. Scripted by the "mediation" service:
//   "callbacks": where its events arrive (see SdkCallbacks);
//   "interstitial", "rewarded", "banner": one object per format (see FormatScript); a rewarded
//     video's card counts down kRewardSeconds, and a close before the end is a skip.
// A load fails while the device reports no internet reachability (--offline). Showing a format that
// is not loaded, while another ad is on screen, or with a scripted "showError" fails through the
// show-failed event. An ad on screen is a card of AdOverlay; the scripted player closes it after the
// format's "closeAfter" unless the run is interactive. Banners are strips at their edge.
//
// Every call is thread-safe. Events are raised through the listener given to SetListener, on the
// thread the callback mode gives; a format whose unit was not initialised fails its loads.
#include <functional>
#include <optional>
#include <string>

namespace engine::sdk {

enum class MediationAdUnit { Interstitial, RewardedVideo, Banner };
enum class MediationBannerSize { Smart, Standard, MediumRectangle };
enum class MediationBannerPosition { Top, Bottom };

struct MediationAdInfo {
  std::string adNetwork;
  std::string adUnit;  // "interstitial", "rewarded_video", "banner"
  std::string placement;
};

struct MediationError {
  int code = 0;
  std::string message;
};

struct MediationImpression {
  std::string adNetwork;
  std::string adUnit;
  std::string placement;
  std::optional<double> revenue;  // US dollars
};

// The network's event handlers; any may be left empty.
struct MediationListener {
  std::function<void(const MediationAdInfo&)> interstitialReady;
  std::function<void(const MediationError&)> interstitialLoadFailed;
  std::function<void(const MediationError&, const MediationAdInfo&)> interstitialShowFailed;
  std::function<void(const MediationAdInfo&)> interstitialOpened;
  std::function<void(const MediationAdInfo&)> interstitialClosed;
  std::function<void(const MediationAdInfo&)> rewardedReady;
  std::function<void(const MediationError&)> rewardedLoadFailed;
  std::function<void(const MediationError&, const MediationAdInfo&)> rewardedShowFailed;
  std::function<void(const MediationAdInfo&)> rewardedOpened;
  std::function<void(const MediationAdInfo&)> rewardedClosed;
  std::function<void(const std::string& placement, const MediationAdInfo&)> rewardedRewarded;
  std::function<void(const MediationAdInfo&)> bannerLoaded;
  std::function<void(const MediationError&)> bannerLoadFailed;
  std::function<void(const MediationImpression&)> impression;
};

class MediationSdk {
 public:
  static constexpr const char* kService = "mediation";
  static constexpr double kRewardSeconds = 5;
  static constexpr int kNoFill = 509;
  static constexpr int kNoInternet = 520;
  static constexpr int kNotInitialised = 508;
  static constexpr int kShowFailed = 1022;

  static void SetListener(MediationListener listener);
  // With manual loading a rewarded video loads only when asked; otherwise the network loads one
  // after its unit is initialised and after every close.
  static void SetManualLoadRewardedVideo(bool manual);
  // The network itself, once, before its units. The key is checked only for being set; logs show it
  // masked. The units are initialised one by one with the overload below.
  static void Init(const std::string& appKey);
  static bool IsInitialized();
  // The key is checked only for being set; logs show it masked.
  static void Init(const std::string& appKey, MediationAdUnit unit);
  static bool IsInitialized(MediationAdUnit unit);

  static void LoadInterstitial();
  static bool IsInterstitialReady();
  static void ShowInterstitial(const std::string& placement);
  static void LoadRewardedVideo();
  static bool IsRewardedVideoAvailable();
  static void ShowRewardedVideo(const std::string& placement);

  static void LoadBanner(MediationBannerSize size, MediationBannerPosition position);
  static void DisplayBanner();
  static void HideBanner();
  static void DestroyBanner();

  static void OnApplicationPause(bool paused);

  // What happened, for tests and tools.
  struct Counters {
    int interstitialLoads = 0, rewardedLoads = 0, bannerLoads = 0;
    int interstitialShows = 0, rewardedShows = 0;
    int bannerDestroys = 0, pauses = 0, resumes = 0;
  };
  static Counters counters();
  // The banner the network would display now, if any.
  struct BannerState {
    MediationBannerSize size;
    MediationBannerPosition position;
    bool visible;
  };
  static std::optional<BannerState> Banner();
};

}  // namespace engine::sdk
