/*
 * Simulates a rewarded-ad service locally, with timed loads, a full-screen test ad and the
 * matching events. A load marks its unit ready; showing uses that up, builds the screen and counts
 * down until the reward is sent, and closing raises the hidden event. One ad can be on screen at a
 * time, and its state lives in showing_, rewarded_, shown_ and script_. Queued load failures and
 * show scripts let a caller force particular outcomes. Interstitials and banners are not offered:
 * those calls only log or do nothing.
 */
#include "platform/AdMediation.h"

#include <cmath>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/web/Web.h"

namespace platform {

std::string AdErrorCodeName(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::NoFill: return "NoFill";
    case AdErrorCode::NoNetwork: return "NoNetwork";
    case AdErrorCode::Timeout: return "Timeout";
    case AdErrorCode::DisplayFailed: return "DisplayFailed";
    case AdErrorCode::NotReady: return "NotReady";
    case AdErrorCode::Unspecified: break;
  }
  return "Unspecified";
}

namespace {

// Drives the stand-in's countdown while its panel is up.
class AdScreen : public engine::Component {
 public:
  AdMediation* owner = nullptr;
  void Update() override {
    // Unscaled time keeps the countdown running while game time is slowed or paused.
    if (owner) owner->Tick(GetWorld().unscaledDeltaTime());
  }
};

engine::GameObject* Node(engine::World& w, const std::string& name, engine::GameObject* parent, engine::Vec2 size,
                         engine::Vec2 pos) {
  auto* go = w.CreateObject(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(pos);
  return go;
}

engine::Text* Label(engine::World& w, engine::GameObject* parent, const std::string& text, engine::Vec2 size,
                    engine::Vec2 pos, int fontSize) {
  auto* t = Node(w, "Text", parent, size, pos)->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = {1, 1, 1, 1};
  return t;
}

}  // namespace

// Without a display nobody can press Close, so a headless run closes the ad by itself after the
// reward.
AdMediation::AdMediation(engine::World& world) : world_(world) { autoClose = world.Config().headless; }

AdMediation::~AdMediation() = default;

void AdMediation::InitializeSdk() {
  if (initStarted_) return;
  initStarted_ = true;
  engine::Log::Info("ad mediation: initialising (local stand-in)");
  // A negative delay simulates an SDK that does not finish starting: no call is scheduled, so the
  // initialized event is not raised.
  if (initDelaySeconds < 0) return;
  world_.DelayCall(initDelaySeconds, [this] {
    initialized_ = true;
    OnSdkInitializedEvent.Invoke();
  }, /*unscaled=*/true);
}

AdInfo AdMediation::Info(const std::string& unit, const std::string& placement) const {
  AdInfo info;
  info.adUnitIdentifier = unit;
  info.adFormat = "REWARDED";
  info.networkName = networkName;
  info.placement = placement;
  info.revenue = revenuePerAd;
  return info;
}

// A second request for a unit that is still loading is ignored, so the pending load reports once.
// Different units load independently.
void AdMediation::LoadRewardedAd(const std::string& adUnitId) {
  if (loading_[adUnitId]) return;
  loading_[adUnitId] = true;
  ++loadsStarted;
  world_.DelayCall(loadSeconds, [this, adUnitId] { FinishLoad(adUnitId); }, /*unscaled=*/true);
}

void AdMediation::FinishLoad(const std::string& unit) {
  // Cleared before any event is raised, so a handler can request a new load straight from the
  // failure callback.
  loading_[unit] = false;
  AdErrorCode failure = AdErrorCode::Unspecified;
  bool failed = false;
  // The first matching cause wins: a queued failure, then failAllLoads, then no network, then an
  // empty unit id. Each finished load takes one queued entry, so two entries make the next two
  // loads fail.
  if (!loadFailures.empty()) {
    failure = loadFailures.front();
    loadFailures.pop_front();
    failed = true;
  } else if (failAllLoads) {
    failure = AdErrorCode::NoFill;
    failed = true;
  } else if (!engine::Web::Of(world_).IsReachable()) {
    failure = AdErrorCode::NoNetwork;
    failed = true;
  } else if (unit.empty()) {
    failure = AdErrorCode::NoFill;
    failed = true;
  }
  if (failed) {
    OnRewardedAdLoadFailedEvent.Invoke(unit, failure);
    return;
  }
  // Set before the event, so a handler that asks IsRewardedAdReady gets the new state and can show
  // the ad at once.
  ready_[unit] = true;
  OnRewardedAdLoadedEvent.Invoke(unit, Info(unit, ""));
}

bool AdMediation::IsRewardedAdReady(const std::string& adUnitId) const {
  auto it = ready_.find(adUnitId);
  // While an ad is on screen no unit counts as ready, so a second show ends in the NotReady event
  // instead of a second screen.
  return it != ready_.end() && it->second && !showing_;
}

void AdMediation::ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                                 const std::string& /*customData*/) {
  ++showsStarted;
  AdInfo info = Info(adUnitId, placement);
  AdShowScript script;
  // Each show takes one script from the queue, even one that then fails because nothing is loaded.
  // With an empty queue the default script applies.
  if (!showScripts.empty()) {
    script = showScripts.front();
    showScripts.pop_front();
  }
  if (!IsRewardedAdReady(adUnitId) || script.displayFails) {
    // A failed display also drops the loaded ad, so the unit has to be loaded again before the
    // next attempt.
    ready_[adUnitId] = false;
    OnRewardedAdFailedToDisplayEvent.Invoke(adUnitId, script.displayFails ? AdErrorCode::DisplayFailed
                                                                           : AdErrorCode::NotReady, info);
    return;
  }
  // The loaded ad is used up here. The state below must be set before BuildScreen, because the
  // Tick(0) at its end returns early unless showing_ is true and reads secondsLeft_.
  ready_[adUnitId] = false;
  showing_ = true;
  rewarded_ = false;
  script_ = script;
  shown_ = info;
  secondsLeft_ = adSeconds;
  BuildScreen();
  OnRewardedAdDisplayedEvent.Invoke(adUnitId, info);
  OnRewardedAdRevenuePaidEvent.Invoke(adUnitId, info);
  OnAdRevenuePaidEvent.Invoke(adUnitId, info);
  if (secondsLeft_ <= 0) EndCountdown();
}

void AdMediation::BuildScreen() {
  auto& w = world_;
  auto* root = w.CreateObject("StandInAd");
  // Keeps the ad up if the game changes scene while it is showing.
  w.DontDestroyOnLoad(root);
  root->AddComponent<engine::RectTransform>()->Stretch();
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  // Far above the game's own canvases, so the ad covers them all.
  canvas->sortingOrder = 32000;
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {540, 960};
  scaler->matchWidthOrHeight = 0.5f;
  root->AddComponent<engine::Image>()->color = {0.08f, 0.08f, 0.12f, 1};
  // The whole background counts as a click on the ad; the close button is a child with its own
  // handler.
  root->AddComponent<engine::Button>()->onClick.AddListener([this] { ClickAd(); });
  Label(w, root, "Test ad", {480, 80}, {0, 200}, 48);
  Label(w, root, networkName, {480, 50}, {0, 130}, 26);
  countdownText_ = Label(w, root, "", {480, 80}, {0, 0}, 40);
  auto* close = Node(w, "BtnClose", root, {160, 70}, {170, 400});
  close->AddComponent<engine::Image>()->color = {0.35f, 0.35f, 0.4f, 1};
  close->AddComponent<engine::Button>()->onClick.AddListener([this] { CloseAd(); });
  closeText_ = Label(w, close, "Skip", {150, 60}, {0, 0}, 28);
  root->AddComponent<AdScreen>()->owner = this;
  screen_ = root;
  // Writes the countdown text right away instead of leaving it blank until the first Update.
  Tick(0);
}

// Once the reward is given, time no longer counts and the ad waits to be closed. Seconds are
// rounded up, so 4.2 left reads "Reward in 5" and the text does not reach 0 before the reward.
void AdMediation::Tick(double unscaledDelta) {
  if (!showing_) return;
  if (!rewarded_) {
    secondsLeft_ -= unscaledDelta;
    if (secondsLeft_ <= 0) {
      EndCountdown();
      return;
    }
  }
  if (auto* t = static_cast<engine::Text*>(countdownText_.Get()))
    t->text = rewarded_ ? "Reward granted" : "Reward in " + std::to_string(static_cast<int>(std::ceil(secondsLeft_)));
}

// The rewarded_ check makes the reward a one-time step for each ad shown.
void AdMediation::EndCountdown() {
  if (!showing_ || rewarded_) return;
  rewarded_ = true;
  secondsLeft_ = 0;
  if (auto* t = static_cast<engine::Text*>(countdownText_.Get())) t->text = "Reward granted";
  if (auto* t = static_cast<engine::Text*>(closeText_.Get())) t->text = "Close";
  // Copied because a reward handler may close this ad and show another, which would overwrite
  // shown_ during the loop.
  const std::string unit = shown_.adUnitIdentifier;
  const AdInfo info = shown_;
  // The script decides how often the reward is sent: 0 sends none, 2 sends it twice. A handler
  // that closes the ad ends the loop early.
  for (int i = 0; i < script_.rewardEvents && showing_; ++i) OnRewardedAdReceivedRewardEvent.Invoke(unit, "reward", 1, info);
  if (autoClose) CloseAd();
}

// Closing before the countdown ends raises the hidden event with no reward before it. showing_ is
// cleared first, so a repeated close does nothing and a hidden handler is free to show the next
// ad.
void AdMediation::CloseAd() {
  if (!showing_) return;
  showing_ = false;
  if (auto* go = screen_.Get()) world_.Destroy(go);
  screen_.Reset();
  OnRewardedAdHiddenEvent.Invoke(shown_.adUnitIdentifier, shown_);
}

void AdMediation::ClickAd() {
  if (showing_) OnRewardedAdClickedEvent.Invoke(shown_.adUnitIdentifier, shown_);
}

bool AdMediation::IsShowing() const { return showing_; }

engine::GameObject* AdMediation::Screen() const { return screen_.Get(); }

// Always false, so callers that check first do not try to show one. Loading an interstitial only
// logs and raises no event.
bool AdMediation::IsInterstitialReady(const std::string&) const { return false; }

void AdMediation::LoadInterstitial(const std::string& adUnitId) {
  engine::Log::Info("ad mediation: no interstitial unit \"" + adUnitId + "\"");
}

void AdMediation::ShowInterstitial(const std::string& adUnitId, const std::string&, const std::string&) {
  engine::Log::Info("ad mediation: no interstitial unit \"" + adUnitId + "\" to show");
}

void AdMediation::ShowBanner(const std::string& adUnitId) {
  engine::Log::Info("ad mediation: no banner unit \"" + adUnitId + "\"");
}

void AdMediation::HideBanner(const std::string&) {}

}  // namespace platform
