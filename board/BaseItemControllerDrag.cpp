/*
 * Ends a drag in one of three ways: the item settles in a cell, trades places with the cell's
 * occupant, or goes to the inventory. The first two share ChangePointAfterDrag, which moves the
 * object and its record to the placeholder's cell; their callers then update which cell holds
 * which item. Cell links, the record's point and the board's CurrentMoveItem have to change
 * together, because the board works out its free cells from the records and not from the cells.
 */
#include "board/BaseItemController.h"
#include "board/BoardController.h"
#include "board/BoardLinks.h"
#include "board/EffectItemController.h"
#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"

// Drag endings shared by every board item: into a cell, a swap, into the inventory.

void BaseItemController::SetRayBlocking(bool on) {
  // The canvas group is looked up once and kept, while the colliders are fetched on each call.
  // Both get the same value, since either can stop a pointer ray.
  engine::GameObject* go = gameObject();
  if (!go) return;
  if (!canvasGroup) canvasGroup = go->GetComponent<engine::CanvasGroup>();
  if (auto* cg = canvasGroup.Get()) cg->blocksRaycasts = on;
  for (auto* c : go->GetComponents<engine::Collider2D>()) c->raycastTarget = on;
}

// Moves only this item's side: parent, record point and local position. The cells' own item links
// are left to the caller, and without a placeholder nothing changes.
void BaseItemController::ChangePointAfterDrag() {
  IHolder* target = placeHolderParent.Get();
  if (!target) return;
  gameObject()->SetParent(target->GetTransform(), true);
  if (BoardController) BoardController->CurrentMoveItem.Reset();
  SetRayBlocking(true);
  if (itemData) itemData->Point = target->GetPoint();
  gameObject()->localPosition = engine::Vec3{0, 0, 0};
}

void BaseItemController::OnMoveToPlaceHolderParent() {
  IHolder* target = placeHolderParent.Get();
  IHolder* home = parentToReturnTo.Get();
  ChangePointAfterDrag();
  if (target) target->SetIItem(this);
  // Home is emptied only if it still holds this item, so dropping back on the same cell, or a home
  // already given to another item, loses nothing.
  if (home && home != target && home->GetIItem() == static_cast<IItem*>(this)) home->SetIItem(nullptr);
  RemovePlaceHolder();
}

void BaseItemController::OnSwap() {
  IHolder* target = placeHolderParent.Get();
  IHolder* home = parentToReturnTo.Get();
  if (!target || !BoardController) return;
  // The occupant's record has to be read before this item is attached to the target and replaces
  // it there.
  IngameItemDataPtr otherRecord = target->GetChildIngameItemData();
  ChangePointAfterDrag();
  IItem* other = otherRecord ? BoardController->GetItemController(otherRecord->InstanceID) : nullptr;
  target->SetIItem(this);
  // The dragged item's record now claims the target cell, so its home cell counts as free.
  IHolder* dest = BoardController->GetEmptyItemHolderNearest(itemData->Point);
  // On a full board the search finds no cell, so the displaced item falls back to the dragged
  // item's home.
  if (!dest) dest = home;
  if (home && home->GetIItem() == static_cast<IItem*>(this)) home->SetIItem(nullptr);
  if (other && dest) {
    dest->SetIItem(other);
    other->SetPoint(dest->GetPoint());
    other->RemovePlaceHolder();
    other->SetTranformParent(dest->GetTransform());
    other->DoMoveToCenter(false);
  }
  RemovePlaceHolder();
  OnReSelectItem();
}

void BaseItemController::DropIntoInventory() {
  if (!itemData) return;
  // The home cell lets go first: the inventory point has no cell to empty later.
  if (BoardController)
    if (IHolder* home = BoardController->GetItemHolder(itemData->Point))
      if (home->GetIItem() == static_cast<IItem*>(this)) home->SetIItem(nullptr);
  if (IHolder* home = parentToReturnTo.Get())
    if (home->GetIItem() == static_cast<IItem*>(this)) home->SetIItem(nullptr);
  IngameItemDataPtr record = itemData;
  // The point (999, 999) lies outside the 9 by 7 board, so the record no longer takes up a free
  // cell.
  record->Point = ::Point(999, 999);
  if (auto* dc = TryInstance<DataController>()) dc->AddItemInventory(record);
  record->InInventoryTimeStamp = Now();
  engine::Ref<::BoardController> board = BoardController;
  if (board) {
    board->OnShowInfo(nullptr);
    board->CurrentSelectedItem.Reset();
  }
  if (itemDataBase && itemDataBase->ItemType == 6 && record->UnlockStart == 1) record->UnlockStart = 0;
  if (board) board->CurrentMoveItem.Reset();
  // Done before OnRemove, so the pooled object does not leave the board with its rays switched
  // off.
  SetRayBlocking(true);
  OnRemove();
  SendBoardMessage(PimMessageType::OnUpdateInventory);
}
