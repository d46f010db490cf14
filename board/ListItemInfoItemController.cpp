/*
 * Fills one entry of the item chain and sells its item when a shop slot offers it. Setting up
 * loads the price rows first, then matches the item against the slots kept in the preferences to
 * choose a gem button, a coin button or neither. A buy click repeats that check, takes the
 * currency, uses up one unit of the slot and delivers the item. Both a completed and an
 * unaffordable purchase end by redrawing the buttons, saving and telling the rest of the game.
 */
#include "board/ListItemInfoItemController.h"

#include <memory>

#include "board/ListItemInfoPanelController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "foundation/ConfigParse.h"
#include "foundation/DataController.h"
#include "foundation/IngameItemData.h"
#include "foundation/ItemDataBase.h"
#include "foundation/MessageManager.h"
#include "foundation/ResourceHelper.h"
#include "foundation/TryInstance.h"
#include "platform/Analytics.h"
#include "progression/DailyMissionsController.h"
#include "services/FirebaseServiceController.h"
#include "shell/DisplayItem.h"
#include "shell/TopBarController.h"

namespace {

std::string SlotKey(int slot) { return "active_freebies_" + std::to_string(slot); }
std::string RemainKey(int slot) { return "active_freebies_slot_" + std::to_string(slot) + "_remain"; }

// A price text as a whole number; anything else reads as 0 (unpriced).
int PriceOf(const std::string& v) {
  try {
    size_t used = 0;
    int n = std::stoi(v, &used);
    // The whole text must be digits: "12a" stops after 2 of 3 characters and gives 0. Empty or
    // overflowing text throws and also ends as 0.
    return used == v.size() ? n : 0;
  } catch (...) {
    return 0;
  }
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.Get()) g->SetActive(on);
}

void Send(PimMessageType t) {
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(t));
}

}  // namespace

void ListItemInfoItemController::SetUpData(const std::string& id, const std::string& index, bool ShowNext) {
  std::string error;
  std::vector<ShopItemConfig> rows;
  // When the rows cannot be parsed the list is emptied, so each price reads 0 and no buy button
  // appears.
  if (config_parse::Parse(FirebaseServiceController::GetShopItemConfig(), rows, error))
    itemsConfig = std::move(rows);
  else
    itemsConfig.clear();
  if (auto* d = display.Get()) d->SetUpData("icon_" + id, index, false);
  Show(goNext, ShowNext);
  // Set before SetUpShopData, which looks up the slot and the price by this id.
  iid = id;
  SetUpShopData();
}

void ListItemInfoItemController::SetUpData(const std::string& id, const std::string& index, bool ShowNext,
                                           bool showSubObject) {
  SetUpData(id, index, ShowNext);
  if (auto* d = display.Get()) d->SetActiveSub(showSubObject);
}

int ListItemInfoItemController::GetCost(const std::string& id, const std::string& key) const {
  for (const auto& row : itemsConfig) {
    // The first row with the id decides, even if it has no cost for this currency; later
    // duplicates are not consulted.
    if (row.ID != id) continue;
    auto cost = row.GetCost(key);
    return cost ? PriceOf(cost->Value) : 0;
  }
  return 0;
}

int ListItemInfoItemController::slotInShop(const std::string& ID) {
  // Lower slots win: an item with units in slots 2 and 4 sells for gems from slot 2 until those
  // run out, then for coins from slot 4.
  for (int slot = kFirstSaleSlot; slot <= kLastSaleSlot; ++slot)
    if (engine::Prefs::GetString(SlotKey(slot), "") == ID && engine::Prefs::GetInt(RemainKey(slot), 0) > 0)
      return slot;
  return 0;
}

bool ListItemInfoItemController::CanBuyInShop(const std::string& ID) const {
  auto* dc = TryInstance<DataController>();
  if (!dc || dc->Level() < 4) return false;
  const int slot = slotInShop(ID);
  if (slot == 0) return false;
  // An item without a price in its slot's currency is not for sale (it would be free).
  return GetCost(ID, slot < kFirstCoinSlot ? "Gem" : "Coin") > 0;
}

void ListItemInfoItemController::SetUpShopData() {
  // Both buttons go off first, so an item that has just sold out or changed currency keeps no
  // stale button.
  Show(BuyWithGemBtn, false);
  Show(BuyWithCashBtn, false);
  if (!CanBuyInShop(iid)) return;
  const int slot = slotInShop(iid);
  if (engine::Prefs::GetInt(RemainKey(slot), 0) <= 0) return;
  if (slot < kFirstCoinSlot) {
    GemCost = GetCost(iid, "Gem");
    if (auto* t = costGemText.Get()) t->text = std::to_string(GemCost);
    Show(BuyWithGemBtn, true);
  } else {
    CashCost = GetCost(iid, "Coin");
    if (auto* t = costCashText.Get()) t->text = std::to_string(CashCost);
    Show(BuyWithCashBtn, true);
  }
}

void ListItemInfoItemController::OnBuyOnGemClick() {
  auto* dc = TryInstance<DataController>();
  // The shop may have redrawn since the buttons were set: sell only from a gem slot, at its price.
  if (!dc || !CanBuyInShop(iid) || slotInShop(iid) >= kFirstCoinSlot) return;
  GemCost = GetCost(iid, "Gem");
  // An exact balance is enough: 30 gems buy an item priced 30 and leave 0.
  if (dc->Gem() >= GemCost) {
    dc->SetGem(dc->Gem() - GemCost);
    FirebaseServiceController::LogSpend("gem", GemCost, "gem_spend_item_buy");
    ShowReward();
    engine::OrderedJson params;
    params["source"] = iid;
    platform::Analytics::LogEvent("buy_item_gem", params);
    DailyMissionsController::OnAddDailyMissionsDataValue(10, 1);
  } else if (!isShowShop) {
    // Nothing in this class clears the flag, so an entry sends the player to the shop once; later
    // clicks without enough gems only refresh.
    isShowShop = true;
    if (auto* top = TryInstance<TopBarController>()) top->OnClickOpenShop("GemsShop");
    if (auto* panel = GetWorld().FindObjectOfType<ListItemInfoPanelController>()) panel->OnHide();
  }
  AfterPurchaseAttempt();
}

void ListItemInfoItemController::OnBuyOnCashClick() {
  auto* dc = TryInstance<DataController>();
  // The mirror of the gem check: slots 3 to 5 sell for coins, and a click left over from a gem
  // slot does nothing.
  if (!dc || !CanBuyInShop(iid) || slotInShop(iid) < kFirstCoinSlot) return;
  CashCost = GetCost(iid, "Coin");
  if (dc->Gold() >= CashCost) {
    dc->SetGold(dc->Gold() - CashCost);
    FirebaseServiceController::LogSpend("coin", CashCost, "coin_spend_item_buy");
    ShowReward();
    engine::OrderedJson params;
    params["source"] = iid;
    platform::Analytics::LogEvent("buy_item_coin", params);
    DailyMissionsController::OnAddDailyMissionsDataValue(10, 1);
  } else if (!isShowShop) {
    isShowShop = true;
    if (auto* top = TryInstance<TopBarController>()) top->OnClickOpenShop("CoinShop");
    if (auto* panel = GetWorld().FindObjectOfType<ListItemInfoPanelController>()) panel->OnHide();
  }
  AfterPurchaseAttempt();
}

void ListItemInfoItemController::AfterPurchaseAttempt() {
  // Runs after the unit was taken, so an entry whose last unit was just sold loses its button
  // here.
  SetUpShopData();
  if (auto* dc = TryInstance<DataController>()) dc->SaveData(false);
  Send(PimMessageType::OnDataChange);
  Send(PimMessageType::OnItemInShopChange);
}

void ListItemInfoItemController::ShowReward() {
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  // Looked up before the count drops, because slotInShop no longer reports a slot once its last
  // unit is gone.
  const int slot = slotInShop(iid);
  if (slot != 0) {
    engine::Prefs::SetInt(RemainKey(slot), engine::Prefs::GetInt(RemainKey(slot), 0) - 1);
    engine::Prefs::SaveSoon();
  }
  auto row = dc->GetItemDataBase(iid);
  auto* rh = TryInstance<ResourceHelper>();
  // Energy is credited at once, by the item's level; anything else waits in the item queue.
  if (row && row->ItemTypeID == 202 && rh) {
    dc->AddEnergy(ResourceHelper::GetAmount(rh->EnergyItem, row->ItemLevel), false);
  } else {
    // Without the scene's amount tables an energy item is queued rather than lost.
    auto record = std::make_shared<IngameItemData>(iid, Point(999, 999));
    record->ITEM_STATUS = ITEM_STATUS::NONE;
    dc->AddItemInQueue(record, true);
  }
  dc->SaveData(false);
  ClaimBoughtReward();
}

void ListItemInfoItemController::ClaimBoughtReward() {
  auto* up = addIntemUp.Get();
  if (!up) return;
  // Stops a rise still running from an earlier purchase, so two tweens do not move the same object
  // after the reset to zero.
  engine::Tweens::Kill(up);
  up->localPosition = {0, 0, 0};
  up->SetActive(true);
  engine::Ref<engine::GameObject> ref(up);
  // SetTarget ties the tween to the object, which is what the Kill above looks for. The callback
  // holds a reference and checks it, as the entry may be destroyed within the half second.
  engine::Tweens::MoveLocal(up, {0, 20, 0}, 0.5f).SetTarget(up).OnComplete([ref] {
    if (auto* go = ref.Get()) go->SetActive(false);
  });
}
