/*
 * Credits drop charges to a producer's record and runs its recharge clock. SetUpData must supply
 * the record and row first; OnTick then measures the time since DropItemTimeStamp and, once
 * StackRecharge has passed, calls SetCurrentItemCandrop, which credits by ItemType.
 */
#include "board/ItemSourceController.h"

#include "board/EffectItemController.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/TryInstance.h"
#include "services/PushNotificationController.h"

double ItemSourceController::Now() { return GlobalTimer::Instance()->GetUnixTimeStampNow(false); }

void ItemSourceController::SetUpData(IngameItemDataPtr data, ItemDataBasePtr row, ::EffectItemController* effect) {
  itemData = std::move(data);
  itemDataBase = std::move(row);
  EffectItemController = effect;
}

bool ItemSourceController::SetCurrentItemCandrop() {
  if (!itemData || !itemDataBase) return false;
  IngameItemData& d = *itemData;
  const ItemDataBase& row = *itemDataBase;
  switch (row.ItemType) {
    case 3:
    case 5:
    case 7:
      // Refills only from 0 and returns false even then, so a caller that needs to know looks at
      // the count, as DropItemWhenClick does.
      if (d.CurrentItemCandrop == 0) d.CurrentItemCandrop = row.NumberDropPerStack * row.MaxStack;
      return false;
    case 6:
    case 9: {
      // Only state 1 is counting; state 2 is already done and reports true without a new load.
      if (d.UnlockStart != 1) return d.UnlockStart == 2;
      float elapsed = static_cast<float>(Now() - d.DropItemTimeStamp);
      if (elapsed < static_cast<float>(row.StackRecharge)) return false;
      d.CurrentItemCandrop = row.NumberDropPerStack * row.MaxStack;
      if (row.ItemType == 6)
        if (auto* dc = TryInstance<DataController>()) dc->SetCurrentUnlockChest("");
      d.UnlockStart = 2;
      if (EffectItemController) EffectItemController->HideClock();
      return true;
    }
    default: {
      int before = d.CurrentItemCandrop;
      d.SetCurrentItemCandrop(row);
      // The notification is reset only when an empty producer gains charges, not on a top-up.
      if (before == 0 && d.CurrentItemCandrop > 0)
        if (auto* noti = TryInstance<PushNotificationController>()) noti->ReSetNoti_ItemRecharged();
      return true;
    }
  }
}

bool ItemSourceController::OnTick() {
  if (!itemData || !itemDataBase) return false;
  IngameItemData& d = *itemData;
  const int recharge = itemDataBase->StackRecharge;
  if (recharge == 0) return false;
  float e = static_cast<float>(Now() - d.DropItemTimeStamp);
  if (e < 0) {
    // The clock went back: the interval starts again.
    d.DropItemTimeStamp = Now();
    d.Stack = 0;
  }
  if (e >= static_cast<float>(recharge)) return SetCurrentItemCandrop();
  // With 30 of 120 seconds gone, ShowClock gets 0.25.
  if (d.Stack <= 0 && EffectItemController) EffectItemController->ShowClock(e / static_cast<float>(recharge), false);
  return false;
}
