/*
 * Defines the contract between the mediation controller and an ad network adapter: requests go
 * down through virtual methods, and results come back through events. An adapter derives from
 * BaseAdsMediation and raises its events through the protected wrappers, while listeners subscribe
 * to the public AdEvent members. Raising an event does not change threads, so a listener that
 * needs the main thread has to move there itself.
 */
#pragma once
// The adapter of the ad mediation network: IAdsMediation names what the mediation controller asks
// of it, BaseAdsMediation adds the events an adapter raises and the rewarded-interstitial format.
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace TessaryFoundation::Ads {

// Rectangle stands for the medium rectangle format rather than a screen edge, but shares the enum
// so that one value tells which banner is current.
enum class BannerPosition { Top = 0, Bottom = 1, Rectangle = 2 };
const char* BannerPositionName(BannerPosition p);

// A list of handlers. Events are raised on whatever thread the network uses, so the list has its own
// lock; handlers run outside it, in the order they were added.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(Args...)>;
  // Ids start at 1 and only count up, so the id of a removed handler is not given to a later one.
  // Keep the result if the handler must be removed again.
  int Subscribe(Handler h) {
    std::lock_guard lock(mutex_);
    handlers_.emplace_back(++nextId_, std::move(h));
    return nextId_;
  }
  // An unknown or already removed id changes nothing.
  void Unsubscribe(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(handlers_, [id](const auto& e) { return e.first == id; });
  }
  // Counts entries, so a subscribed but empty function also makes the list non-empty.
  bool Empty() const {
    std::lock_guard lock(mutex_);
    return handlers_.empty();
  }
  // Works on a copy of the list, so a handler may subscribe or unsubscribe without a deadlock.
  // Such changes take effect from the next Invoke: a handler removed during this pass can still
  // run once, so what it captures must live that long.
  void Invoke(Args... args) const {
    std::vector<Handler> run;
    {
      std::lock_guard lock(mutex_);
      for (const auto& e : handlers_) run.push_back(e.second);
    }
    // An empty std::function would throw when called, so it is skipped. The arguments are passed
    // on unmoved, which gives each handler the same values.
    for (auto& h : run)
      if (h) h(args...);
  }

 private:
  // Mutable because the const members Empty and Invoke lock it too.
  mutable std::mutex mutex_;
  std::vector<std::pair<int, Handler>> handlers_;
  int nextId_ = 0;
};

class IAdsMediation {
 public:
  // Virtual so that an adapter can be deleted through this interface.
  virtual ~IAdsMediation() = default;
  virtual void Init() = 0;
  virtual void InitInterstitial() = 0;
  virtual bool IsInterstitialAvailable() = 0;
  virtual void LoadInterstitial() = 0;
  virtual void ShowInterstitial(const std::string& placement) = 0;
  virtual void InitRewardedAds() = 0;
  virtual bool IsRewardedAdsAvailable() = 0;
  virtual void LoadRewardedAds() = 0;
  virtual void ShowRewardedAds(const std::string& placement) = 0;
  virtual void ShowBanner(BannerPosition position) = 0;
  virtual void ShowMRec() = 0;
  virtual void HideBanner() = 0;
};

// Closing and success are separate events for the rewarded formats: a closed event alone does not
// say that a reward was earned.
class BaseAdsMediation : public IAdsMediation {
 public:
  AdEvent<> OnInterstitialClosed;
  AdEvent<> OnInterstitialLoadFailed;
  AdEvent<> OnInterstitialDisplayFailed;
  AdEvent<std::string> OnInterstitialLoaded;  // network name
  AdEvent<> OnRewardedClosed;
  AdEvent<> OnRewardedDisplayFailed;
  AdEvent<std::string> OnRewardedLoaded;  // network name
  AdEvent<> OnRewardedLoadFailed;
  AdEvent<> OnRewardedSuccess;
  AdEvent<> OnRewardedInterstitialClosed;
  AdEvent<> OnRewardedInterstitialDisplayFailed;
  AdEvent<> OnRewardedInterstitialLoadFailed;
  AdEvent<> OnRewardedInterstitialLoaded;
  AdEvent<> OnRewardedInterstitialSuccess;
  AdEvent<> OnBannerLoaded;

  // Pure virtual, so an adapter without this format must still answer, for example by reporting
  // that no such ad is available.
  virtual bool IsRewardedInterstitialAvailable() = 0;
  virtual void InitRewardedInterstitialAds() = 0;
  virtual void LoadRewardedInterstitial() = 0;
  virtual void ShowRewardedInterstitial(const std::string& placement) = 0;

 protected:
  void InvokeOnInterstitialClosed() { OnInterstitialClosed.Invoke(); }
  void InvokeOnInterstitialLoadFailed() { OnInterstitialLoadFailed.Invoke(); }
  void InvokeOnInterstitialDisplayFailed() { OnInterstitialDisplayFailed.Invoke(); }
  void InvokeOnInterstitialLoaded(const std::string& networkName) { OnInterstitialLoaded.Invoke(networkName); }
  void InvokeOnRewardedClosed() { OnRewardedClosed.Invoke(); }
  void InvokeOnRewardedDisplayFailed() { OnRewardedDisplayFailed.Invoke(); }
  void InvokeOnRewardedLoaded(const std::string& networkName) { OnRewardedLoaded.Invoke(networkName); }
  void InvokeOnRewardedLoadFailed() { OnRewardedLoadFailed.Invoke(); }
  void InvokeOnRewardedSuccess() { OnRewardedSuccess.Invoke(); }
  void InvokeOnRewardedInterstitialClosed() { OnRewardedInterstitialClosed.Invoke(); }
  void InvokeOnRewardedInterstitialDisplayFailed() { OnRewardedInterstitialDisplayFailed.Invoke(); }
  void InvokeOnRewardedInterstitialLoadFailed() { OnRewardedInterstitialLoadFailed.Invoke(); }
  void InvokeOnRewardedInterstitialLoaded() { OnRewardedInterstitialLoaded.Invoke(); }
  void InvokeOnRewardedInterstitialSuccess() { OnRewardedInterstitialSuccess.Invoke(); }
  void InvokeOnBannerLoaded() { OnBannerLoaded.Invoke(); }
};

}  // namespace TessaryFoundation::Ads
