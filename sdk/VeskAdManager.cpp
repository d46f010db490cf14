/*
 * Picks which side shows a rewarded video or full-screen ad. Start gathers the network providers
 * from the object tree, and Providers turns them back into interfaces for the readiness checks and
 * the network show methods. A show request with an in-house controller first asks the backend for
 * the source, then tries that side and falls back to the other from the reply callback. Without an
 * in-house controller the providers are tried at once. A second component keeps one manager alive
 * across scenes, and a third logs the in-house ad events.
 */
#include "sdk/VeskAdManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "sdk/VeskAds.h"
#include "sdk/VeskClient.h"

namespace {

// The message goes to the SDK client's log when a client exists, else to the engine log, so a
// warning is written in both cases.
void Warn(const std::string& m) {
  if (auto* c = VeskClient::GetInstance())
    c->LogWarning(m);
  else
    engine::Log::Warning(m);
}

}  // namespace

void VeskAdManager::Start() {
  // The list is rebuilt from nothing, so whatever it held before Start is dropped.
  adOutHouseController.clear();
  for (auto* p : gameObject()->GetComponentsInChildren<IAdsInterface>(true)) {
    // The in-house controller can turn up in this search too. It is left out because it has its
    // own path; listed here, it would be tried as a network provider and the two sides would no
    // longer be distinct.
    if (dynamic_cast<AdInhouseController*>(p)) continue;
    // The reference is kept to the component, not to the interface, so a provider that isn't an
    // engine component can't be stored.
    if (auto* c = dynamic_cast<engine::Component*>(p)) adOutHouseController.emplace_back(c);
  }
}

// Casts each stored component back to IAdsInterface at the time of the call. A reference that
// gives null, or a component without the interface, is skipped, so callers can use the pointers
// without checks. The order of the list is kept, which makes it the order of preference.
std::vector<IAdsInterface*> VeskAdManager::Providers() const {
  std::vector<IAdsInterface*> out;
  for (const auto& ref : adOutHouseController)
    if (auto* p = dynamic_cast<IAdsInterface*>(ref.Get())) out.push_back(p);
  return out;
}

// The name is ignored and the answer is yes; a derived class can override this to hold ads back.
bool VeskAdManager::CanShowAds(const std::string&) { return true; }

bool VeskAdManager::IsInterstitialReady() {
  for (auto* p : Providers())
    if (p->IsInterstitialAdsReady()) return true;
  return adInhouseController && adInhouseController->IsInterstitialAdsReady();
}

bool VeskAdManager::IsRewardVideoAdsReady() {
  for (auto* p : Providers())
    if (p->IsVideoRewardAdsReady()) return true;
  return adInhouseController && adInhouseController->IsVideoRewardAdsReady();
}

bool VeskAdManager::NetworkShowVideo(const std::function<void()>& onUserEarnedReward,
                                     const std::function<void()>& onAdClosed) {
  // The first ready provider gets the request and the search ends there, so two providers never
  // show for one call. False means none was ready and neither callback was passed on.
  for (auto* p : Providers())
    if (p->IsVideoRewardAdsReady()) {
      p->ShowVideoAds(onUserEarnedReward, onAdClosed);
      return true;
    }
  return false;
}

bool VeskAdManager::NetworkShowInterstitial(const std::function<void()>& onShowCompleted,
                                            const std::function<void()>& onAdClosed) {
  for (auto* p : Providers())
    if (p->IsInterstitialAdsReady()) {
      p->ShowInterstitial(onAdClosed);
      // Runs as soon as the provider's call returns. The provider itself is given only onAdClosed,
      // so completion here means that the show was requested, not that the user has finished with
      // the ad.
      if (onShowCompleted) onShowCompleted();
      return true;
    }
  return false;
}

bool VeskAdManager::InhouseShowVideo(const std::function<void()>& onUserEarnedReward,
                                     const std::function<void()>& onAdClosed) {
  auto* c = adInhouseController.Get();
  if (!c || !c->IsVideoRewardAdsReady()) return false;
  bool shown = true;
  c->ShowVideoAds(onUserEarnedReward, onAdClosed, [&shown] { shown = false; });
  return shown;
}

bool VeskAdManager::InhouseShowInterstitial(const std::function<void()>& onShowCompleted,
                                            const std::function<void()>& onAdClosed) {
  auto* c = adInhouseController.Get();
  if (!c || !c->IsInterstitialAdsReady()) return false;
  bool shown = true;
  c->ShowInterstitial(onAdClosed, [&shown] { shown = false; });
  if (shown && onShowCompleted) onShowCompleted();
  return shown;
}

void VeskAdManager::ShowInterstitial(std::function<void()> OnShowCompleted, std::function<void()> onAdClosed,
                                     std::function<void()> onShowFailed) {
  // With no in-house side there is nothing to choose between, so the backend isn't asked and a
  // failure is reported straight away.
  if (!adInhouseController) {
    if (!NetworkShowInterstitial(OnShowCompleted, onAdClosed) && onShowFailed) onShowFailed();
    return;
  }
  // The slot number follows the screen orientation: 5 for landscape, 4 for portrait.
  const int kind = static_cast<int>(AdInhouseController::IsLandScape() ? VeskAdsType::AdFullLandscape
                                                                       : VeskAdsType::AdFullPortrait);
  // The reply can come after this manager is gone, so the callback holds a reference and looks it
  // up again. If the manager no longer exists, the callback ends without running any of the
  // caller's functions.
  engine::Ref<VeskAdManager> self = this;
  VeskAds::GetAdSource(kind, [self, OnShowCompleted, onAdClosed, onShowFailed](AdSourceType source) {
    auto* m = self.Get();
    if (!m) return;
    bool shown = false;
    if (source == AdSourceType::InHouse) {
      shown = m->InhouseShowInterstitial(OnShowCompleted, onAdClosed);
      if (!shown) {
        // The in-house side had nothing to show, so a load is started for a later request while
        // the networks serve this one.
        if (auto* c = m->adInhouseController.Get()) c->LoadInterstitial();
        shown = m->NetworkShowInterstitial(OnShowCompleted, onAdClosed);
      }
    } else {
      // Any source other than InHouse lands here, including a number outside the enum. Networks
      // come first, then in-house, and a new in-house load is started only when both have failed.
      shown = m->NetworkShowInterstitial(OnShowCompleted, onAdClosed);
      if (!shown) {
        Warn("No Ads OutHouse");
        shown = m->InhouseShowInterstitial(OnShowCompleted, onAdClosed);
        if (!shown) {
          Warn("No Ads Inhouse");
          if (auto* c = m->adInhouseController.Get()) c->LoadInterstitial();
        }
      }
    }
    if (!shown && onShowFailed) onShowFailed();
  });
}

void VeskAdManager::ShowVideoAds(std::function<void()> onUserEarnedReward, std::function<void()> onAdClosed,
                                 std::function<void()> onShowFailed) {
  if (!adInhouseController) {
    if (!NetworkShowVideo(onUserEarnedReward, onAdClosed) && onShowFailed) onShowFailed();
    return;
  }
  // Video slots have their own numbers: 7 for landscape, 6 for portrait. The rest follows the same
  // order of attempts as ShowInterstitial, with the reward callback handed to whichever side shows
  // the video.
  const int kind = static_cast<int>(AdInhouseController::IsLandScape() ? VeskAdsType::VideoAdLandscape
                                                                       : VeskAdsType::VideoAdPortrait);
  engine::Ref<VeskAdManager> self = this;
  VeskAds::GetAdSource(kind, [self, onUserEarnedReward, onAdClosed, onShowFailed](AdSourceType source) {
    auto* m = self.Get();
    if (!m) return;
    bool shown = false;
    if (source == AdSourceType::InHouse) {
      shown = m->InhouseShowVideo(onUserEarnedReward, onAdClosed);
      if (!shown) {
        if (auto* c = m->adInhouseController.Get()) c->LoadRewardedVideo();
        shown = m->NetworkShowVideo(onUserEarnedReward, onAdClosed);
      }
    } else {
      shown = m->NetworkShowVideo(onUserEarnedReward, onAdClosed);
      if (!shown) {
        shown = m->InhouseShowVideo(onUserEarnedReward, onAdClosed);
        if (!shown)
          if (auto* c = m->adInhouseController.Get()) c->LoadRewardedVideo();
      }
    }
    if (!shown && onShowFailed) onShowFailed();
  });
}

void CustomAdsController::Start() {
  VeskAdManager::Start();
  // A later copy, such as one from a reloaded scene, destroys its whole game object while the
  // first still lives. Once the first is gone the reference tests false and the next one to start
  // takes its place. Instance() gives null until some copy has passed this point.
  if (instance_ && instance_.Get() != this) {
    GetWorld().Destroy(gameObject());
    return;
  }
  instance_ = this;
  GetWorld().DontDestroyOnLoad(gameObject());
}

// --- event log ---

void VeskAdsEventController::Start() {
  auto log = [](const std::string& m) {
    if (auto* c = VeskClient::GetInstance())
      c->Log(m);
    else
      engine::Log::Info(m);
  };
  // The handler ids are kept because OnDestroy needs them to unsubscribe. The handlers capture no
  // pointer to this component.
  opened_ = AdInhouseController::OnAdOpenedEvent.Add([log](const VeskAdsData& d) { log("Opened Ad: " + d.ToJson().dump()); });
  closed_ = AdInhouseController::OnAdCloseEvent.Add([log](const VeskAdsData& d) { log("Close Ad: " + d.ToJson().dump()); });
  clicked_ = AdInhouseController::OnAdClickEvent.Add([log](const VeskAdsData& d) { log("Click Ad: " + d.ToJson().dump()); });
  loadFailed_ = AdInhouseController::OnAdLoadFailEvent.Add([](const std::exception& e) {
    if (auto* c = VeskClient::GetInstance())
      c->LogException(e);
    else
      engine::Log::Error(e.what());
  });
  openFailed_ = AdInhouseController::OnAdOpenFailEvent.Add([](const VeskAdsData& d, const std::exception& e) {
    std::string m = "Open Ad " + d.fileName + " fail: " + e.what();
    if (auto* c = VeskClient::GetInstance())
      c->LogError(m);
    else
      engine::Log::Error(m);
  });
}

// The events are static members of AdInhouseController and outlive this component. Without the
// removal, each new copy of it would add another set of handlers and log an event twice.
void VeskAdsEventController::OnDestroy() {
  AdInhouseController::OnAdOpenedEvent.Remove(opened_);
  AdInhouseController::OnAdCloseEvent.Remove(closed_);
  AdInhouseController::OnAdClickEvent.Remove(clicked_);
  AdInhouseController::OnAdLoadFailEvent.Remove(loadFailed_);
  AdInhouseController::OnAdOpenFailEvent.Remove(openFailed_);
}
