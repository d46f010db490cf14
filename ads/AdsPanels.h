#pragma once

namespace engine {
class Catalogue;
}

// The templates of the ad side: the before-ads panel, the remove-ads panel and reminder, the
// consent popup.
struct AdsPanels {
  static constexpr const char* kBeforeAdsPanel = "BeforeAdsPanel";
  static constexpr const char* kRemoveAdsPanel = "RemoveAdsPanel";
  static constexpr const char* kRemoveAdsPopup = "RemoveAdsPopUp";
  static constexpr const char* kGDPRPopup = "GDPRPopup";
  static void Register(engine::Catalogue& catalogue);
};
