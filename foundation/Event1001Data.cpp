/*
 * Keeps dice counts and point-shop purchases in small lists that are searched from the front and
 * grow when a missing entry is needed. Shop calls go from zone to stage to slot, with Zone and
 * Stage picking the record, so changing either one switches records without erasing the old one.
 */
#include "foundation/Event1001Data.h"

// The pointer leads into ListDice and holds only until the list next grows.
KeyIntValueInt* Event1001Data::Find(EEvent1001Dice type) {
  for (auto& kv : ListDice)
    if (kv.Key == static_cast<int>(type)) return &kv;
  return nullptr;
}

void Event1001Data::AddDice(EEvent1001Dice type, int amount) {
  if (auto* kv = Find(type)) {
    kv->Value += amount;
  } else {
    ListDice.emplace_back(static_cast<int>(type), amount);
  }
}

int Event1001Data::GetDiceAmount(EEvent1001Dice type) const {
  for (const auto& kv : ListDice)
    if (kv.Key == static_cast<int>(type)) return kv.Value;
  return 0;
}

void Event1001Data::SetDice(EEvent1001Dice type, int value) {
  if (auto* kv = Find(type)) {
    kv->Value = value;
  } else {
    ListDice.emplace_back(static_cast<int>(type), value);
  }
}

void Event1001Data::ResetDice() {
  for (auto& kv : ListDice) kv.Value = 0;
}

bool Event1001ShopStageData::IsBought(int slot) {
  for (const auto& kv : ListBought)
    if (kv.Key == slot) return kv.Value;
  ListBought.emplace_back(slot, false);
  return false;
}

void Event1001ShopStageData::OnBuy(int slot) {
  for (auto& kv : ListBought)
    if (kv.Key == slot) {
      kv.Value = true;
      return;
    }
  ListBought.emplace_back(slot, true);
}

// The reference points into ListStageData, so appending another stage's record can invalidate it.
Event1001ShopStageData& Event1001ShopZoneData::GetCurrentStage() {
  for (auto& s : ListStageData)
    if (s.ID == Stage) return s;
  Event1001ShopStageData fresh;
  fresh.ID = Stage;
  ListStageData.push_back(fresh);
  return ListStageData.back();
}

Event1001ShopZoneData& Event1001Data::GetCurrentShopZoneData() {
  for (auto& z : ListShopZoneData)
    if (z.ID == Zone) return z;
  Event1001ShopZoneData fresh;
  fresh.ID = Zone;
  ListShopZoneData.push_back(fresh);
  return ListShopZoneData.back();
}

bool Event1001Data::IsBoughtShopItem(int stage, int slot) {
  auto& zone = GetCurrentShopZoneData();
  if (stage < zone.Stage) return true;
  return zone.IsBought(slot);
}

// Only registered slots are checked, so the stage's slots must have gone through IsBought or OnBuy
// first. With slot 0 bought and slot 1 not, Stage 2 stays; once both are bought it becomes 3.
bool Event1001Data::CheckDoneStage() {
  auto& zone = GetCurrentShopZoneData();
  for (const auto& kv : zone.GetCurrentStage().ListBought)
    if (!kv.Value) return false;
  zone.Stage += 1;
  return true;
}
