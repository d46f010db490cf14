#include "board/ItemSourceController.h"

#include "board/EffectItemController.h"

void ItemSourceController::SetUpData(IngameItemDataPtr data, ItemDataBasePtr row, ::EffectItemController* effect) {
  itemData = std::move(data);
  itemDataBase = std::move(row);
  EffectItemController = effect;
}

bool ItemSourceController::SetCurrentItemCandrop() { return false; }

bool ItemSourceController::OnTick() { return false; }
