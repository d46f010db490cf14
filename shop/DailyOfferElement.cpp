#include "shop/DailyOfferElement.h"

#include <memory>

#include "board/IngameItemData.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/DataController.h"
#include "foundation/ToolHelper.h"
#include "progression/DailyMissionsController.h"

void DailyOfferElement::OnClickFreeBtn() {
  auto* dc = DataController::Instance();
  if (!dc || itemId.empty()) return;
  auto item = std::make_shared<IngameItemData>(itemId, Point(999, 999));
  item->ITEM_STATUS = ITEM_STATUS::NONE;
  dc->AddItemInQueue(item, true);
  DailyMissionsController::OnAddDailyMissionsDataValue(2, 1);
  dc->SaveData(false);
  engine::Log::Info("reward popup of one " + itemId + " (popup not built yet)");
  if (!prefKey.empty()) engine::Prefs::SetInt(prefKey, ToolHelper::TodayNumber());
  claimedToday = true;
}
