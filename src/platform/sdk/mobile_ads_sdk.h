#pragma once
// Stand-in of the mobile ads network: initialisation, app-open ads, banner and medium-rectangle
// views with request extras, paid events, and the app-state notifier. Scripted by the "mobileAds"
// service:
//   "callbacks": where its answers and events arrive (see SdkCallbacks);
//   "appOpen", "banner", "mrec": one object per format (see FormatScript); "banner" serves the
//     views of banner size, "mrec" those of medium-rectangle size.
// A load fails while the device reports no internet reachability, and for an empty ad unit id. An
// app-open ad on screen is a card of AdOverlay; a loaded view is a strip at its edge, and a banner
// view whose request carries "collapsible_request_id" is shown expanded (taller), with a collapse
// control, until the control is pressed or the view is loaded again. Every call is thread-safe.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace engine::sdk {

struct AdError {
  int code = 0;
  std::string message;
};

// A paid event's value, in millionths of the currency unit.
struct AdValue {
  int64_t value = 0;
  std::string currencyCode = "USD";
};

// Event data of the network's older, sender-style events (the handler also gets the sender).
struct AdEventArgs {};
struct AdErrorEventArgs {
  AdError error;
};
struct AdValueEventArgs {
  AdValue value;
};

struct AdRequest {
  std::map<std::string, std::string> extras;
};

enum class ScreenOrientation { Portrait, Landscape };
enum class AdPosition { Top, Bottom };
enum class AdSize { Banner, MediumRectangle };  // 320 x 50 and 300 x 250
enum class AppState { Foreground, Background };

class MobileAds {
 public:
  static constexpr const char* kService = "mobileAds";
  static constexpr int kNoFill = 3;
  static constexpr int kNetworkError = 2;
  static constexpr int kInvalidRequest = 1;
  // `initialized` runs once, as the callback mode says.
  static void Initialize(std::function<void()> initialized);
  static bool IsInitialized();
};

// One loaded app-open ad. Its handlers are set before Show and raised on the thread the callback
// mode gives.
class AppOpenAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd> ad, std::optional<AdError> error)>;
  static void Load(const std::string& adUnitId, ScreenOrientation orientation, const AdRequest& request,
                   LoadCallback done);

  std::function<void()> OnAdFullScreenContentClosed;
  std::function<void(const AdError&)> OnAdFullScreenContentFailed;
  std::function<void()> OnAdFullScreenContentOpened;
  std::function<void()> OnAdImpressionRecorded;
  std::function<void(const AdValue&)> OnAdPaid;

  // Presents the ad; it can be shown once. Main thread or not: the card goes up on the main thread.
  void Show();
  void Destroy();
  bool shown() const;

  struct Data;
  explicit AppOpenAd(std::shared_ptr<Data> d) : d_(std::move(d)) {}

 private:
  std::shared_ptr<Data> d_;
};

// A banner or medium-rectangle view at the top or bottom edge.
class BannerView {
 public:
  static std::shared_ptr<BannerView> Create(const std::string& adUnitId, AdSize size, AdPosition position);
  ~BannerView();

  // Handlers may be added at any time, from any thread; every one added stays.
  void AddLoadedHandler(std::function<void()> h);
  void AddLoadFailedHandler(std::function<void(const AdError&)> h);
  void SetPaidHandler(std::function<void(const AdValue&)> h);

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  // No further events; the strip goes. A load answer already on its way is still delivered.
  void Destroy();

  AdSize size() const;
  bool loaded() const;
  bool expanded() const;
  // The extras of the last request given to LoadAd.
  std::map<std::string, std::string> lastExtras() const;

  struct Data;
  explicit BannerView(std::shared_ptr<Data> d) : d_(std::move(d)) {}

 private:
  std::shared_ptr<Data> d_;
};

// The app's move between foreground and background (the runtime's pause notice). Handlers run on
// the main thread.
class AppStateEventNotifier {
 public:
  static int Subscribe(std::function<void(AppState)> handler);
  static void Unsubscribe(int id);
  static int SubscriberCount();
};

// What happened, for tests and tools.
struct MobileAdsCounters {
  int appOpenLoads = 0, appOpenShows = 0, bannerLoads = 0, mrecLoads = 0, views = 0;
};
MobileAdsCounters GetMobileAdsCounters();

}  // namespace engine::sdk
