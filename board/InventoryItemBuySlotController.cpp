/*
 * Reuses the string overload of SetUpData to show a price instead of an item icon, and forwards a
 * click to the panel as a slot purchase.
 */
#include "board/InventoryItemBuySlotController.h"

#include "board/InventoryPanelController.h"
#include "engine/ui/Graphic.h"

void InventoryItemBuySlotController::SetUpData(const std::string& Cost) {
  if (engine::Text* t = txtCost.Get()) t->text = Cost;
}

void InventoryItemBuySlotController::OnItemClick() {
  if (InventoryPanelController* panel = Panel()) panel->OnBuySlot();
}
