#pragma once

// The remove-ads icon and popup tests the hub reads.
class RemoveAdsIcon {
 public:
  // More than 2 interstitials shown and the player never paid.
  static bool IsRemoveAdsActive();
};

class RemoveAdsPopup {
 public:
  // The popup was last shown before today (its date flag).
  static bool ShouldShowRemovePopUp();
};
