#pragma once
#include <string>
#include <vector>

#include "foundation/KeyValue.h"

// The one grant of every shop road (store packs, the silent processor, free gifts, the relax
// corner, ad cells, daily supplies, freebies). Each entry is granted once, here:
//   "Coin", "Gem", "Energy" to their balances;
//   an item id, value times, by its item type: 202, 204, 206 by the amount tables, 210 starts
//   or extends unlimited energy, 211 adds inventory slots, anything else joins the reward queue.
// Every gain is logged ("coin_earn_<place>", or `fixedSource` for all). The caller saves once
// afterwards and opens the reward popup told that unlimited energy was granted. A count that is
// not a whole number, or an item id the item table lacks, is logged and skipped.
struct ShopRewards {
  // True when every entry was granted.
  static bool Grant(const std::vector<KeyValue>& items, const std::string& place, const std::string& fixedSource = "");
  // The amount of an item level of type 202, 204, 206, 210 or 211 (the scene's tables, else the
  // shipped defaults); 0 for another type or a level outside the table.
  static int Amount(int itemTypeId, int level);
};
