#pragma once
#include "ads/AdsController.h"
#include "engine/Object.h"
#include "foundation/TryInstance.h"
#include "services/APIController.h"

// The watch-ad button of a shop cell: shows a rewarded ad, calls the cell's OnEarnReward when it
// pays (and `onClosed` when the player closes it early, if given), and tracks the click under the
// cell's `adsName`.
template <class Cell>
void WatchRewardedAd(Cell* cell, void (Cell::*onClosed)() = nullptr) {
  engine::Ref<Cell> self(cell);
  if (auto* ads = TryInstance<AdsController>()) {
    std::function<void()> closed;
    if (onClosed)
      closed = [self, onClosed] {
        if (auto* s = self.Get()) (s->*onClosed)();
      };
    ads->ShowVideoReward(
        [self] {
          if (auto* s = self.Get()) s->OnEarnReward();
        },
        closed);
  }
  APIController::TrackingAdsClick(cell->adsName);
}
