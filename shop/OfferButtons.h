#pragma once

namespace engine {
class GameObject;
}
class StarterPackIcon;
class DailyOfferIcon;
class RelaxCornerIcon;
class RemoveAdsIcon;

// The offer buttons of the hub and the board, one column: the timed pack button (starter or
// progress pack), the daily pack button, the relax corner and, in the hub, the remove-ads
// button. On the board the pack icon is the copy that only places panels, the daily pack button
// is never shown, the relax button stands outside the column, for the scene to place, and there
// is no remove-ads button.
struct OfferButtons {
  engine::GameObject* column = nullptr;
  StarterPackIcon* packIcon = nullptr;
  engine::GameObject* starterButton = nullptr;
  DailyOfferIcon* dailyOffer = nullptr;
  RelaxCornerIcon* relaxCorner = nullptr;
  RemoveAdsIcon* removeAds = nullptr;  // hub only

  static OfferButtons Build(engine::GameObject* parent, bool onBoard);
};
