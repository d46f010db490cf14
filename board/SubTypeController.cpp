/*
 * Runs the self-dropping side of a board item. OnTick measures the time since the record's drop
 * stamp and, when the recharge has passed, refills the count and asks for a drop check; DropItem
 * spends the count on free neighbour cells. Both work on the shared record given to SetUpData, and
 * before that call DropItem reports done and OnTick reports nothing due.
 */
#include "board/SubTypeController.h"

#include "board/BoardController.h"
#include "board/EffectItemController.h"
#include "board/GamePlayController.h"
#include "board/ItemSourceController.h"
#include "foundation/AudioController.h"

void SubTypeController::SetUpData(IngameItemDataPtr data, ItemDataBasePtr row, ::EffectItemController* effect,
                                  ::BoardController* board) {
  itemData = std::move(data);
  itemDataBase = std::move(row);
  EffectItemController = effect;
  BoardController = board;
}

// A missing cell, board or record list counts as taken, so nothing is spawned on incomplete data.
bool SubTypeController::IsFreeCell(IHolder* cell) const {
  // Free cells come from the records' points, so the home cell of a dragged item stays taken.
  if (!cell || !BoardController || !BoardController->IIDOnBoard) return false;
  const ::Point p = cell->GetPoint();
  for (const auto& rec : *BoardController->IIDOnBoard)
    if (rec && rec->Point == p) return false;
  return true;
}

bool SubTypeController::DropItem() {
  if (!itemData || !itemDataBase || !BoardController) return true;
  IngameItemData& d = *itemData;
  auto finish = [this] {
    if (EffectItemController) EffectItemController->SetActiveItemEff(ITEM_EFFECT::effCanDropSub, false);
    if (BoardController) BoardController->OnReShowInfo(itemData);
  };
  if (d.CurrentSubTypeItemCandrop == 0) {
    if (EffectItemController) EffectItemController->SetActiveItemEff(ITEM_EFFECT::effCanDropSub, false);
    return true;
  }
  engine::Ref<::BoardController> board = BoardController;
  // New items start from the parent's world position, or from the origin when there is no parent.
  engine::Vec3 from = gameObject() && gameObject()->Parent() ? gameObject()->Parent()->WorldPosition()
                                                            : engine::Vec3{};
  for (IHolder* cell : board->GetNeighborsPoint(d.Point)) {
    if (!board) break;
    if (!IsFreeCell(cell)) continue;
    // A negative count spawns nothing: the first free neighbour just ends the drop and sets the
    // count to 0.
    if (d.CurrentSubTypeItemCandrop < 0) {
      finish();
      d.CurrentSubTypeItemCandrop = 0;
      return true;
    }
    // Spent before the spawn. With a count of 3 and two free neighbours, two items appear, 1
    // remains with StackSubType at 1, and the method returns false.
    d.CurrentSubTypeItemCandrop -= 1;
    d.StackSubType = d.CurrentSubTypeItemCandrop > 0 ? 1 : 0;
    std::string id = d.GetItemSubTypeCanDropID(*itemDataBase);
    board->SpawnItemController(id, cell, from, ITEM_STATUS::NONE);
    if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay("sfx_spawn_auto");
    if (d.CurrentSubTypeItemCandrop == 0) {
      finish();
      return true;
    }
  }
  return false;
}

bool SubTypeController::OnTick() {
  if (!itemData || !itemDataBase) return false;
  IngameItemData& d = *itemData;
  const double now = ItemSourceController::Now();
  float e = static_cast<float>(now - d.SubTypeDropTimeStamp);
  // A stamp later than now, as after the clock is set back, is pulled to now so that the wait
  // can't outlast one interval.
  if (e < 0) {
    d.SubTypeDropTimeStamp = now;
    d.StackSubType = 0;
  }
  const int recharge = itemDataBase->SubTypeRecharge;
  if (e >= static_cast<float>(recharge)) {
    d.SetCurrentSubTypeItemCandrop(*itemDataBase);
    if (auto* gp = GamePlayController::instance.Get()) gp->CheckSubTypeDrop();
    else if (BoardController) BoardController->CheckSubTypeDrop();
    return true;
  }
  // The clock shows progress only while nothing is left to drop: 15 seconds into a recharge of 60
  // gives 0.25.
  if (d.StackSubType <= 0 && d.CurrentSubTypeItemCandrop <= 0 && EffectItemController)
    EffectItemController->ShowClock(recharge > 0 ? e / static_cast<float>(recharge) : 1.0f, false);
  return false;
}
