/*
 * Drives the tester panel of one board cell. One Init overload binds an empty cell and offers
 * adding, the other binds an item and offers deleting; both fill the fields and the status label.
 * A successful add or delete sets isClick and closes the panel, and closing_ keeps the close from
 * running twice.
 */
#include "devtools/CheatBoardPanelController.h"

#include <memory>
#include <string>

#include "board/GamePlayController.h"
#include "board/ItemController.h"
#include "board/ItemHolder.h"
#include "devtools/CheatController.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "foundation/GlobalTimer.h"
#include "foundation/IngameItemData.h"

namespace {
// Indexed directly by ddStatus, so the order must follow the ITEM_STATUS values 0 to 4.
const char* const kStatusNames[] = {"NONE", "DOUBLE_BUBBLE", "COBWEBBED", "SEAL_CARTON", "SEAL_TO_NONE"};

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
}  // namespace

void CheatBoardPanelController::ShowStatus() {
  if (auto* t = ddStatusLabel.Get()) t->text = kStatusNames[ddStatus];
}

void CheatBoardPanelController::Init(ItemHolder* cell) {
  holder = cell;
  if (!cell) return;
  if (auto* t = ifX.Get()) t->text = std::to_string(cell->Point.X);
  if (auto* t = ifY.Get()) t->text = std::to_string(cell->Point.Y);
  if (auto* f = ifID.Get()) f->interactable = true;
  if (auto* b = goBtnStatus.Get())
    if (auto* btn = b->GetComponent<engine::Button>()) btn->interactable = true;
  Show(goBtnAdd.Get(), true);
  Show(goBtnRemove.Get(), false);
  ShowStatus();
}

void CheatBoardPanelController::Init(ItemController* it) {
  item = it;
  if (!it) return;
  IngameItemDataPtr data = it->GetIngameItemData();
  if (data) {
    // Fills in the ID without firing the field's change listeners.
    if (auto* f = ifID.Get()) f->SetTextWithoutNotify(data->ID);
    ddStatus = static_cast<int>(data->ITEM_STATUS);
    // ShowStatus indexes the name table unchecked, so a status outside 0 to 4 falls back to 0.
    if (ddStatus < 0 || ddStatus > 4) ddStatus = 0;
    if (auto* t = ifX.Get()) t->text = std::to_string(data->Point.X);
    if (auto* t = ifY.Get()) t->text = std::to_string(data->Point.Y);
  }
  if (auto* f = ifID.Get()) f->interactable = false;
  if (auto* b = goBtnStatus.Get())
    if (auto* btn = b->GetComponent<engine::Button>()) btn->interactable = false;
  Show(goBtnAdd.Get(), false);
  Show(goBtnRemove.Get(), true);
  ShowStatus();
}

void CheatBoardPanelController::OnClickStatus() {
  if (item) return;  // an occupied cell shows its item's status only
  // Wraps around: after 4 comes (4 + 1) % 5 = 0.
  ddStatus = (ddStatus + 1) % 5;
  ShowStatus();
}

void CheatBoardPanelController::OnClickAdd() {
  if (isClick || !CheatController::IsTester()) return;
  ItemHolder* cell = holder.Get();
  GamePlayController* board = GamePlayController::instance.Get();
  const std::string id = ifID ? ifID->text() : std::string();
  // A refusal leaves isClick false, so the tester can correct the ID and press again.
  if (!cell || !board || !cell->IsEmptyHolder() || !CheatController::IsKnownItem(id)) return;
  isClick = true;
  auto data = std::make_shared<IngameItemData>(id, cell->Point);
  data->ITEM_STATUS = static_cast<ITEM_STATUS>(ddStatus);
  // Stamped whatever the chosen status; without a timer the record keeps its initial value.
  if (auto* timer = GlobalTimer::Instance()) data->BubbleTimeStamp = timer->GetUnixTimeStampNow(false);
  board->SpawnItemController(data, cell, engine::Vec3{0, 0, 0});
  OnClickClose();
}

void CheatBoardPanelController::OnClickDelete() {
  if (isClick || !CheatController::IsTester()) return;
  ItemController* it = item.Get();
  if (!it) return;
  // Set before the removal, so a second click while the panel closes does nothing.
  isClick = true;
  it->OnRemove();
  OnClickClose();
}

void CheatBoardPanelController::OnClickClose() {
  if (closing_) return;
  closing_ = true;
  if (auto* anim = gameObject()->GetComponentInChildren<engine::Animator>()) anim->Play("Disappear");
  // The half-second delay leaves time for Disappear to play.
  GetWorld().Destroy(gameObject(), 0.5);
}
