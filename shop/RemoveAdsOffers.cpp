/*
 * Decides from the ads controller and stored preferences whether the remove-ads icon and popup may
 * appear.
 */
#include "shop/RemoveAdsOffers.h"

#include "ads/AdsController.h"
#include "engine/Prefs.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"

bool RemoveAdsIcon::IsRemoveAdsActive() {
  int shown = 0;
  if (auto* ads = TryInstance<AdsController>()) shown = ads->interstitialCount;
  // The third interstitial turns the icon on, and any recorded spending turns it off.
  return shown > 2 && engine::Prefs::GetFloat("total_spended", 0.f) == 0.f;
}

bool RemoveAdsPopup::ShouldShowRemovePopUp() {
  return ToolHelper::IsDateNumberPassed(engine::Prefs::GetInt("remove_ads_popup_timestamp", -1));
}
