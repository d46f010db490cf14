/*
 * Puts a dragged item into an item of ItemType 8 and changes that container into a recipe's target
 * when one matches. The container answers CanDropIntoType8, then the dragged item runs
 * OnDropIntoItemType8, which writes its ID into the container's record and asks the container to
 * check its recipes. Slots are strings in the record, and an empty one means a free slot.
 */
#include <algorithm>

#include "board/BoardController.h"
#include "board/ItemController.h"

// Slot containers: what their slot accepts, the drop into a slot and the recipes.

namespace {
// Pads the list to three entries so that the recipe check can read slots 0 to 2 without a size
// test.
void EnsureSlots(IngameItemData& d) {
  if (d.Type8SlotIDs.empty()) d.Type8SlotIDs = {"", "", ""};
  while (d.Type8SlotIDs.size() < 3) d.Type8SlotIDs.push_back("");
}
}  // namespace

int ItemController::CanDropIntoType8(const std::string& ID) {
  if (!itemData || !itemDataBase) return -1;
  if (itemData->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE || itemDataBase->ItemType != 8) return -1;
  if (!itemType8Config) return -1;
  return CheckType8SlotIDs(itemType8Config->Slot1, 0, ID) ? 0 : -1;
}

bool ItemController::CheckType8SlotIDs(const std::vector<std::string>& Ids, int slot, const std::string& ItemID) {
  if (!itemData || slot < 0) return false;
  EnsureSlots(*itemData);
  if (static_cast<size_t>(slot) >= itemData->Type8SlotIDs.size()) return false;
  if (!itemData->Type8SlotIDs[slot].empty() || Ids.empty()) return false;
  return std::find(Ids.begin(), Ids.end(), ItemID) != Ids.end();
}

void ItemController::OnDropIntoItemType8(int Slot) {
  IHolder* target = placeHolderParent.Get();
  IItem* container = target ? target->GetIItem() : nullptr;
  if (!container || !container->GetIngameItemData() || !itemDataBase || Slot < 0) return;
  IngameItemData& box = *container->GetIngameItemData();
  EnsureSlots(box);
  if (static_cast<size_t>(Slot) >= box.Type8SlotIDs.size()) return;
  // Stored before the recipe check, which reads it from the record.
  box.Type8SlotIDs[Slot] = itemDataBase->ID;
  container->CheckItemType8Slot();
  engine::Ref<::BoardController> board = BoardController;
  if (board) board->CurrentMoveItem.Reset();
  SetRayBlocking(true);
  // The home cell lets go of the taken item (its record still names the home point).
  RemoveFromBoard();
}

void ItemController::CheckItemType8Slot() {
  KillCanMergeAnimation();
  if (itemData && itemType8Config) {
    EnsureSlots(*itemData);
    const auto& slots = itemData->Type8SlotIDs;
    if (!slots[0].empty()) {
      for (const auto& recipe : itemType8Config->Receipts) {
        const auto& src = recipe.Source;
        // An empty Source never matches, and slots beyond its length are not looked at: a
        // one-entry Source fits whatever slots 1 and 2 hold. The first match wins.
        if (src.empty() || src[0] != slots[0]) continue;
        if (src.size() >= 2 && src[1] != slots[1]) continue;
        if (src.size() > 2 && src[2] != slots[2]) continue;
        Change2OtherItem(recipe.Target, true);
        break;
      }
    }
  }
  OnReSelectItem();
}
