/*
 * Carries a board item under the pointer and settles what its release does. Starting a drag
 * records the home cell, clears the chosen cell and publishes the item as the board's
 * CurrentMoveItem; ItemHolder reads that and hands back a cell through placeHolderParent. The
 * release reads that choice and tries, in this order, the inventory, home, an empty cell, a
 * container slot, a merge and a swap. A merge keeps this object and gives it a new record, while
 * the item in the target cell is removed.
 */
#include <algorithm>

#include "board/BoardController.h"
#include "board/BoardLinks.h"
#include "board/EffectItemController.h"
#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "board/ItemController.h"
#include "devtools/CheatController.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "progression/DailyMissionsController.h"
#include "services/APIController.h"

using engine::GameObject;

namespace {
// On the target these statuses turn a matching drop into a swap; on this item after a merge they
// hold back the OnItemMerged message.
bool BlocksMerge(ITEM_STATUS s) {
  return s == ITEM_STATUS::DOUBLE_BUBBLE || s == ITEM_STATUS::SEAL_CARTON || s == ITEM_STATUS::SEAL_TO_NONE;
}

void FunnelOnce(DataController* dc, int step, const std::string& key) {
  if (!dc || dc->IsDoneTracking(key)) return;
  dc->AddDoneTracking(key);
  APIController::TrackingFunnel(step, key);
}
}  // namespace

engine::Vec3 ItemController::PointerToWorld(engine::Vec2 screen) {
  // Overlay canvases use screen pixels as world units; camera canvases and world objects go
  // through their camera.
  engine::Canvas* root = nullptr;
  // The walk goes on to the root instead of stopping at the first hit, so the outermost canvas
  // decides.
  for (GameObject* g = gameObject(); g; g = g->Parent())
    if (auto* c = g->GetComponent<engine::Canvas>()) root = c;
  engine::Camera* cam = nullptr;
  if (root)
    cam = root->renderMode == engine::RenderMode::ScreenSpaceOverlay ? nullptr : root->RenderCamera();
  else
    cam = engine::Camera::main();
  if (cam) {
    engine::Vec3 p = cam->ScreenToWorldPoint(screen);
    return {p.x, p.y, 0};
  }
  return {screen.x, screen.y, 0};
}

// ---------------------------------------------------------------- drag

void ItemController::OnBeginDrag(engine::PointerEventData& eventData) {
  if (auto* state = GetWorld().FindObjectOfType<GamePlayState>()) state->OnPointer();
  SetBoadController();
  if (!BoardController || !itemData) return;
  // The home cell comes from the record's point. The cell chosen in an earlier drag is cleared so
  // that a release over nothing goes home.
  parentToReturnTo = BoardController->GetItemHolder(itemData->Point);
  placeHolderParent.Reset();
  if (!CanMove()) return;
  BoardController->KillCanMergeAnimation();
  BoardController->OnDeselectCurrentItem();
  // Once out of its cell the item is no longer a direct child there, so IsEmptyHolder stops
  // counting it as held.
  if (GameObject* cells = BoardController->itemHoldersContain.Get()) gameObject()->SetParent(cells, true);
  BoardController->CurrentMoveItem = static_cast<IItem*>(this);
  // The pointer has to reach the cells underneath, or they would get no enter and drop events.
  SetRayBlocking(false);
  gameObject()->SetWorldPosition(PointerToWorld(eventData.position));
  if (EffectItemController) EffectItemController->SetActiveSelecting(false);
}

void ItemController::OnDrag(engine::PointerEventData& eventData) {
  if (!BoardController || !BoardController->GlobalMove() || !CanMove()) return;
  gameObject()->SetWorldPosition(PointerToWorld(eventData.position));
}

void ItemController::OnEndDrag(engine::PointerEventData&) {
  if (!BoardController || !itemData || !BoardController->GlobalMove() || !CanMove()) return;
  // Later steps can take this item off the board, so the last check goes through a local
  // reference.
  engine::Ref<::BoardController> board = BoardController;
  if (IsDropInventory) {
    IsDropInventory = false;
    std::string id = itemData->ID;
    ITEM_STATUS status = itemData->ITEM_STATUS;
    DropIntoInventory();
    MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::OnItemSpawned, id, status));
    SendBoardMessage(PimMessageType::OnItemOnBoardChange);
    return;
  }
  IHolder* target = placeHolderParent.Get();
  if (!target) {
    board->CurrentMoveItem.Reset();
    SetRayBlocking(true);
    DoResetLocalPosition();
    OnReSelectItem();
    RemovePlaceHolder();
  } else if (target->IsEmptyHolder()) {
    OnMoveToPlaceHolderParent();
    OnReSelectItem();
  } else {
    IItem* occupant = target->GetIItem();
    auto occRecord = occupant ? occupant->GetIngameItemData() : nullptr;
    // A container slot is tried before a merge; -1 means that no slot takes this ID, and an item
    // with a status other than NONE goes on to the merge test.
    int slot = occupant && itemDataBase ? occupant->CanDropIntoType8(itemDataBase->ID) : -1;
    if (slot != -1 && itemData->ITEM_STATUS == ITEM_STATUS::NONE) {
      OnDropIntoItemType8(slot);
    } else if (occRecord && CanMerge(occRecord->ID)) {
      if (BlocksMerge(occRecord->ITEM_STATUS)) {
        OnSwap();
      } else {
        OnMerge();
        if (itemData && !BlocksMerge(itemData->ITEM_STATUS))
          MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::OnItemMerged, itemData->ID));
      }
    } else {
      OnSwap();
    }
  }
  if (board) board->CheckSubTypeDrop();
}

// ---------------------------------------------------------------- merge

void ItemController::OnMerge() {
  IHolder* target = placeHolderParent.Get();
  IHolder* home = parentToReturnTo.Get();
  if (!target || !BoardController || !itemData || !itemDataBase) return;
  IItem* other = target->GetIItem();
  IngameItemDataPtr otherRecord = other ? other->GetIngameItemData() : nullptr;
  if (!other || !otherRecord) return;
  engine::Ref<::BoardController> board = BoardController;
  auto* dc = TryInstance<DataController>();

  SetActiveItemEff(ITEM_EFFECT::effCanMerge, false);
  ChangePointAfterDrag();
  if (dc) dc->CheckCurrentUnlockChest(itemData->InstanceID);
  board->RemoveIngameItemData(itemData);

  // Kept because SetUpData below replaces the item's row, while the cheat text at the end still
  // needs the old one.
  const ItemDataBasePtr oldRow = itemDataBase;
  const IngameItemData& dragged = *itemData;
  auto merged = std::make_shared<IngameItemData>(oldRow->MergeID, otherRecord->Point);
  merged->ITEM_STATUS = ITEM_STATUS::NONE;
  ItemDataBasePtr newRow = BaseItemController::GetItemDataBase(merged->ID);
  // A MergeID without a row falls back to a fixed item. That lookup can fail too, hence the newRow
  // checks further down.
  if (!newRow) {
    merged->ID = "204_4_1";
    newRow = BaseItemController::GetItemDataBase(merged->ID);
  }

  // Clips run from sfx_merge_01 to sfx_merge_08: level 0 plays 01 and level 12 plays 08.
  int soundLevel = std::clamp(oldRow->ItemLevel, 1, 8);
  if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay("sfx_merge_0" + std::to_string(soundLevel));

  if (newRow && newRow->CanDropItem()) {
    // An ItemType 1 pair that turns into a producer starts loaded: with 5 drops per stack and 3
    // stacks, type 2 gets one stack of 5 and other types get 15.
    if (oldRow->ItemType == 1) {
      if (newRow->ItemType == 2) {
        merged->Stack = 1;
        merged->CurrentItemCandrop = newRow->NumberDropPerStack;
      } else {
        merged->Stack = newRow->MaxStack;
        merged->CurrentItemCandrop = newRow->NumberDropPerStack * newRow->MaxStack;
      }
    } else {
      // The leftover charges of both items are pooled. With 10 per old stack, 14 + 9 gives 2
      // stacks, and at 12 per new stack 24 charges; 3 + 4 gives 0, which is raised to 1 stack.
      int per = oldRow->NumberDropPerStack;
      int s = per != 0 ? (otherRecord->CurrentItemCandrop + dragged.CurrentItemCandrop) / per : 0;
      merged->Stack = s >= 2 ? s : 1;
      merged->CurrentItemCandrop = merged->Stack * newRow->NumberDropPerStack;
    }
    merged->DropItemTimeStamp = Now();
    merged->DropItemPoint = newRow->DropItemPoint;
  }
  if (newRow && newRow->SubType == 1) {
    if (oldRow->ItemType == 1) {
      merged->StackSubType = 1;
      merged->CurrentSubTypeItemCandrop = newRow->DropPerStackSubType;
    } else {
      // Same pooling, but without the minimum: 2 + 3 at 6 per stack leaves 0.
      int per = oldRow->DropPerStackSubType;
      int t = per != 0 ? (otherRecord->CurrentSubTypeItemCandrop + dragged.CurrentSubTypeItemCandrop) / per : 0;
      merged->StackSubType = t;
      merged->CurrentSubTypeItemCandrop = newRow->DropPerStackSubType * t;
    }
    merged->SubTypeDropPoint = newRow->SubTypeDropPoint;
    merged->SubTypeDropTimeStamp = Now();
  }

  // The target leaves before the new record joins: a counted save never sees the target
  // without the dragged item, nor both items with the merged one.
  other->OnRemove();
  board->AddIngameItemData(merged);
  SetUpData(merged);
  target->SetIItem(this);
  // Home is cleared only if it still names this item and is not the target, which has just been
  // given it.
  if (home && home != target && home->GetIItem() == static_cast<IItem*>(this)) home->SetIItem(nullptr);

  CheckSealCarton();
  DOSpawnAnimation();
  OnReSelectItem();
  if (itemDataBase) CheckDropItemAfterMerge(*itemDataBase);
  RemovePlaceHolder();
  OnTick();
  SendBoardMessage(PimMessageType::OnItemOnBoardChange);

  const std::string newId = merged->ID;
  if (dc) {
    auto* gp = dynamic_cast<GamePlayController*>(board.Get());
    if (gp && newId == "202_4_5" && !dc->IsDoneTutorial("202_4_5")) gp->Spawn202_4_5();
    if (gp && newId == "206_4_4" && !dc->IsDoneTutorial("206_4_4")) gp->Spawn206_4_4();
    dc->CheckGetReward(newId, newRow ? newRow->ItemLevel : 0);
  }
  DailyMissionsController::OnAddDailyMissionsDataValue(4, 1);
  if (auto* cheat = TryInstance<CheatController>()) cheat->SetCheatText(oldRow->ID);
  if (dc) {
    int level = dc->Level();
    if (level == 2 && newId == "1_2_5") APIController::TrackingFunnel(26, "lv2_merge");
    if (level == 4 && newId == "5_1_6") FunnelOnce(dc, 40, "lv4_merge1");
    if (level == 4 && newId == "4_2_6") FunnelOnce(dc, 41, "lv4_merge2");
  }
}
