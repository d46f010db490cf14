/*
 * Shows one of two markers on a slot container, depending on whether the item its slot names first
 * lies on a board. SetUpData and each OnItemOnBoardChange message lead to SetEffect, which takes
 * the unwanted marker away before creating the other, so at most one is up. Start subscribes and
 * OnDestroy must undo it, since the bus is handed this object's pointer.
 */
#include "board/ItemTy8EffectController.h"

#include "board/ItemVisuals.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/SmartPool.h"
#include "foundation/TryInstance.h"

void ItemTy8EffectController::Start() {
  if (auto* bus = MessageManager::Instance()) {
    bus->AddSubcriber(PimMessageType::OnItemOnBoardChange, this);
    subscribed_ = true;
  }
}

void ItemTy8EffectController::OnDestroy() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (auto* bus = MessageManager::Instance()) bus->RemoveSubcriber(PimMessageType::OnItemOnBoardChange, this);
}

void ItemTy8EffectController::Handle(const Message&) { SetEffect(); }

void ItemTy8EffectController::SetUpData(std::shared_ptr<const ItemType8Config> row) {
  it8c = std::move(row);
  SetEffect();
}

engine::GameObject* ItemTy8EffectController::Take(const std::string& address) {
  engine::GameObject* go = nullptr;
  if (GetWorld().GetCatalogue().HasTemplate(address)) {
    if (auto* pool = TryInstance<SmartPool>())
      go = pool->Spawn(address, gameObject());
    else
      go = GetWorld().Instantiate(address, gameObject());
  } else {
    // Keeps the part after the slash; without one, npos + 1 wraps to 0 and the whole address is
    // used.
    go = GetWorld().CreateObject(address.substr(address.find('/') + 1), gameObject());
  }
  if (go && it8c && !it8c->Slot1.empty()) ItemVisuals::SetSprite(go, "icon_" + it8c->Slot1.front(), true);
  return go;
}

// The template is told by comparing with go1, so callers pass the member itself, and it is reset
// only at the end.
void ItemTy8EffectController::Return(engine::Ref<engine::GameObject>& marker) {
  if (engine::GameObject* go = marker.Get()) {
    // Pooled markers go back to their pool; a stand-in made without a template is dropped.
    if (GetWorld().GetCatalogue().HasTemplate(go == go1.Get() ? Type8_9Effect : Type8_9EffectCanPutin))
      SmartPool::ReturnToPool(go);
    else
      GetWorld().Destroy(go);
  }
  marker.Reset();
}

void ItemTy8EffectController::SetEffect() {
  // A container without a row accepts nothing and shows no marker.
  if (!it8c || it8c->Slot1.empty()) {
    Return(go1);
    Return(go2);
    return;
  }
  auto* dc = TryInstance<DataController>();
  bool wantedOnBoard = false;
  if (dc && dc->gameData) {
    // Only the first ID of Slot1 counts, and only a record with status NONE, in either board's
    // list.
    const std::string& wanted = it8c->Slot1.front();
    for (const auto* board : {&dc->gameData->IIDOnBoard, &dc->gameData->IIDOnBoard1})
      for (const auto& r : *board)
        if (r && r->ID == wanted && r->ITEM_STATUS == ITEM_STATUS::NONE) wantedOnBoard = true;
  }
  if (wantedOnBoard) {
    Return(go1);
    // A marker that is already up is kept, so repeated messages do not spawn it again.
    if (!go2) go2 = Take(Type8_9EffectCanPutin);
  } else {
    Return(go2);
    if (!go1) go1 = Take(Type8_9Effect);
  }
}
