/*
 * Handles what a merge sets off around it: neighbours may unseal, and extra items may appear.
 * CheckDropItemAfterMerge tries coins, event token, double bubble and lucky gift in that order.
 * The first two don't affect what follows, but each early return in the bubble part also rules out
 * the gift. The static canAddBubble flags and the data owner's list of bubble ids hold back
 * repeated bubbles.
 */
#include <algorithm>

#include "board/BoardController.h"
#include "board/BoardRoll.h"
#include "board/GamePlayController.h"
#include "board/ItemController.h"
#include "board/ItemInQueueController.h"
#include "engine/GameObject.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"
#include "progression/DailyTasksManager.h"
#include "shell/UIController.h"

// Bonus drops and unsealing after a merge.

namespace {
void PlaySfx(const std::string& clip) {
  if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(clip);
}

// Used to keep a merge of event tokens from yielding yet another token.
bool IsEventToken(int itemTypeId) { return (itemTypeId >= 2001 && itemTypeId <= 2004) || itemTypeId == 5001; }

// A missing entry counts as 0, so a configuration list that is too short lowers the chance instead
// of being read out of range.
int At(const std::vector<int>& list, size_t i) { return i < list.size() ? list[i] : 0; }

bool Contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}
}  // namespace

// Each neighbouring item is merely asked; its own UnLockSealCarton decides what happens. Empty
// cells are skipped.
void ItemController::CheckSealCarton() {
  if (!BoardController || !itemData) return;
  for (IHolder* cell : BoardController->GetNeighbor10Point(itemData->Point))
    if (IItem* item = cell->GetIItem()) item->UnLockSealCarton();
}

void ItemController::CheckDropItemAfterMerge(const ItemDataBase& row) {
  if (!BoardController || !itemData) return;
  // Board, point and position are taken up front, so the later steps don't depend on this item
  // after new ones have been spawned.
  engine::Ref<::BoardController> board = BoardController;
  const ::Point here = itemData->Point;
  const engine::Vec3 from = gameObject()->WorldPosition();
  auto* dc = TryInstance<DataController>();

  // 1. Coins above level 6.
  if (row.ItemLevel > 6 && row.ItemTypeID != 204)
    if (IHolder* cell = board->GetEmptyItemHolderNearest(here))
      board->SpawnItemController("204_4_3", cell, from, ITEM_STATUS::NONE);

  // 2. Collect-event token: queued (granted) first, the flight only shows it.
  if (auto* live = TryInstance<LiveopsController>();
      live && dc && live->CollectMergePercent > 0 && !IsEventToken(row.ItemTypeID)) {
    int r = BoardRoll::Percent();
    // The comparison is strict: at 5 percent a roll of 4 wins and a roll of 5 doesn't.
    if (live->CollectMergePercent > static_cast<float>(r) && !live->CollectItem.empty()) {
      auto token = std::make_shared<IngameItemData>(live->CollectItem, ::Point(999, 999));
      token->ITEM_STATUS = ITEM_STATUS::NONE;
      dc->AddItemInQueue(token, true);
      ItemInQueueController::PulseShown();
      if (auto* ui = TryInstance<UIController>()) ui->SpawnItemRewardPoolAjust(live->CollectItem, 1, gameObject());
    }
  }

  // 3. Double bubble.
  if (!board || !dc || !dc->CanDropBubble || Contains(dc->DoubleBubbleConfig.NoneDropBubble, row.ID)) return;
  const DoubleBubbleConfig& cfg = dc->DoubleBubbleConfig;
  int a = 0;
  bool timeSkipSwap = true;
  switch (row.ItemType) {
    case 1: {
      // With 2 per level and a maximum of 10, level 4 gives 8 and level 7 gives 10. Task bonuses
      // are added after the cap and can exceed it.
      a = std::min(At(cfg.Max, 0), row.ItemLevel * At(cfg.PerLevel, 0));
      if (dc->TaskConditionContainItem(row.MergeID)) {
        a += cfg.MainTaskRequiredPercent;
        // An item the tasks ask for should stay in its bubble, so the random swap to "209_4_1" is
        // turned off.
        timeSkipSwap = false;
      } else {
        // The item's own type and its linked types are checked, but the bonus is added once, at
        // the first match.
        std::vector<int> typeIds{row.ItemTypeID};
        for (int linked : dc->GetListLinkedItemTypeID(row.ItemTypeID)) typeIds.push_back(linked);
        for (int t : typeIds)
          if (DailyTasksManager::IsMainTaskRequiredItemTypeID(t)) {
            a += cfg.MainTaskRequiredItemTypeIDPercent;
            break;
          }
      }
      break;
    }
    case 2:
      a = std::min(At(cfg.Max, 1), row.ItemLevel * At(cfg.PerLevel, 1));
      break;
    case 3:
      a = dc->TaskConditionContainItem(row.ID) ? At(cfg.BasePercent, 2) : 0;
      break;
    case 4:
      a = row.ItemTypeID == 36 ? 0 : At(cfg.BasePercent, 3);
      break;
    default:
      a = 0;
  }
  // A chance of 8 passes on a roll of 7 and stops at 8.
  if (BoardRoll::Percent() >= a) return;
  if (board->CountBubbleItem() >= cfg.MaxDoubleBubble) return;
  IHolder* cell = board->GetEmptyItemHolderNearest(here);
  if (!cell) return;
  int c = BoardRoll::Percent();
  // The high value stands in for the roll to avoid a swap by chance. Before the tutorial is done
  // the swap is tried whatever the value.
  if (!timeSkipSwap || !canAddBubble209_4_1) c = 99;
  std::string bubbleId = row.ID;
  if (!(c >= cfg.Change209_4_1_Percent && dc->IsDoneTutorial("tutorialDoubBubble"))) {
    // Any higher level of the same chain that is found keeps the merged item's id in the bubble.
    bool higherSkip = !dc->GetAllItemsByItemID({"209_4_2", "209_4_3", "209_4_4", "209_4_5"}).empty();
    if (!higherSkip) bubbleId = "209_4_1";
  }
  if (dc->IsContainInListBubbleID(bubbleId)) return;
  // The guard is set exactly when such a bubble stands.
  if (bubbleId == "209_4_1") canAddBubble209_4_1 = false;
  auto bubble = std::make_shared<IngameItemData>(bubbleId, cell->GetPoint());
  bubble->ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
  bubble->BubbleTimeStamp = Now();
  board->SpawnItemController(bubble, cell, from);
  MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::OnItemSpawned, bubbleId, ITEM_STATUS::DOUBLE_BUBBLE));
  PlaySfx("sfx_bubble_spawn");
  dc->AddListBubbleID(bubbleId);

  // 4. Lucky gift after a double bubble.
  if (!board || !dc->IsDoneTutorial("tutorialDoubBubble") || board->CountBubbleItem() >= 3 || !canAddBubbleLuckyGift)
    return;
  // Searched afresh because the first bubble now occupies the cell found earlier.
  IHolder* giftCell = board->GetEmptyItemHolderNearest(here);
  if (!giftCell) return;
  if (BoardRoll::Percent() >= cfg.LuckyGiftPercent) return;
  // Set only after the cell and the roll have both succeeded, so a failed try doesn't block later
  // gifts.
  canAddBubbleLuckyGift = false;
  auto gift = std::make_shared<IngameItemData>("300_1_1", giftCell->GetPoint());
  gift->ITEM_STATUS = ITEM_STATUS::DOUBLE_BUBBLE;
  gift->BubbleTimeStamp = Now();
  board->SpawnItemController(gift, giftCell, from);
  MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::OnItemSpawned, std::string("300_1_1"), ITEM_STATUS::DOUBLE_BUBBLE));
  PlaySfx("sfx_bubble_spawn");
}
