/*
 * Displays how full the inventory is, opens its panel on a click and judges items dragged onto it.
 * The count is read at Start and again on each OnUpdateInventory message. OnDrop does not store
 * the item itself: it leaves its verdict in the dragged item's IsDropInventory flag, and a short
 * effect confirms an accepted one.
 */
#include "board/InventoryHolder.h"

#include "board/BaseItemController.h"
#include "board/BoardLinks.h"
#include "board/GamePlayController.h"
#include "board/InventoryPanelController.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/ui/Graphic.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "shell/UIController.h"
#include "shop/StarterPackIcon.h"

namespace {
// The item type of an id "typeId_type_level" ("" when it has none).
std::string TypePart(const std::string& id) {
  // For example, "12_6_3" and "12_6" both give "6", while "12" gives an empty string.
  size_t a = id.find('_');
  if (a == std::string::npos) return "";
  size_t b = id.find('_', a + 1);
  return id.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
}
}  // namespace

void InventoryHolder::Start() {
  auto* dc = TryInstance<DataController>();
  if (dc && dc->gameData && newTag)
    newTag->SetActive(dc->gameData->InventorySlotBoughtNewActive < dc->gameData->InventorySlotBought);
  UpdateDisplay();
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnUpdateInventory, this);
  subscribed_ = true;
}

void InventoryHolder::OnDestroy() {
  // Start may not have run before destruction; the flag keeps this from removing a subscription
  // that was never made.
  if (subscribed_)
    if (auto* bus = MessageManager::Instance()) bus->RemoveSubcriber(PimMessageType::OnUpdateInventory, this);
  subscribed_ = false;
}

void InventoryHolder::UpdateDisplay() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData || !txtSlot) return;
  txtSlot->text = std::to_string(dc->gameData->IIDInInventory.size()) + "/" + std::to_string(dc->gameData->InventorySlot);
}

void InventoryHolder::Handle(const Message& message) {
  if (message.type == PimMessageType::OnUpdateInventory) UpdateDisplay();
}

void InventoryHolder::OnPointerClick(engine::PointerEventData&) {
  if (!CanClick) return;
  if (InventoryPanelController* panel = ipc.Get()) panel->OnShow();
  if (newTag) newTag->SetActive(false);
}

void InventoryHolder::OnDrop(engine::PointerEventData&) {
  GamePlayController* board = GamePlayController::instance.Get();
  IItem* moving = board ? board->CurrentMoveItem.Get() : nullptr;
  auto* item = dynamic_cast<BaseItemController*>(moving);
  auto* dc = TryInstance<DataController>();
  if (!item || !item->itemData || !dc || !dc->gameData) return;
  const IngameItemData& rec = *item->itemData;
  // A refused item goes back to its own cell, not to the last cell the drag crossed.
  item->IsDropInventory = false;
  item->SetPlaceHolderParent(nullptr);
  if (dc->CanPutItemInInventory()) {
    // An item with any other status is refused without a notification: the flag stays false and
    // control falls through to the tutorial message at the end.
    if (rec.ITEM_STATUS == ITEM_STATUS::NONE) {
      const std::string type = TypePart(rec.ID);
      // Type "10" is refused silently, and type "6" with UnlockStart 1 gets a notification; both
      // return before the tutorial message.
      if (type == "10") return;
      if (type == "6" && rec.UnlockStart == 1) {
        if (auto* ui = TryInstance<UIController>()) ui->ShowNotification(engine::Localization::Text("noti_cant_put_into_inventory"));
        return;
      }
      item->IsDropInventory = true;
      StartRoutine(AcceptEffect());
      return;
    }
  } else {
    if (auto* ui = TryInstance<UIController>()) ui->ShowNotification(engine::Localization::Text("noti_inventory_full"));
    if (auto* sp = TryInstance<StarterPackIcon>()) sp->SpawnInventoryPack();
  }
  // Reached when the inventory is full or the status rules the item out. An accepted item returns
  // earlier, and AcceptEffect sends this message once its effect has ended.
  SendBoardMessage(PimMessageType::OnTutorial20000000);
}

engine::Routine InventoryHolder::AcceptEffect() {
  if (effect) effect->SetActive(true);
  if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay("sfx_spawn_manual");
  // Waits in real time, so a paused or slowed game does not hold up the effect. The node may be
  // destroyed meanwhile, hence the second check of effect.
  co_await engine::WaitForSecondsRealtime(0.5);
  if (effect) effect->SetActive(false);
  SendBoardMessage(PimMessageType::OnTutorial20000000);
}
