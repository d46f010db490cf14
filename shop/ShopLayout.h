#pragma once
#include <string>
#include <vector>

#include "engine/JsonUtility.h"

// The shop's layout data ("Shop_Layout"): which packs, boxes, cells and pools the panels hold.
struct ShopCashPack {
  int cost = 0;
  int reward = 0;
  PV_FIELDS(cost, reward)
};
struct ShopAdCell {
  std::string adsName;
  std::string itemId;
  int min = 1, max = 2;
  PV_FIELDS(adsName, itemId, min, max)
};
struct ShopSupplyCell {
  std::string adsName;
  std::string itemId;
  int cost = 0;
  PV_FIELDS(adsName, itemId, cost)
};
struct ShopLayout {
  std::vector<std::string> gemPacks, coinPacks, energyPacks, starterPacks, inventoryPacks, bundlePacks, boxIds;
  std::vector<ShopCashPack> cashPacks;
  std::vector<ShopAdCell> adCells;
  ShopSupplyCell freeSupply;
  std::vector<ShopSupplyCell> chestSupplies, coinSupplies;
  std::vector<std::vector<std::string>> dailyPackPools;
  int relaxSteps = 20;
  std::string miniPackDefault;  // the mini pack shown while no timed offer runs
  PV_FIELDS(gemPacks, coinPacks, energyPacks, starterPacks, inventoryPacks, bundlePacks, boxIds, cashPacks, adCells,
            freeSupply, chestSupplies, coinSupplies, dailyPackPools, relaxSteps, miniPackDefault)

  // Read once per run (empty, logged, when missing).
  static const ShopLayout& Get();
};

// The shop's templates: the shop panel, the buy-energy and cash-exchange panels, the relax
// corner, the free-gift panel, the pack panels and the message popup.
namespace engine {
class Catalogue;
}
struct ShopTemplates {
  static void Register(engine::Catalogue& catalogue);
};
