/*
 * Pays out what the dice board gives and takes the gems it costs, logging most of these changes
 * for analytics. Shop items, chests and the end of a zone each have their own entry point, and all
 * of them work on the shared DataController and do nothing to it when the game data is not there.
 * SaveData is not called here, so a caller that wants the change saved at once has to ask for it,
 * as the dice purchase does.
 */
#include "liveops/dice/Event1001Rewards.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "foundation/DataController.h"
#include "foundation/IngameItemData.h"
#include "foundation/ItemDataBase.h"
#include "foundation/LiveopsData.h"
#include "foundation/MessageManager.h"
#include "foundation/ResourceHelper.h"
#include "foundation/TryInstance.h"
#include "services/FirebaseServiceController.h"

namespace Event1001Rewards {

namespace {

// The amount of a level from a table of the scene's helper (or its defaults).
int Amount(std::vector<int> ResourceHelper::*table, int level) {
  static const ResourceHelper defaults;
  const ResourceHelper* rh = TryInstance<ResourceHelper>();
  const std::vector<int>& t = (rh ? *rh : defaults).*table;
  if (t.empty()) return 0;
  // Levels count from 1 and are held inside the table. With five entries, level 1 reads the first,
  // and level 9 reads the fifth.
  return t[std::clamp(level - 1, 0, static_cast<int>(t.size()) - 1)];
}

}  // namespace

bool GrantShopItem(const std::string& id) {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return false;
  using F = FirebaseServiceController;
  if (id == "Coin") {
    dc->SetGold(dc->Gold() + 1);
    F::LogEarn("coin", 1, "coin_earn_event_1001");
    return true;
  }
  if (id == "Gem") {
    dc->SetGem(dc->Gem() + 1);
    F::LogEarn("gem", 1, "gem_earn_event_1001");
    return true;
  }
  if (id == "Energy") {
    dc->AddEnergy(1, true);
    F::LogEarn("energy", 1, "energy_earn_event_1001");
    return true;
  }
  // Anything but the three plain currencies must be a known item; an unknown id is logged and
  // refused with nothing changed.
  auto item = dc->GetItemDataBase(id);
  if (!item) {
    engine::Log::Error("dice-board shop: \"" + id + "\" cannot be granted");
    return false;
  }
  int level = item->ItemLevel;
  // Items of these types are turned straight into what they hold, by level, and never reach the
  // item queue. The rest are queued as items.
  switch (item->ItemTypeID) {
    case 202: {
      int n = Amount(&ResourceHelper::EnergyItem, level);
      dc->AddEnergy(n, true);
      F::LogEarn("energy", n, "energy_earn_event_1001");
      break;
    }
    case 204: {
      int n = Amount(&ResourceHelper::GoldItem, level);
      dc->SetGold(dc->Gold() + n);
      F::LogEarn("coin", n, "coin_earn_event_1001");
      break;
    }
    case 206: {
      int n = Amount(&ResourceHelper::GemItem, level);
      dc->SetGem(dc->Gem() + n);
      F::LogEarn("gem", n, "gem_earn_event_1001");
      break;
    }
    case 210: dc->ActiveInfinityEnergy(Amount(&ResourceHelper::UnlimitedEnergyItem, level)); break;
    case 211: {
      int n = Amount(&ResourceHelper::InventorySlot, level);
      // Both counters rise together, and the message below lets listeners know that the inventory
      // has changed.
      dc->gameData->InventorySlot += n;
      dc->gameData->InventorySlotBought += n;
      F::LogEarn("inventorySlot", n, "inventorySlot_earn_event_1001");
      if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnUpdateInventory));
      break;
    }
    default: dc->AddItemInQueue(std::make_shared<IngameItemData>(id, ::Point(999, 999)), false); break;
  }
  return true;
}

void GrantChest(const std::string& id, int amount) {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  using F = FirebaseServiceController;
  if (id == "Energy") {
    dc->AddEnergy(amount, false);
    F::LogEarn("energy", amount, "energy_earn_event_1001_chest");
  } else if (id == "Coin") {
    dc->SetGold(dc->Gold() + amount);
    F::LogEarn("coin", amount, "coin_earn_event_1001_chest");
  } else if (id == "Gem") {
    dc->SetGem(dc->Gem() + amount);
    F::LogEarn("gem", amount, "gem_earn_event_1001_chest");
  } else {
    // Every id other than the three above ends up here and is paid as white dice, with no error
    // for an unknown one.
    dc->LiveopsData().Event1001.AddDice(EEvent1001Dice::White, amount);
  }
}

// One energy per full 100 points, from 10 to 500: 950 points give 10, 12345 give 123 and 60000
// give 500.
int ZoneEndEnergy(int point) { return std::clamp(point / 100, 10, 500); }

int PayZoneEnd(int point) {
  int n = ZoneEndEnergy(point);
  if (auto* dc = TryInstance<DataController>(); dc && dc->gameData) {
    dc->AddEnergy(n, true);
    FirebaseServiceController::LogEarn("energy", n, "energy_earn_event_1001_zone_end");
  }
  // The worked-out amount is returned even when there was no game data to add it to.
  return n;
}

bool SpendGems(int gems, const std::string& reason) {
  auto* dc = TryInstance<DataController>();
  // A refusal changes and logs nothing. Having exactly the price is enough and leaves 0.
  if (!dc || !dc->gameData || dc->Gem() < gems) return false;
  dc->SetGem(dc->Gem() - gems);
  // The reason completes the log name: "event_1001_dice" is logged as "gem_spend_event_1001_dice".
  FirebaseServiceController::LogSpend("gem", gems, "gem_spend_" + reason);
  return true;
}

}  // namespace Event1001Rewards
