#include "board/SubTypeController.h"

#include "board/BoardController.h"
#include "board/EffectItemController.h"

void SubTypeController::SetUpData(IngameItemDataPtr data, ItemDataBasePtr row, ::EffectItemController* effect,
                                  ::BoardController* board) {
  itemData = std::move(data);
  itemDataBase = std::move(row);
  EffectItemController = effect;
  BoardController = board;
}

bool SubTypeController::DropItem() { return true; }

bool SubTypeController::OnTick() { return false; }
