/*
 * Fills an inventory cell and handles its clicks. The SetUpData overloads build on the one taking
 * an id, which draws the icon; the record overload also keeps the record and masks items bound to
 * another board. A click offers the record to the panel, and the cell announces the change and
 * destroys itself only if the panel accepts.
 */
#include "board/InventoryItemController.h"

#include "board/BoardLinks.h"
#include "board/InventoryPanelController.h"
#include "board/ItemVisuals.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "foundation/DataController.h"
#include "shell/DisplayItem.h"
#include "shell/UIController.h"

using engine::GameObject;

void InventoryItemController::SetUpData(const std::string& IDItem) {
  GameObject* icon = Icon.Get();
  if (!icon) return;
  if (auto* display = icon->GetComponent<DisplayItem>())
    display->SetUpData("icon_" + IDItem);
  else
    ItemVisuals::SetSprite(icon, "icon_" + IDItem);
}

void InventoryItemController::SetUpData(const std::string& IDItem, bool showCobweeb) {
  SetUpData(IDItem);
  if (Cobweeb) Cobweeb->SetActive(showCobweeb);
  if (GameObject* icon = Icon.Get())
    ItemVisuals::SetMaterial(icon, showCobweeb ? ItemVisuals::kGrayMaterial : ItemVisuals::kDefaultMaterial);
}

void InventoryItemController::SetUpData(IngameItemDataPtr record) {
  iid = std::move(record);
  // A null record still replaces the old one, so clicks do nothing afterwards, but the icon and
  // mask keep their last state.
  if (!iid) return;
  SetUpData(iid->ID);
  auto* dc = TryInstance<DataController>();
  idb = dc ? dc->GetItemDataBase(iid->ID) : nullptr;
  if (mask) mask->SetActive(IsMasked());
}

// A BoardConfig of -1 fits every board; a value of 1 is masked while board 0 is current. Without a
// table row nothing is masked, so idb must be set before this is called.
bool InventoryItemController::IsMasked() const {
  if (!idb) return false;
  auto* dc = TryInstance<DataController>();
  const int board = dc ? dc->CurrentBoard : 0;
  return idb->BoardConfig != -1 && idb->BoardConfig != board;
}

// Prefers the panel this cell sits in and falls back to the shared instance when no parent has
// one.
InventoryPanelController* InventoryItemController::Panel() const {
  if (auto* p = gameObject()->GetComponentInParent<InventoryPanelController>()) return p;
  return InventoryPanelController::instance.Get();
}

void InventoryItemController::ActiveNewTag() {
  if (newTag) newTag->SetActive(true);
}

void InventoryItemController::OnItemClick() {
  if (!iid || IsMasked()) return;
  InventoryPanelController* panel = Panel();
  if (!panel || !panel->OnItemClick(iid)) return;
  SendBoardMessage(PimMessageType::OnUpdateInventory);
  GetWorld().Destroy(gameObject());
}

void InventoryItemController::OnBtnInfoClick() {
  if (!iid) return;
  if (auto* ui = TryInstance<UIController>()) ui->ShowLisItemByItemTypeID(iid->ID);
}
