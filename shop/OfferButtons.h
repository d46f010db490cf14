#pragma once

namespace engine {
class GameObject;
}
class StarterPackIcon;
class DailyOfferIcon;
class RelaxCornerIcon;

// The offer buttons of the hub and the board, one column: the timed pack button (starter or
// progress pack), the daily pack button and the relax corner. On the board the pack icon is
// the copy that only places panels, the daily pack button is never shown and the relax button
// stands outside the column, for the scene to place.
struct OfferButtons {
  engine::GameObject* column = nullptr;
  StarterPackIcon* packIcon = nullptr;
  engine::GameObject* starterButton = nullptr;
  DailyOfferIcon* dailyOffer = nullptr;
  RelaxCornerIcon* relaxCorner = nullptr;

  static OfferButtons Build(engine::GameObject* parent, bool onBoard);
};
