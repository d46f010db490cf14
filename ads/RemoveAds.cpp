/*
 * Trades one rewarded ad for a reset of the run's interstitial count, which in turn hides the
 * button. The icon and the reminder both open the panel template; the panel shows the ad and, when
 * the reward comes, runs RemoveAdsReward. That routine zeroes AdsController's interstitialCount
 * and sends OnDataChange, on which the icon works out its visibility again.
 */
#include "ads/RemoveAds.h"

#include "ads/AdsController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"

namespace {

void PlayClose(engine::Component& panel) {
  if (auto* a = panel.gameObject()->GetComponentInChildren<engine::Animator>()) a->Play("Disappear");
  // The object lives on for 0.5 s so that the animation can play. A close can be asked for again
  // in that time, which is why the callers keep a closing_ flag.
  panel.GetWorld().Destroy(panel.gameObject(), 0.5);
}

void Clone(engine::World& world, const std::string& address) {
  if (!world.GetCatalogue().HasTemplate(address) || !world.Instantiate(address))
    engine::Log::Info("no template " + address);
}

}  // namespace

engine::Routine RemoveAdsReward() {
  FirebaseServiceController::LogAdsView("remove_interstitial");
  co_await engine::NextFrame();
  engine::Prefs::SetFloat(RemoveAdsPanel::REMOVE_ADS_TIMESTAMP, static_cast<float>(ToolHelper::ConvertToUnixTimeNow()));
  // Zeroed before the message goes out, because RemoveAdsIcon::Handle reads this count to decide
  // whether to hide.
  if (auto* ads = TryInstance<AdsController>()) ads->interstitialCount = 0;
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnDataChange));
}

// ---- the button ----

bool RemoveAdsIcon::IsRemoveAdsActive() {
  int shown = 0;
  if (auto* ads = TryInstance<AdsController>()) shown = ads->interstitialCount;
  return shown > 2 && engine::Prefs::GetFloat("total_spended", 0.f) == 0.f;
}

void RemoveAdsIcon::Start() {
  gameObject()->SetActive(IsRemoveAdsActive());
  if (auto* bus = MessageManager::Instance()) {
    bus->AddSubcriber(PimMessageType::OnDataChange, this);
    subscribed_ = true;
  }
}

void RemoveAdsIcon::OnDestroy() {
  if (!subscribed_) return;
  if (auto* bus = MessageManager::Instance()) bus->RemoveSubcriber(PimMessageType::OnDataChange, this);
  subscribed_ = false;
}

void RemoveAdsIcon::Handle(const Message&) { gameObject()->SetActive(IsRemoveAdsActive()); }

void RemoveAdsIcon::OnClick() { Clone(GetWorld(), removeAdsPanel); }

// ---- the panel ----

void RemoveAdsPanel::Start() {
  auto* ads = TryInstance<AdsController>();
  const bool available = ads && ads->IsRewardVideoAdsReady() && ads->CanShowAds(adsName);
  if (auto* b = watchAdsBtn.Get()) b->SetActive(available);
  if (auto* b = watchAdsDisableBtn.Get()) b->SetActive(!available);
  if (available) FirebaseServiceController::LogAdsShow(adsName);
}

void RemoveAdsPanel::OnClickWatchAds() {
  // The panel can be destroyed while the ad runs, so the callback looks it up again and does
  // nothing if it is gone.
  engine::Ref<RemoveAdsPanel> self(this);
  if (auto* ads = TryInstance<AdsController>())
    ads->ShowVideoReward([self] { if (auto* p = self.Get()) p->OnEarnReward(); }, [] {});
  APIController::TrackingAdsClick(adsName);
}

void RemoveAdsPanel::OnEarnReward() { StartRoutine(RewardRoutine()); }

engine::Routine RemoveAdsPanel::RewardRoutine() {
  co_await RemoveAdsReward();
  OnClickClose();
  if (auto* ads = TryInstance<AdsController>()) ads->HideBannerAds();
}

void RemoveAdsPanel::OnClickClose() {
  if (closing_) return;
  closing_ = true;
  PlayClose(*this);
}

// ---- the reminder ----

bool RemoveAdsPopup::ShouldShowRemovePopUp() {
  return ToolHelper::IsDateNumberPassed(engine::Prefs::GetInt(REMOVE_ADS_POPUP_TIMESTAMP, -1));
}

// The day is stored on opening, not on closing, so a reminder left unanswered still counts as
// shown today.
void RemoveAdsPopup::Start() { engine::Prefs::SetInt(REMOVE_ADS_POPUP_TIMESTAMP, ToolHelper::TodayNumber()); }

void RemoveAdsPopup::OnClickClose() {
  if (closing_) return;
  closing_ = true;
  PlayClose(*this);
}

void RemoveAdsPopup::OnClickContinue() {
  // Checked here as well, since OnClickClose does not tell whether it had already closed: without
  // this a second click would open another panel.
  if (closing_) return;
  OnClickClose();
  Clone(GetWorld(), removeAdsPanel);
}
