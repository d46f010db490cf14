#include "board/BoardController.h"
#include "board/BoardLinks.h"
#include "board/BoardRoll.h"
#include "board/EffectItemController.h"
#include "board/GamePlayController.h"
#include "board/ItemController.h"
#include "board/ItemInQueueController.h"
#include "board/ItemSourceController.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"
#include "progression/DailyMissionsController.h"
#include "services/FirebaseServiceController.h"
#include "services/PushNotificationController.h"
#include "shell/UIController.h"

// The producer tap: spend a charge (and usually an energy) and drop an item.

namespace {
void PlaySfx(const std::string& clip) {
  if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(clip);
}

// A scripted first drop waits for this producer root on the merge scene's board.
bool HasScriptedDrop(BoardController* board, const std::string& root) {
  if (!dynamic_cast<GamePlayController*>(board) || !board->ListInitItemIDs) return false;
  for (const auto& entry : *board->ListInitItemIDs)
    if (entry.ItemIDRoots == root) return !entry.DropIDs.empty();
  return false;
}
}  // namespace

void ItemController::DropItemWhenClick() {
  if (!BoardController || !itemData || !itemDataBase) return;
  engine::Ref<::BoardController> board = BoardController;
  IngameItemData& d = *itemData;
  const ItemDataBase& row = *itemDataBase;
  IHolder* cell = board->GetEmptyItemHolderNearest(d.Point);
  if (!cell) {
    PlaySfx("sfx_cant_spawn");
    SetActiveItemEff(ITEM_EFFECT::goFull, true);
    if (EffectItemController) EffectItemController->SetDelayActiveItemEff(ITEM_EFFECT::goFull, false, 1.2f);
    return;
  }
  // Nothing to drop (an empty drop table and no scripted first drop waiting): the tap is
  // refused before anything is spent.
  if (row.DropItem.empty() && !HasScriptedDrop(board.Get(), row.ProducerRoot())) {
    engine::Log::Error("producer " + row.ID + " has nothing to drop (its drop table is empty); tap refused");
    return;
  }
  auto* dc = TryInstance<DataController>();
  const bool free = row.ItemType == 6 || row.ItemType == 7 || (dc && dc->IsInfinityEnergy);
  if (!free) {
    if (!dc || dc->Energy() <= 0) {
      if (auto* ui = TryInstance<UIController>()) ui->ShowBuyEnergy();
      return;
    }
    dc->AddEnergy(-1, true);
    FirebaseServiceController::LogSpendEnergy();
  }
  PlaySfx("sfx_spawn_manual");
  const int before = d.CurrentItemCandrop;
  d.CurrentItemCandrop -= 1;
  d.Stack = d.CurrentItemCandrop > 0 ? 1 : 0;
  if (before == 1 && d.CurrentItemCandrop == 0)
    if (auto* noti = TryInstance<PushNotificationController>()) noti->ReSetNoti_ItemRecharged();
  std::string dropId = GetInitItemID(row.ProducerRoot());
  if (dropId.empty()) dropId = d.GetItemCanDropID(row);
  const ITEM_STATUS status = row.ItemType == 5 ? ITEM_STATUS::COBWEBBED : ITEM_STATUS::NONE;
  board->SpawnItemController(dropId, cell, gameObject()->WorldPosition(), status);

  // Collect-event token: queued (granted) first, the flight only shows it.
  if (auto* live = TryInstance<LiveopsController>(); live && dc && live->CollectSpawnPercent > 0) {
    int r = BoardRoll::Percent();
    if (live->CollectSpawnPercent > static_cast<float>(r) && !live->CollectItem.empty()) {
      auto token = std::make_shared<IngameItemData>(live->CollectItem, ::Point(999, 999));
      dc->AddItemInQueue(token, true);
      ItemInQueueController::PulseShown();
      if (auto* ui = TryInstance<UIController>()) ui->SpawnItemRewardPoolAjust(live->CollectItem, 1, gameObject());
    }
  }
  DailyMissionsController::OnAddDailyMissionsDataValue(3, 1);
  if (auto* live = TryInstance<LiveopsController>()) live->OnAddAchievementDataValue(1, 1);
  MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::OnItemSpawned, dropId, status));
  SendBoardMessage(PimMessageType::OnItemOnBoardChange);
  // Found empty, a limited producer fills up again at once, so the board never holds a dead
  // producer and a restart finds what the session left; the player is told.
  if (row.RefillsWhenEmpty() && d.CurrentItemCandrop == 0 && ItemSourceController &&
      (ItemSourceController->SetCurrentItemCandrop(), d.CurrentItemCandrop > 0)) {
    d.Stack = 1;
    if (auto* ui = TryInstance<UIController>()) {
      std::string text = engine::Localization::Text("noti_producer_refilled");
      if (auto at = text.find("{0}"); at != std::string::npos)
        text.replace(at, 3, engine::Localization::Text("name_" + row.ID));
      ui->ShowNotification(text);
    }
  }
  CheckCanDropItem();
}
