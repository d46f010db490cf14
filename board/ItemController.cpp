/*
 * Gives a board item its behaviour for taps, ticks and removal on top of BaseItemController. A tap
 * passes through OnPointerClick to OnSelectItem, where the first tap selects and a second one on
 * the same record acts: a consumable is used up, a source or an unlocked chest drops an item.
 * Decisions rest on two members, itemData for the live record and itemDataBase for its table row,
 * and most methods do nothing until both are set. OnTick advances the unlock clock, and OnRemove
 * resets the object before it returns to the pool.
 */
#include "board/ItemController.h"

#include <algorithm>

#include "board/BoardController.h"
#include "board/BoardLinks.h"
#include "board/EffectItemController.h"
#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "board/ItemSourceController.h"
#include "board/ItemTy8EffectController.h"
#include "devtools/CheatController.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/ResourceHelper.h"
#include "foundation/SmartPool.h"
#include "liveops/LiveopsController.h"
#include "progression/DailyMissionsController.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "services/PushNotificationController.h"
#include "shell/TopBarController.h"
#include "shell/UIController.h"

using engine::GameObject;

namespace {
void PlaySfx(const std::string& clip) {
  if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(clip);
}

// The merge-scene state: the scene's reference, else the one in the loaded scenes.
GamePlayState* SceneState(engine::World& world) {
  if (auto* rh = TryInstance<ResourceHelper>())
    if (GamePlayState* st = rh->GamePlayState.Get()) return st;
  return world.FindObjectOfType<GamePlayState>();
}

// Amount of a consumable of `level` by its table; a level beyond the table yields the
// table's last amount.
template <class Table>
int Amount(const Table& table, int level) {
  // Levels start at 1 and table indexes at 0: with a table of 10, 25, 60, level 2 gives 25 and
  // level 9 gives 60. An empty table or a level below 1 gives 0.
  if (table.empty() || level < 1) return 0;
  size_t i = std::min(static_cast<size_t>(level - 1), table.size() - 1);
  return table[i];
}
}  // namespace

// ---------------------------------------------------------------- rows

ItemDataBasePtr ItemController::GetItemDataBase(const std::string& ID) {
  ItemDataBasePtr row = BaseItemController::GetItemDataBase(ID);
  if (row) return row;
  // An id without a row becomes coins of level 1: a new record takes the old one's place in
  // the item and in the board's list (same index, so a walk over the list meets it once).
  static const std::string kReplacement = "204_4_1";
  engine::Log::Warning("item id without a row: \"" + ID + "\", replaced by " + kReplacement);
  // Only the item's own record is replaced; a look-up of another id just gets the coins row.
  if (!itemData || itemData->ID != ID) return BaseItemController::GetItemDataBase(kReplacement);
  // The old record is held in a local pointer because itemData is overwritten before the board is
  // told which entry to swap.
  IngameItemDataPtr old = itemData;
  auto fresh = std::make_shared<IngameItemData>(kReplacement, old ? old->Point : ::Point());
  itemData = fresh;
  if (BoardController) BoardController->ReplaceIngameItemData(old, fresh);
  return BaseItemController::GetItemDataBase(kReplacement);
}

// Both items must have the same id, and this one must be allowed to merge and be below its chain's
// top level; two equal top-level items therefore don't merge.
bool ItemController::CanMerge(const std::string& ID) {
  if (!itemData || !itemDataBase) return false;
  if (!itemData->CanMerge() || IsMaxLevel()) return false;
  return itemData->ID == ID;
}

// ---------------------------------------------------------------- set-up

void ItemController::SetUpItemStatusNone() {
  // Needs itemData and itemDataBase to be set already. The slot configuration is cleared first
  // because the same object may have shown an item of type 8 before.
  itemType8Config = nullptr;
  type8Row_.reset();
  if (itemDataBase->ItemType == 8) {
    auto* dc = TryInstance<DataController>();
    type8Row_ = dc ? dc->GetType8Config(itemData->ID) : nullptr;
    // The public raw pointer only views the row; type8Row_ keeps it alive, so the two must be set
    // and cleared together.
    itemType8Config = type8Row_.get();
    // The marker is created once and kept; later set-ups of this object just hand it the new row.
    if (!ItemTy8EffectController) {
      auto* rh = TryInstance<ResourceHelper>();
      std::string address =
          rh && !rh->pfItemType8Effect.empty() ? rh->pfItemType8Effect : std::string(ItemTy8EffectController::kTemplate);
      GameObject* go = nullptr;
      if (auto* pool = TryInstance<SmartPool>())
        go = pool->Spawn(address, gameObject());
      else
        go = GetWorld().Instantiate(address, gameObject());
      if (go) ItemTy8EffectController = go->GetComponent<::ItemTy8EffectController>();
    }
    if (auto* marker = ItemTy8EffectController.Get()) marker->SetUpData(type8Row_);
  }
  BaseItemController::SetUpItemStatusNone();
}

// Returns an empty string when the board is not a GamePlayController.
std::string ItemController::GetInitItemID(const std::string& ItemIDRoots) {
  if (auto* gp = dynamic_cast<GamePlayController*>(BoardController.Get())) return gp->GetInitItemID(ItemIDRoots);
  return "";
}

// ---------------------------------------------------------------- taps

void ItemController::OnPointerClick(engine::PointerEventData& /*eventData*/) { OnPointerClick(); }

void ItemController::OnPointerClick() {
  if (!itemData) return;
  if (auto* cheats = TryInstance<CheatController>()) {
    if (itemDataBase) cheats->SetCheatText(itemDataBase->ID);
    // The tester's cell-edit mode: the tap opens the cell panel instead.
    if (cheats->IsEdit && CheatController::IsTester()) {
      cheats->OnShowCheatPanel(this);
      return;
    }
  }
  auto s = itemData->ITEM_STATUS;
  // Sealed items and items with tapping switched off swallow the tap, so neither the selection nor
  // the scene state hears of it.
  if (s == ITEM_STATUS::SEAL_CARTON || s == ITEM_STATUS::SEAL_TO_NONE || !canTap) return;
  OnSelectItem(false);
  if (auto* state = SceneState(GetWorld())) state->OnPointer();
}

// Whether this is the second tap is decided by comparing InstanceID with the board's current
// selection, not the item id, so tapping another item of the same kind selects that one instead.
void ItemController::OnSelectItem(bool irgnoreDOKill) {
  if (!itemData || !itemDataBase) return;
  if (itemData->ID == "901_10_1" || itemData->ID == "902_10_1") {
    // The first tap on the gate tells where it leads; from then on a tap goes there.
    auto* dc = TryInstance<DataController>();
    // Only 901_10_1 has a notice to show first. Without game data the notice counts as given, so
    // the gate still works, and this is also why dc can be used unchecked in the branch below.
    const bool told = itemData->ID != "901_10_1" || !dc || !dc->GetGameData() ||
                      dc->IsDoneTutorial(kPortalToldFlag) || dc->IsDoneTutorial("901_10_1_2");
    if (!told) {
      dc->AddDoneTutorial(kPortalToldFlag);
      if (auto* ui = TryInstance<UIController>()) ui->ShowNotification(engine::Localization::Text("txt_portal_901_10_1"));
    } else if (auto* state = SceneState(GetWorld())) {
      state->MoveToBoard(itemData->ID == "901_10_1" ? 1 : 0);
    }
  }
  BaseItemController::OnSelectItem(irgnoreDOKill);
  IItem* selected = BoardController ? BoardController->CurrentSelectedItem.Get() : nullptr;
  bool secondTap = selected && selected->GetIngameItemData() &&
                   selected->GetIngameItemData()->InstanceID == itemData->InstanceID;
  if (!secondTap) {
    PlaySfx(itemData->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE ? "sfx_bubble_spawn" : "sfx_spawn_manual");
    // The old selection is released before this item takes its place; secondTap was worked out
    // earlier because this call changes what it compares against.
    if (BoardController) BoardController->OnDeselectCurrentItem();
    OnReSelectItem();
    return;
  }
  // Only an item in the plain state acts on a second tap; one in a bubble, for example, just stays
  // selected.
  if (itemData->ITEM_STATUS != ITEM_STATUS::NONE) return;
  int type = itemDataBase->ItemType;
  if (type == 4) {
    UseConsumable();
    return;
  }
  // UnlockStart 2 lets taps drop items, while 1 means the clock in OnTick is still running.
  if ((type == 6 || type == 9) && itemData->UnlockStart == 2) {
    // An emptied chest or timed item drops nothing more.
    if (itemData->CurrentItemCandrop <= 0) {
      PlaySfx("sfx_cant_spawn");
      return;
    }
    DropItemWhenClick();
    return;
  }
  if (!isSource) return;
  if (itemData->CurrentItemCandrop > 0) {
    DropItemWhenClick();
    return;
  }
  // A source with nothing left shows its recharging sign for 1.2 seconds. The hourglass offer
  // follows only after the "209_4_5" tutorial is done.
  PlaySfx("sfx_cant_spawn");
  CheckCanDropItem();
  SetActiveItemEff(ITEM_EFFECT::goRecharging, true);
  if (EffectItemController) EffectItemController->SetDelayActiveItemEff(ITEM_EFFECT::goRecharging, false, 1.2f);
  auto* dc = TryInstance<DataController>();
  if (dc && dc->IsDoneTutorial("209_4_5"))
    if (auto* gp = dynamic_cast<GamePlayController*>(BoardController.Get())) gp->CheckShowOfferHourglass();
}

// Picks the effect by item type id and its size by level from the ResourceHelper tables. Removal
// comes last because the branches still read the row and use this object as the start point of the
// reward effects.
void ItemController::UseConsumable() {
  auto* rh = TryInstance<ResourceHelper>();
  auto* dc = TryInstance<DataController>();
  int level = itemDataBase->ItemLevel;
  int typeId = itemDataBase->ItemTypeID;
  GameObject* from = gameObject();
  GameData* gd = dc ? dc->GetGameData() : nullptr;
  if (rh && gd) {
    if (typeId == 202) {
      int n = Amount(rh->EnergyItem, level);
      dc->AddEnergy(n, true);
      FirebaseServiceController::LogEarn("energy", n, "energy_earn_item");
      if (auto* top = TryInstance<TopBarController>()) top->SpawnEnergyEffect(from, n);
    } else if (typeId == 204) {
      int n = Amount(rh->GoldItem, level);
      dc->SetGold(dc->Gold() + n);
      FirebaseServiceController::LogEarn("coin", n, "coin_earn_item_use");
      if (auto* top = TryInstance<TopBarController>()) top->SpawnGoldEffect(from, n);
    } else if (typeId == 206) {
      int n = Amount(rh->GemItem, level);
      dc->SetGem(dc->Gem() + n);
      FirebaseServiceController::LogEarn("gem", n, "gem_earn_item_use");
      if (auto* top = TryInstance<TopBarController>()) top->SpawnGemEffect(from, n);
    } else if (typeId == 209) {
      if (BoardController) BoardController->OnUseItemSpeedUp(Amount(rh->TimeSipItem, level));
      DailyMissionsController::OnAddDailyMissionsDataValue(8, 1);
      if (auto* live = TryInstance<LiveopsController>()) live->OnAddAchievementDataValue(3, 1);
      PlaySfx("sfx_activate_timeskip");
      FirebaseServiceController::LogEventBoosterUsed(itemDataBase->ID);
      if (auto* noti = TryInstance<PushNotificationController>()) noti->ReSetNoti_ItemRecharged();
    } else if (typeId == 210) {
      dc->ActiveInfinityEnergy(Amount(rh->UnlimitedEnergyItem, level));
      if (auto* top = TryInstance<TopBarController>()) top->ActiveUnlimitedEnergyUI(true);
    } else if (typeId == 211) {
      // Inventory slots granted like any other reward slot.
      int n = Amount(rh->InventorySlot, level);
      // Raising both counters keeps their difference, which the inventory panel uses as its price
      // index: 10 and 3 become 12 and 5, still 7. The next slot's price stays the same, and the
      // panel sees two new reward slots to tag.
      gd->InventorySlot += n;
      gd->InventorySlotBought += n;
      SendBoardMessage(PimMessageType::OnUpdateInventory);
    } else if (typeId >= 2001 && typeId <= 2004) {
      PlaySfx("sfx_collect_energy");
      int n = Amount(rh->CollectTokenItem, level);
      gd->LiveopsData.CollectPoint += n;
      if (auto* ui = TryInstance<UIController>())
        ui->SpawnEventItemReward(std::to_string(typeId) + "_4_5", n, from);
    } else if (typeId == 5001) {
      PlaySfx("sfx_collect_energy");
      if (auto* api = TryInstance<APIController>()) api->PostScore(Amount(rh->LBTokenItem, level));
      if (auto* ui = TryInstance<UIController>()) ui->SpawnEventItemReward("5001_4_5", Amount(rh->LBTokenItem, level), from);
    }
  } else {
    engine::Log::Warning("consumable used without the data owner or the amount tables: " + itemDataBase->ID);
  }
  // A local reference lets the steps after the removal work without reading this item's own
  // fields.
  engine::Ref<::BoardController> board = BoardController;
  RemoveFromBoard();
  if (board) {
    board->OnShowInfo(nullptr);
    board->CheckSubTypeDrop();
    // Leaves no selection pointing at an object that has gone back to the pool.
    board->CurrentSelectedItem.Reset();
  }
}

void ItemController::CheckChangeInfoDetail() {
  if (BoardController && itemData) BoardController->OnReShowInfo(itemData);
}

// ---------------------------------------------------------------- removal and ticks

void ItemController::OnRemove() {
  BaseItemController::OnRemove();
  // The object goes back to the pool clean: the next record it shows starts from nothing.
  if (auto* fx = EffectItemController.Get()) {
    // Tweens are stopped before the effects are hidden; one left running could change the look of
    // the next record shown by this object.
    engine::Tweens::Kill(fx);
    fx->ignoreChangeClock = false;
    fx->HideAllEffect();
    for (ITEM_EFFECT e : {ITEM_EFFECT::goFull, ITEM_EFFECT::goRecharging, ITEM_EFFECT::goCanOpen,
                          ITEM_EFFECT::goImgEffect, ITEM_EFFECT::goTaskCanDone})
      fx->SetActiveItemEff(e, false);
  }
  bTaskComplete = bTaskCanDone = bDailyTaskComplete = bDailyTaskCanDone = false;
  GameObject* go = gameObject();
  if (auto* pool = TryInstance<SmartPool>())
    pool->Despawn(go);
  else
    go->SetActive(false);
  RemovePlaceHolder();
}

// Runs the unlock clock of items of type 6 and 9. Items of other types, or whose clock isn't
// running, leave after the base tick.
void ItemController::OnTick() {
  BaseItemController::OnTick();
  if (!itemData || !itemDataBase || isChange2OtherItem) return;
  int type = itemDataBase->ItemType;
  if ((type != 6 && type != 9) || itemData->UnlockStart != 1) return;
  double e = Now() - itemData->DropItemTimeStamp;
  // With StackRecharge 60 and a stamp 45 seconds old, the clock shows 0.75. The lower bound of 1
  // keeps the division valid when StackRecharge is 0.
  if (e < itemDataBase->StackRecharge) {
    if (EffectItemController)
      EffectItemController->ShowClock(static_cast<float>(e / std::max(1, itemDataBase->StackRecharge)), false);
    return;
  }
  if (type == 9) PlaySfx("sfx_oven_complete");
  // Time is up: the source component refills the drop count, and the drop state is checked again
  // only if it reports success.
  if (auto* src = ItemSourceController.Get(); src && src->SetCurrentItemCandrop()) CheckCanDropItem();
}
