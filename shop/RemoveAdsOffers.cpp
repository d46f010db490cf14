#include "shop/RemoveAdsOffers.h"

#include "ads/AdsController.h"
#include "engine/Clock.h"
#include "engine/Prefs.h"
#include "foundation/TryInstance.h"

bool RemoveAdsIcon::IsRemoveAdsActive() {
  int shown = 0;
  if (auto* ads = TryInstance<AdsController>()) shown = ads->interstitialCount;
  return shown > 2 && engine::Prefs::GetFloat("total_spended", 0.f) == 0.f;
}

bool RemoveAdsPopup::ShouldShowRemovePopUp() {
  return engine::Prefs::GetInt("remove_ads_popup_timestamp", -1) != engine::Wall::LocalNow().DayOfYear();
}
