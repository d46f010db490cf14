#pragma once
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/World.h"

namespace platform {

// What the mediation SDK tells about one ad.
struct AdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;
  std::string networkName;
  std::string placement;
  double revenue = 0;  // in USD
};

enum class AdErrorCode { Unspecified = 0, NoFill = 1, NoNetwork = 2, Timeout = 3, DisplayFailed = 4, NotReady = 5 };
std::string AdErrorCodeName(AdErrorCode code);

// A list of handlers called in subscription order; a handler may unsubscribe while it runs.
template <class... A>
class AdEvent {
 public:
  using Fn = std::function<void(A...)>;
  int Add(Fn fn) {
    handlers_.emplace_back(++next_, std::move(fn));
    return next_;
  }
  void Remove(int id) {
    std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
  }
  void Invoke(A... args) {
    auto copy = handlers_;
    for (auto& [id, fn] : copy)
      if (Has(id) && fn) fn(args...);
  }
  size_t Count() const { return handlers_.size(); }

 private:
  bool Has(int id) const {
    for (const auto& h : handlers_)
      if (h.first == id) return true;
    return false;
  }
  std::vector<std::pair<int, Fn>> handlers_;
  int next_ = 0;
};

// How the next rewarded ad on screen goes (scripted by tests).
struct AdShowScript {
  bool displayFails = false;
  int rewardEvents = 1;  // reward events sent when the countdown ends
};

// Local stand-in for the ad-mediation SDK. It starts, loads and shows rewarded ads on its own
// timers (real time). An ad on screen is a full-screen panel with a countdown and a close button;
// the reward is granted when the countdown ends. Interstitials and banners never load.
class AdMediation : public engine::WorldService {
 public:
  explicit AdMediation(engine::World& world);
  ~AdMediation() override;
  static AdMediation& Of(engine::World& world) { return world.GetService<AdMediation>(); }
  static AdMediation& Current() { return engine::World::Current().GetService<AdMediation>(); }

  // --- start ---
  void SetSdkKey(const std::string& key) { sdkKey_ = key; }
  const std::string& SdkKey() const { return sdkKey_; }
  // Reports OnSdkInitializedEvent after initDelaySeconds (never when negative).
  void InitializeSdk();
  bool IsInitialized() const { return initialized_; }
  AdEvent<> OnSdkInitializedEvent;

  // --- rewarded ---
  void LoadRewardedAd(const std::string& adUnitId);
  bool IsRewardedAdReady(const std::string& adUnitId) const;
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "",
                      const std::string& customData = "");
  AdEvent<const std::string&, const AdInfo&> OnRewardedAdLoadedEvent;
  AdEvent<const std::string&, AdErrorCode> OnRewardedAdLoadFailedEvent;
  AdEvent<const std::string&, const AdInfo&> OnRewardedAdDisplayedEvent;
  AdEvent<const std::string&, const AdInfo&> OnRewardedAdClickedEvent;
  AdEvent<const std::string&, const AdInfo&> OnRewardedAdRevenuePaidEvent;
  AdEvent<const std::string&, const AdInfo&> OnRewardedAdHiddenEvent;
  AdEvent<const std::string&, AdErrorCode, const AdInfo&> OnRewardedAdFailedToDisplayEvent;
  AdEvent<const std::string&, const std::string& /*label*/, int /*amount*/, const AdInfo&>
      OnRewardedAdReceivedRewardEvent;
  // Every paid impression, whatever its format.
  AdEvent<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;

  // --- interstitial and banner: no unit of these kinds ever loads here ---
  bool IsInterstitialReady(const std::string& adUnitId) const;
  void LoadInterstitial(const std::string& adUnitId);
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "",
                        const std::string& customData = "");
  void ShowBanner(const std::string& adUnitId);
  void HideBanner(const std::string& adUnitId);

  // --- the ad on screen ---
  bool IsShowing() const;
  double SecondsLeft() const { return secondsLeft_; }
  engine::GameObject* Screen() const;
  // The panel's close button: the ad is hidden (without reward before the countdown ends).
  void CloseAd();
  // The player taps the ad itself.
  void ClickAd();
  // Called by the panel every frame.
  void Tick(double unscaledDelta);

  // --- scripting ---
  double initDelaySeconds = 0.5;          // negative: never reports
  double loadSeconds = 1.0;               // from a load to its outcome
  std::deque<AdErrorCode> loadFailures;   // outcomes of the next loads that fail, in order
  bool failAllLoads = false;
  std::deque<AdShowScript> showScripts;   // the next shows, in order; empty: a plain watch
  double adSeconds = 5;                   // countdown of an ad on screen
  bool autoClose = true;                  // close by itself when the countdown ends
  double revenuePerAd = 0.012;
  std::string networkName = "LocalNetwork";
  int loadsStarted = 0;
  int showsStarted = 0;

 private:
  AdInfo Info(const std::string& unit, const std::string& placement) const;
  void FinishLoad(const std::string& unit);
  void BuildScreen();
  void EndCountdown();

  engine::World& world_;
  std::string sdkKey_;
  bool initStarted_ = false;
  bool initialized_ = false;
  std::map<std::string, bool> loading_, ready_;
  // the ad on screen
  bool showing_ = false;
  bool rewarded_ = false;
  double secondsLeft_ = 0;
  AdShowScript script_;
  AdInfo shown_;
  engine::Ref<engine::GameObject> screen_;
  engine::Ref<engine::Component> countdownText_;
  engine::Ref<engine::Component> closeText_;
};

}  // namespace platform
