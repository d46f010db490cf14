#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/JsonUtility.h"

// One cell of the dice board ("board_1001_config").
struct Cell1001Config {
  int Step = 0;    // the cell's number (the array order is what counts)
  int Type = 0;    // 0 plain, 1 points, 2 chest, 3 white dice, 4 special die
  int Amount = 0;  // points (type 1) or white dice (type 3)
  int Ratio = 0;   // weight as a roll target
  PV_FIELDS(Step, Type, Amount, Ratio)
  bool operator==(const Cell1001Config&) const = default;
};

// One stage of a zone's point shop ("shop_1001_config").
struct Event1001ShopStageConfig {
  int Stage = 0;
  std::vector<std::string> Items;  // a whole number is furniture; else "Coin", "Gem", "Energy" or an item id
  std::vector<int> Value;          // base price per slot
  PV_FIELDS(Stage, Items, Value)
};

struct Event1001ShopZoneConfig {
  int Zone = 0;
  std::vector<Event1001ShopStageConfig> Stages;
  PV_FIELDS(Zone, Stages)
};

namespace Event1001Config {

constexpr int kCells = 24;
// Item buttons of a shop stage row; slots past them are never shown nor asked about.
constexpr int kShopSlots = 3;

// The board table: the remote value "board_1001_config", else the local resource
// "Liveops/board_1001_config". A table is refused (logged) unless it holds exactly 24 cells
// with weights of 0 or more and at least one above 0; a refused remote table falls back to the
// local one. Empty when neither serves.
std::vector<Cell1001Config> LoadBoard();
// Parses and checks one board text; nullopt (and `error`) when it is refused.
std::optional<std::vector<Cell1001Config>> ParseBoard(const std::string& text, std::string* error = nullptr);

// The shop table: the remote value "shop_1001_config", else "Liveops/shop_1001_config".
std::vector<Event1001ShopZoneConfig> LoadShop();
std::optional<std::vector<Event1001ShopZoneConfig>> ParseShop(const std::string& text, std::string* error = nullptr);
// The entry of `zone`, or nullopt.
std::optional<Event1001ShopZoneConfig> ShopZone(const std::vector<Event1001ShopZoneConfig>& all, int zone);
// The price shown and paid for a base price: scaled by the shop multiplier, except a base of 15.
int ShopCost(int value, float multiplier);

}  // namespace Event1001Config
