#pragma once
#include <string>

// Grants of the dice board. Each currency gain or loss is logged as earn or spend.
namespace Event1001Rewards {

// One unit of a point-shop reward id ("Coin", "Gem", "Energy" or an item id); false when the
// id cannot be granted (logged).
bool GrantShopItem(const std::string& id);
// A chest outcome: "Energy", "Coin", "Gem" or the white die "1001_1_1".
void GrantChest(const std::string& id, int amount);
// The energy a zone's points pay at the zone's end: Point / 100 clamped to 10..500.
int ZoneEndEnergy(int point);
// Pays it (with the counter refresh) and logs it; returns the amount.
int PayZoneEnd(int point);
// Spends gems for white dice; false (nothing spent) when the gems are short.
bool SpendGems(int gems, const std::string& reason);

}  // namespace Event1001Rewards
