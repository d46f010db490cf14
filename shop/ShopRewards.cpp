/*
 * Turns a list of key and value pairs into changes to the player's balances, energy, inventory
 * slots and reward queue. Grant fetches the data controller once, walks the entries in order and
 * asks Amount what one piece of an item is worth; Amount reads the scene's tables or a
 * default-built set. Entries are applied one after another with no rollback, so a false result can
 * still mean that part of the list was given.
 */
#include "shop/ShopRewards.h"

#include <memory>

#include "engine/Log.h"
#include "foundation/DataController.h"
#include "foundation/IngameItemData.h"
#include "foundation/MessageManager.h"
#include "foundation/ResourceHelper.h"
#include "foundation/TryInstance.h"
#include "services/FirebaseServiceController.h"

namespace {

const ResourceHelper& Tables() {
  // Looked up again on each call rather than cached, so a change of scene takes effect at the next
  // grant.
  if (auto* rh = TryInstance<ResourceHelper>()) return *rh;
  // A scene without the per-scene tables (the boot scene at start-up): the shipped defaults.
  static const ResourceHelper defaults;
  return defaults;
}

void Earn(const std::string& name, int amount, const std::string& place, const std::string& fixedSource) {
  FirebaseServiceController::LogEarn(name, amount, fixedSource.empty() ? name + "_earn_" + place : fixedSource);
}

}  // namespace

int ShopRewards::Amount(int itemTypeId, int level) {
  const ResourceHelper& t = Tables();
  const std::vector<int>* table = nullptr;
  switch (itemTypeId) {
    case 202: table = &t.EnergyItem; break;
    case 204: table = &t.GoldItem; break;
    case 206: table = &t.GemItem; break;
    case 210: table = &t.UnlimitedEnergyItem; break;
    case 211: table = &t.InventorySlot; break;
    default: return 0;
  }
  return ResourceHelper::GetAmount(*table, level);
}

bool ShopRewards::Grant(const std::vector<KeyValue>& items, const std::string& place, const std::string& fixedSource) {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) {
    engine::Log::Error("shop grant (" + place + "): no game data");
    return false;
  }
  GameData& data = *dc->GetGameData();
  bool all = true;
  for (const auto& e : items) {
    int count = 0;
    // A count of "0" passes and gives nothing, while "-5" or "abc" fails this entry alone and the
    // loop goes on to the next.
    if (!numtext::TryParseInt(e.Value, count) || count < 0) {
      engine::Log::Error("shop grant (" + place + "): count \"" + e.Value + "\" of \"" + e.Key + "\" is not a number");
      all = false;
      continue;
    }
    if (e.Key == "Coin") {
      dc->SetGold(dc->Gold() + count);
      Earn("coin", count, place, fixedSource);
    } else if (e.Key == "Gem") {
      dc->SetGem(dc->Gem() + count);
      Earn("gem", count, place, fixedSource);
    } else if (e.Key == "Energy") {
      dc->AddEnergy(count, false);
      Earn("energy", count, place, fixedSource);
    } else {
      auto row = dc->GetItemDataBase(e.Key);
      if (!row) {
        engine::Log::Error("shop grant (" + place + "): unknown item \"" + e.Key + "\"");
        all = false;
        continue;
      }
      // A count of 3 runs the whole grant three times, so three separate gains are logged, and
      // slot items send three inventory messages.
      for (int i = 0; i < count; ++i) {
        const int amount = Amount(row->ItemTypeID, row->ItemLevel);
        switch (row->ItemTypeID) {
          case 202:
            dc->AddEnergy(amount, false);
            Earn("energy", amount, place, fixedSource);
            break;
          case 204:
            dc->SetGold(dc->Gold() + amount);
            Earn("coin", amount, place, fixedSource);
            break;
          case 206:
            dc->SetGem(dc->Gem() + amount);
            Earn("gem", amount, place, fixedSource);
            break;
          case 210:
            dc->ActiveInfinityEnergy(amount);
            break;
          case 211:
            data.InventorySlot += amount;
            data.InventorySlotBought += amount;
            Earn("inventorySlot", amount, place, fixedSource);
            if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnUpdateInventory));
            break;
          default: {
            // A new object for each piece, so queued copies of one item share no state.
            auto item = std::make_shared<IngameItemData>(e.Key, Point(999, 999));
            item->ITEM_STATUS = ITEM_STATUS::NONE;
            dc->AddItemInQueue(item, false);
            break;
          }
        }
      }
    }
  }
  // Sent even after a failed entry, because others in the list may already have changed the data.
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnDataChange));
  return all;
}
