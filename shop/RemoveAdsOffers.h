#pragma once

// The remove-ads icon and popup tests the hub reads.
class RemoveAdsIcon {
 public:
  // More than 2 interstitials shown and the player never paid.
  static bool IsRemoveAdsActive();
};

class RemoveAdsPopup {
 public:
  // The popup's day stamp differs from today's day of the year.
  static bool ShouldShowRemovePopUp();
};
