/*
 * Runs one board item from set-up to removal, keeping its icon, status overlay, effects and drop
 * parts in step with its record and its table row. SetUpData brings in a record; ReSetUpData
 * repaints from the same record after a status change. Items that depend on time subscribe to
 * GlobalTimer, and OnTick then ends bubbles and polls the drop parts. CheckCanDropItem decides
 * whether a dropper shows as ready, rests, turns into another item or leaves the board. Objects
 * and parts can be reused through a pool, so set-up clears old flags and removal hands the parts
 * back.
 */
#include "board/BaseItemController.h"

#include <algorithm>
#include <random>

#include "board/BoardController.h"
#include "board/BoardLinks.h"
#include "board/EffectItemController.h"
#include "board/ItemController.h"
#include "board/ItemSourceController.h"
#include "board/ItemTy8EffectController.h"
#include "board/ItemVisuals.h"
#include "board/SubTypeController.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "foundation/AudioController.h"
#include "liveops/LiveopsController.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/ResourceHelper.h"
#include "foundation/SmartPool.h"
#include "foundation/ToolHelper.h"
#include "progression/DailyTasksManager.h"
#include "progression/NewTaskUIController.h"

using engine::GameObject;
using engine::Vec3;

namespace {
// The icon's material: the scene's when it names one, else the engine's.
std::string Material(bool gray) {
  auto* rh = TryInstance<ResourceHelper>();
  // The conditional yields a temporary string, which the const reference keeps alive to the end of
  // the function. Without a ResourceHelper it is empty and the engine's material is used.
  const std::string& scene = rh ? (gray ? rh->GrayMaterial : rh->DefaultMaterial) : std::string();
  if (!scene.empty()) return scene;
  return gray ? ItemVisuals::kGrayMaterial : ItemVisuals::kDefaultMaterial;
}

void PlaySfx(const std::string& clip) {
  if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(clip);
}

void Despawn(GameObject* go) {
  if (!go) return;
  // Without a pool the object is only switched off, not destroyed, and stays under its parent.
  if (auto* pool = TryInstance<SmartPool>())
    pool->Despawn(go);
  else
    go->SetActive(false);
}

// A part's template: the scene's when it names one, else the board's own.
std::string PartTemplate(std::string ResourceHelper::*field, const char* fallback) {
  // The pointer to member lets one look-up serve the different parts. The fallback also covers a
  // world without a ResourceHelper.
  auto* rh = TryInstance<ResourceHelper>();
  if (rh && !(rh->*field).empty()) return rh->*field;
  return fallback;
}

GameObject* SpawnUnder(const std::string& address, GameObject* parent) {
  if (auto* pool = TryInstance<SmartPool>()) return pool->Spawn(address, parent);
  return parent->GetWorld().Instantiate(address, parent);
}
}  // namespace

// Stamps written here and the ages checked against them use this one clock, so they can be
// subtracted from each other.
double BaseItemController::Now() {
  return GlobalTimer::Instance()->GetUnixTimeStampNow(false);
}

void BaseItemController::Awake() {
  // Only empty references are filled, so what the scene or a caller has already assigned is kept.
  if (!EffectItemController) EffectItemController = gameObject()->GetComponent<::EffectItemController>();
  if (!Icon) Icon = gameObject()->Find("Icon");
  if (!canvasGroup) canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
}

// The timer was given a plain pointer to this item, so the item has to leave it before it goes
// away.
void BaseItemController::OnDestroy() { UnsubscribeClock(); }

// ---------------------------------------------------------------- set-up

ItemDataBasePtr BaseItemController::GetItemDataBase(const std::string& ID) {
  auto* dc = TryInstance<DataController>();
  return dc ? dc->GetItemDataBase(ID) : nullptr;
}

void BaseItemController::SetBoadController() {
  if (BoardController) return;
  // The board above the item in the hierarchy is preferred; a search of the whole world is the
  // fallback for an item that is not under one. The result is kept for later calls.
  if (gameObject()) BoardController = gameObject()->GetComponentInParent<::BoardController>();
  if (!BoardController) BoardController = GetWorld().FindObjectOfType<::BoardController>();
}

void BaseItemController::SetUpData(IngameItemDataPtr data) {
  SetBoadController();
  WatchingAdsBubble = false;
  if (EffectItemController) EffectItemController->HideAllEffect();
  // The record comes first, then its row, then isSource, since each is derived from the one
  // before. A null record or an unknown ID leaves no row, and ReSetUpData then returns without
  // painting anything.
  itemData = std::move(data);
  itemDataBase = itemData ? GetItemDataBase(itemData->ID) : nullptr;
  // A pooled object may have shown a producer before: the row decides afresh.
  isSource = itemDataBase && itemDataBase->CanDropItem();
  ReSetUpData();
  IsDropInventory = false;
  IgnoreByTutorial = false;
  // A reused object may arrive with raycasts switched off, which would leave it deaf to taps.
  if (auto* cg = canvasGroup.Get()) cg->blocksRaycasts = true;
}

void BaseItemController::ReSetUpData() {
  if (!itemData || !itemDataBase) return;
  SetActiveItemEff(ITEM_EFFECT::goCanOpen, false);
  SetUpItemStatus();
  // IHolder is an interface and not a component type, so the parent's components are searched with
  // a cast. The holder found is told that it now carries this item, which OnRemove relies on when
  // it clears the cell.
  if (GameObject* parent = gameObject()->Parent())
    for (auto* c : parent->GetComponents<engine::Component>())
      if (auto* holder = dynamic_cast<IHolder*>(c)) holder->SetIItem(this);
  if (isSource) CheckCanDropItem();
  CheckTaskComplete();
  if (itemDataBase->ItemType == 6) {
    auto* dc = TryInstance<DataController>();
    GameData* gd = dc ? dc->GetGameData() : nullptr;
    // An item of type 6 can be opened only while no chest is being unlocked and its own unlocking
    // has not begun. Without game data, none counts as being unlocked.
    bool noneOpening = !gd || gd->CurrentUnlockChest.empty();
    bool canOpen = noneOpening && itemData->UnlockStart == 0;
    SetActiveItemEff(ITEM_EFFECT::goCanOpen, canOpen);
    auto* rh = TryInstance<ResourceHelper>();
    // The extra prompt goes once IsDoneTask0_1_12 is set; without a ResourceHelper it is shown
    // whenever the item can be opened.
    SetActiveItemEff(ITEM_EFFECT::goOpenMe, canOpen && !(rh && rh->IsDoneTask0_1_12));
  }
}

void BaseItemController::SetUpItemStatus() {
  // The caller must have checked the record and the row, as both are read below without a test.
  if (EffectItemController) EffectItemController->PlayAnimationDefault();
  SetActiveItemEff(ITEM_EFFECT::goImgEffect, itemData->ITEM_STATUS != ITEM_STATUS::NONE);
  if (GameObject* icon = Icon.Get()) icon->SetActive(true);
  auto* rh = TryInstance<ResourceHelper>();
  // The status overlay: the scene's sprite when it names one; bubbles and webs are see-through,
  // cartons hide the item.
  auto statusSprite = [rh](size_t i) -> std::string {
    static const char* const kOwn[] = {"status_bubble", "status_bubble_dice", "status_cobweb",
                                       "status_carton_1", "status_carton_2", "status_carton_3"};
    // The scene's list uses the same order as kOwn: 0 and 1 bubbles, 2 cobweb, 3 to 5 cartons. A
    // short list or an empty entry falls back to the own name, and an index of 6 would give
    // status_6.
    if (rh && i < rh->itemStaus.size() && !rh->itemStaus[i].empty()) return rh->itemStaus[i];
    return i < 6 ? kOwn[i] : "status_" + std::to_string(i);
  };
  auto overlayAlpha = [this](float a) {
    if (EffectItemController)
      ItemVisuals::SetColor(EffectItemController->GetEffect(ITEM_EFFECT::goImgEffect), {1, 1, 1, a});
  };
  switch (itemData->ITEM_STATUS) {
    case ITEM_STATUS::NONE:
      SetUpItemStatusNone();
      break;
    case ITEM_STATUS::DOUBLE_BUBBLE: {
      SetIcon();
      auto* live = TryInstance<LiveopsController>();
      bool dice = itemData->ID == "300_1_1" && live && live->IsInEvent1001;
      if (EffectItemController) EffectItemController->SetImgEffect(statusSprite(dice ? 1 : 0));
      overlayAlpha(0.45f);
      ItemVisuals::SetMaterial(Icon.Get(), Material(false));
      // The bubble may have run out before this set-up. It then changes at once instead of
      // subscribing; the change itself waits for the end of the frame, so this set-up still
      // finishes with the old record.
      if (Now() - itemData->BubbleTimeStamp >= kBubbleLifetime) {
        if (auto* dc = TryInstance<DataController>()) dc->RemoveListBubbleID(itemData->ID);
        Change2OtherItem(kBurstItemID, false);
      } else {
        if (EffectItemController) EffectItemController->PlayAnimationItemBubble();
        SubscribeClock();
      }
      break;
    }
    case ITEM_STATUS::COBWEBBED:
      SetIcon();
      ItemVisuals::SetMaterial(Icon.Get(), Material(true));
      if (EffectItemController) EffectItemController->SetImgEffect(statusSprite(2));
      overlayAlpha(0.55f);
      break;
    case ITEM_STATUS::SEAL_CARTON:
    case ITEM_STATUS::SEAL_TO_NONE: {
      // One of the three cartons is drawn at random on each set-up, so the same item can look
      // different after a repaint. Both sealed states share these looks and differ only in what
      // UnLockSealCarton makes of them.
      std::uniform_int_distribution<int> pick(3, 5);
      if (EffectItemController) EffectItemController->SetImgEffect(statusSprite(pick(ToolHelper::Random())));
      overlayAlpha(1.0f);
      if (GameObject* icon = Icon.Get()) icon->SetActive(false);
      break;
    }
  }
  if (GameObject* icon = Icon.Get()) {
    // The size is taken after the status branch because it follows the sprite chosen there. The
    // scale goes back to one in case an animation left it changed.
    if (auto* v = ItemVisuals::Get(icon)) v->SetNativeSize();
    icon->localScale = Vec3::One();
  }
}

void BaseItemController::SetUpItemStatusNone() {
  // Type 9 starts its own timer the first time it is shown free. UnlockStart is then 1, so later
  // repaints leave the running stamp alone.
  if (itemDataBase->ItemType == 9 && itemData->UnlockStart == 0) {
    itemData->UnlockStart = 1;
    itemData->DropItemTimeStamp = Now();
  }
  SetIcon();
  ItemVisuals::SetMaterial(Icon.Get(), Material(false));
  isSource = itemDataBase->CanDropItem();
  // An item whose unlocking has begun needs the source part even if its row drops nothing. The
  // part is spawned once and only fed new data on later set-ups.
  if (isSource || itemData->UnlockStart > 0) {
    if (!ItemSourceController) {
      if (GameObject* go = SpawnUnder(PartTemplate(&ResourceHelper::pfItemSourceController, ItemSourceController::kTemplate), gameObject()))
        ItemSourceController = go->GetComponent<::ItemSourceController>();
    }
    if (auto* src = ItemSourceController.Get()) {
      src->SetUpData(itemData, itemDataBase, EffectItemController.Get());
      if (src->SetCurrentItemCandrop()) CheckCanDropItem();
    }
  }
  if (itemDataBase->SubType == 1) {
    // The sub-type charges are settled before the part is set up and before CheckCanDropItem reads
    // them.
    itemData->SetCurrentSubTypeItemCandrop(*itemDataBase);
    if (!SubTypeController) {
      if (GameObject* go = SpawnUnder(PartTemplate(&ResourceHelper::pfSubTypeController, SubTypeController::kTemplate), gameObject()))
        SubTypeController = go->GetComponent<::SubTypeController>();
    }
    if (auto* sub = SubTypeController.Get())
      sub->SetUpData(itemData, itemDataBase, EffectItemController.Get(), BoardController.Get());
    CheckCanDropItem();
  }
  // Here UnlockStart must be exactly 1, while the source part above takes anything over 0: a value
  // of 2 has the part but is no reason by itself to listen to the clock.
  if (itemDataBase->SubType == 1 || isSource || itemData->UnlockStart == 1) SubscribeClock();
  auto* rh = TryInstance<ResourceHelper>();
  SetActiveItemEff(ITEM_EFFECT::effItemType4, rh && rh->CanEffectItemHightLightBlue(itemData->ID));
  SetActiveItemEff(ITEM_EFFECT::goMax, itemDataBase->MergeID == "0");
}

void BaseItemController::SetIcon() {
  GameObject* icon = Icon.Get();
  // Full opacity is restored first, because an animated icon shown earlier leaves the plain image
  // at alpha 0.
  ItemVisuals::SetColor(icon, {1, 1, 1, 1});
  std::string iconId = itemDataBase->IconID.empty() ? itemDataBase->ID : itemDataBase->IconID;
  // For these ids the effect controller spawns an animated icon, and the plain image is emptied
  // and made see-through so that it does not show as well.
  if (iconId.find("virel") != std::string::npos) {
    if (EffectItemController) EffectItemController->SpawnAnimatedIcon(iconId);
    ItemVisuals::SetSprite(icon, "");
    ItemVisuals::SetColor(icon, {1, 1, 1, 0});
    return;
  }
  ItemVisuals::SetSprite(icon, "icon_" + iconId, true);
}

// ---------------------------------------------------------------- task marks

void BaseItemController::CheckTaskComplete() {
  // Task marks are worked out only for free items; bubbles, webs and cartons keep theirs as they
  // are.
  if (!itemData || itemData->ITEM_STATUS != ITEM_STATUS::NONE) return;
  auto* dc = TryInstance<DataController>();
  bTaskComplete = dc && dc->TaskConditionContainItem(itemData->ID);
  SetActiveItemEff(ITEM_EFFECT::goTask, bTaskComplete);
  // A main task takes precedence: the method returns here, so the daily tasks are looked up only
  // when no main task wants the item.
  if (bTaskComplete) {
    if (!bTaskCanDone) CheckTaskCanDone();
    return;
  }
  if (bTaskCanDone) {
    bTaskCanDone = false;
    SetActiveItemEff(ITEM_EFFECT::goTaskCanDone, false);
  }
  bDailyTaskComplete = DailyTasksManager::DailyTaskConditionContainItem(itemData->ID);
  SetActiveItemEff(ITEM_EFFECT::goDailyTask, bDailyTaskComplete);
  // The strip is asked only when the two daily flags differ: the item is wanted but not yet marked
  // as ready, or still marked though no longer wanted.
  if (!bTaskCanDone && bDailyTaskComplete != bDailyTaskCanDone) CheckDailyTaskCanDone();
}

void BaseItemController::CheckTaskCanDone() {
  if (!itemData || itemData->ITEM_STATUS != ITEM_STATUS::NONE) return;
  auto* strip = TryInstance<NewTaskUIController>();
  bTaskCanDone = strip && strip->TaskCanDoneConditionContainItem(itemData->ID);
  // Main and daily tasks share one ready mark, so both flags are combined; otherwise clearing one
  // would hide the mark the other still needs.
  if (EffectItemController) EffectItemController->SetActiveTaskCanDone(bTaskCanDone || bDailyTaskCanDone);
}

void BaseItemController::CheckDailyTaskCanDone() {
  if (!itemData || itemData->ITEM_STATUS != ITEM_STATUS::NONE) return;
  auto* strip = TryInstance<NewTaskUIController>();
  bDailyTaskCanDone = strip && strip->DailyTaskCanDoneConditionContainItem(itemData->ID);
  if (EffectItemController) EffectItemController->SetActiveTaskCanDone(bTaskCanDone || bDailyTaskCanDone);
}

bool BaseItemController::TaskRequired() { return EffectItemController && EffectItemController->TaskRequired(); }

bool BaseItemController::DailyGameTaskRequired() {
  return EffectItemController && EffectItemController->DailyGameTaskRequired();
}

// ---------------------------------------------------------------- status rules

bool BaseItemController::CanSwap() {
  if (!itemData) return false;
  auto s = itemData->ITEM_STATUS;
  // A bubble passes this test, so it can be swapped like a free item.
  return s != ITEM_STATUS::COBWEBBED && s != ITEM_STATUS::SEAL_CARTON && s != ITEM_STATUS::SEAL_TO_NONE;
}

bool BaseItemController::CanMove() const {
  if (!itemData) return false;
  auto s = itemData->ITEM_STATUS;
  // The same status rule as CanSwap, plus canTap, which DoMoveToCenter holds false while the item
  // is in flight.
  return s != ITEM_STATUS::COBWEBBED && s != ITEM_STATUS::SEAL_CARTON && s != ITEM_STATUS::SEAL_TO_NONE && canTap;
}

bool BaseItemController::CanMerge(const std::string& /*ID*/) { return false; }

int BaseItemController::CanDropIntoType8(const std::string& /*ID*/) { return -1; }

bool BaseItemController::IsMaxLevel() {
  // An item without a row counts as being at the top, as does one whose MergeID is empty or "0".
  return !itemDataBase || itemDataBase->MergeID.empty() || itemDataBase->MergeID == "0";
}

::Point BaseItemController::GetItemPoint() const { return itemData ? itemData->Point : ::Point(); }

void BaseItemController::SetPoint(const ::Point& p) {
  if (itemData) itemData->Point = p;
}

void BaseItemController::UnLockSealCarton() {
  if (!itemData) return;
  // A carton opens one step: SEAL_TO_NONE frees the item at once, SEAL_CARTON leaves it under a
  // cobweb. Other states return before the repaint and the spawn animation.
  if (itemData->ITEM_STATUS == ITEM_STATUS::SEAL_TO_NONE)
    itemData->ITEM_STATUS = ITEM_STATUS::NONE;
  else if (itemData->ITEM_STATUS == ITEM_STATUS::SEAL_CARTON)
    itemData->ITEM_STATUS = ITEM_STATUS::COBWEBBED;
  else
    return;
  ReSetUpData();
  DOSpawnAnimation();
}

// ---------------------------------------------------------------- markers and animations

void BaseItemController::SetActiveItemEff(ITEM_EFFECT effect, bool active) {
  if (EffectItemController) EffectItemController->SetActiveItemEff(effect, active);
}

void BaseItemController::SetEnableCanOpenChest(bool enable) {
  if (EffectItemController && itemData) EffectItemController->SetEnableCanOpenChest(enable, itemData->UnlockStart);
}

void BaseItemController::DOSpawnAnimation() {
  if (EffectItemController) EffectItemController->DOSpawnAnimation();
}


void BaseItemController::DOCanDropItemAnimation() {
  if (!itemDataBase) return;
  int type = itemDataBase->ItemType;
  // Types 6 and 7 go without this effect, but the idle animation below still plays for them.
  SetActiveItemEff(ITEM_EFFECT::effCanDrop, type != 6 && type != 7);
  if (EffectItemController) EffectItemController->PlayAnimationItemTouchIdle();
}

void BaseItemController::DoAddTimeAnimation(float percent) {
  if (!EffectItemController) return;
  // The callback runs after the clock animation, when the item may be gone. The Ref turns null
  // then, where a captured this would dangle.
  engine::Ref<BaseItemController> self(this);
  EffectItemController->ShowClock(percent, true, [self] {
    if (!self || !self->itemDataBase) return;
    if (self->isSource || self->itemDataBase->SubType == 1) self->CheckCanDropItem();
  });
}

void BaseItemController::OnDeselectItem() {
  if (EffectItemController) EffectItemController->SetActiveSelecting(false);
}

void BaseItemController::DoResetLocalPosition() {
  // The item has to be back under its holder before the move starts, because DoMoveToCenter works
  // on the current parent and slides to its local origin. With no holder remembered, it centres
  // where it is.
  if (IHolder* home = parentToReturnTo.Get()) {
    gameObject()->SetParent(home->GetTransform());
    home->SetIItem(this);
  }
  DoMoveToCenter(false);
}

void BaseItemController::DoMoveToCenter(bool ShowEffect) {
  GameObject* go = gameObject();
  GameObject* cell = go->Parent();
  canTap = false;
  if (cell) {
    // The cell is drawn last during the flight so that the item passes over its neighbours. Its
    // old place among the siblings is noted first and put back on landing.
    siblingIndex = cell->SiblingIndex();
    cell->SetAsLastSibling();
  }
  SetActiveItemEff(ITEM_EFFECT::effCanMerge, false);
  // Each move takes a new serial. If another move starts before this one lands, the older callback
  // sees a different number and neither reorders the cell nor allows taps.
  int serial = ++moveTweenSerial_;
  engine::Ref<BaseItemController> self(this);
  engine::Ref<GameObject> cellRef(cell);
  // Real time: an item in flight lands even while a tutorial step holds the game still.
  engine::Tweens::MoveLocal(go, {0, 0, 0}, 0.5f).SetTarget(this).SetUnscaled().OnComplete([self, cellRef, serial, ShowEffect] {
    if (!self || serial != self->moveTweenSerial_) return;
    if (GameObject* c = cellRef.Get()) c->SetSiblingIndex(self->siblingIndex);
    self->canTap = true;
    if (ShowEffect && self->EffectItemController) {
      self->SetActiveItemEff(ITEM_EFFECT::effSpawn, true);
      self->EffectItemController->SetDelayActiveItemEff(ITEM_EFFECT::effSpawn, false, 0.5f);
    }
  });
}

void BaseItemController::RemovePlaceHolder() {
  parentToReturnTo.Reset();
  placeHolderParent.Reset();
}

void BaseItemController::SetTranformParent(GameObject* parent) { gameObject()->SetParent(parent, true); }

// ---------------------------------------------------------------- taps

void BaseItemController::OnSelectItem(bool irgnoreDOKill) {
  if (EffectItemController) EffectItemController->DOSelectAnimation(irgnoreDOKill);
}

void BaseItemController::OnReSelectItem() {
  if (!BoardController || !itemData) return;
  BoardController->CurrentSelectedItem = static_cast<IItem*>(this);
  if (EffectItemController) EffectItemController->SetActiveSelecting(true);
  BoardController->OnShowInfo(itemData);
}

void BaseItemController::DropItemWhenClick() {
  engine::Log::Info("DropItemWhenClick: producer drops arrive with the producer part");
}

std::string BaseItemController::GetInitItemID(const std::string& /*ItemIDRoots*/) { return ""; }

void BaseItemController::CheckSubTypeDrop() {
  if (!itemDataBase || itemDataBase->SubType == 0 || !SubTypeController) return;
  // Only a drop that took place resets the animation and stops a merge hint that names this item.
  if (SubTypeController->DropItem()) {
    if (EffectItemController) EffectItemController->PlayAnimationDefault();
    if (IsHinted() && BoardController) BoardController->KillCanMergeAnimation();
  }
}

// Look and exhaustion of a dropper.
void BaseItemController::CheckCanDropItem() {
  if (!itemData || !itemDataBase) return;
  if (BoardController) BoardController->OnReShowInfo(itemData);
  int charges = itemData->CurrentItemCandrop;
  if (charges > 0 || itemData->CurrentSubTypeItemCandrop > 0)
    if (EffectItemController) EffectItemController->HideClock();
  if (charges <= 0) {
    SetActiveItemEff(ITEM_EFFECT::goTapMe, false);
    SetActiveItemEff(ITEM_EFFECT::effCanDrop, false);
    // Sub-type charges keep the item alive: with 0 main charges and 2 sub-type charges it shows
    // the sub effect and returns before the used-up steps below.
    if (itemData->CurrentSubTypeItemCandrop > 0) {
      SetActiveItemEff(ITEM_EFFECT::effCanDropSub, true);
      if (EffectItemController) EffectItemController->PlayAnimationItemMergeOn();
      return;
    }
    SetActiveItemEff(ITEM_EFFECT::effCanDropSub, false);
    const std::string& last = itemDataBase->DropItemLastID;
    // Only a count of exactly 0 together with a DropItemLastID means used up. A negative count, or
    // a row without a last ID, just puts the item in its resting look.
    if (last.empty() || charges != 0) {
      if (EffectItemController) EffectItemController->PlayAnimationDefault();
      return;
    }
    // This last ID means that nothing takes the item's place: it is removed and the info panel is
    // cleared.
    if (last == "999_999_999") {
      // A local Ref keeps the board within reach after the removal without reading this item's
      // members again.
      engine::Ref<::BoardController> board = BoardController;
      RemoveFromBoard();
      if (board) {
        board->OnShowInfo(nullptr);
        board->CheckSubTypeDrop();
      }
      return;
    }
    // The change is only queued here, so the item is selected with its old record for now.
    // DoChange2OtherItem shows the new one if the item is still selected at the end of the frame.
    Change2OtherItem(last, false);
    OnReSelectItem();
    return;
  }
  int type = itemDataBase->ItemType;
  SetActiveItemEff(ITEM_EFFECT::effChestCanDrop, type != 2 && type != 4);
  DOCanDropItemAnimation();
  auto* dc = TryInstance<DataController>();
  // The tap prompt is for beginners: it shows at levels below 6 and not at all without game data.
  SetActiveItemEff(ITEM_EFFECT::goTapMe, dc && dc->Level() < 6);
}

// ---------------------------------------------------------------- change and removal

bool BaseItemController::IsHinted() const {
  if (!BoardController) return false;
  const IItem* self = this;
  return BoardController->icCanMerge1 == self || BoardController->icCanMerge2 == self;
}

void BaseItemController::Change2OtherItem(const std::string& itemID1, bool saveData) {
  // The flag stays up until the routine has finished, so a second request in the meantime is
  // dropped and the item is not replaced twice.
  if (isChange2OtherItem) return;
  // A refusal outside play comes before the flag is set, so a later call can still go through.
  if (BoardController && !BoardController->IsInGamePlay()) return;
  isChange2OtherItem = true;
  if (GameObject* marker = ItemTy8EffectController ? ItemTy8EffectController->gameObject() : nullptr)
    GetWorld().Destroy(marker);
  ItemTy8EffectController.Reset();
  if (EffectItemController) EffectItemController->PlayAnimationDefault();
  if (IsHinted()) BoardController->KillCanMergeAnimation();
  if (EffectItemController) EffectItemController->HideAllEffect();
  StartRoutine(DoChange2OtherItem(itemID1, saveData));
}

// The ID is taken by value because the routine outlives its caller, and the caller's string may
// belong to the row that SetUpData replaces below.
engine::Routine BaseItemController::DoChange2OtherItem(std::string itemID1, bool saveData) {
  // Waiting for the end of the frame lets the caller, which may be in the middle of a set-up or a
  // tick, finish with the old record.
  co_await engine::EndOfFrame();
  IngameItemDataPtr old = itemData;
  auto fresh = std::make_shared<IngameItemData>(itemID1, old ? old->Point : ::Point());
  fresh->ITEM_STATUS = ITEM_STATUS::NONE;
  if (BoardController) {
    // The old record leaves the board before the new one, which carries the same point, is added.
    BoardController->RemoveIngameItemData(old);
    BoardController->AddIngameItemData(fresh);
  }
  // The item leaves the clock before the set-up, which subscribes it again only if the new item
  // needs it.
  UnsubscribeClock();
  // The hint is checked again, as one naming this item may have started during the wait.
  if (IsHinted()) {
    BoardController->KillCanMergeAnimation();
    BoardController->CheckPassiveTutorialTime = 1;
  }
  SetUpData(fresh);
  if (itemDataBase && itemDataBase->ItemType != 3) DOSpawnAnimation();
  if (BoardController && BoardController->CurrentSelectedItem == static_cast<IItem*>(this)) {
    if (EffectItemController) EffectItemController->SetActiveSelecting(true);
    BoardController->OnShowInfo(itemData);
  }
  if (saveData)
    if (auto* dc = TryInstance<DataController>()) dc->SaveData(false);
  // Sent after the record, the look and any save, so that listeners find the new item in place.
  // The flag falls last, so a change asked for during the set-up or by a listener is ignored.
  SendBoardMessage(PimMessageType::OnItemOnBoardChange);
  isChange2OtherItem = false;
}

void BaseItemController::ReturnParts() {
  // The two drop parts go back through Despawn, while the type 8 marker is destroyed for good. The
  // references are cleared so that a later set-up spawns parts afresh.
  if (GameObject* go = SubTypeController ? SubTypeController->gameObject() : nullptr) Despawn(go);
  SubTypeController.Reset();
  if (GameObject* go = ItemSourceController ? ItemSourceController->gameObject() : nullptr) Despawn(go);
  ItemSourceController.Reset();
  if (GameObject* go = ItemTy8EffectController ? ItemTy8EffectController->gameObject() : nullptr)
    GetWorld().Destroy(go);
  ItemTy8EffectController.Reset();
  // Tweens are stopped under both targets: the move in DoMoveToCenter is registered to this
  // component, others may be registered to the object. One left running would go on moving a
  // reused item.
  engine::Tweens::Kill(this);
  engine::Tweens::Kill(gameObject());
}

void BaseItemController::OnRemove() {
  // The clock goes first, so that no tick can reach an item that is half removed. This method
  // detaches the item and its parts but does not despawn the item's own object.
  UnsubscribeClock();
  if (BoardController) {
    BoardController->RemoveIngameItemData(itemData);
    BoardController->RemoveItemController(this);
    if (IsHinted()) {
      BoardController->KillCanMergeAnimation();
      BoardController->CheckPassiveTutorialTime = 1;
    }
  }
  if (itemData)
    if (auto* dc = TryInstance<DataController>()) dc->CheckCurrentUnlockChest(itemData->InstanceID);
  // The cell is emptied only if it still holds this item; another may have been placed there
  // already, and clearing it blindly would lose that one.
  if (BoardController && itemData)
    if (IHolder* cell = BoardController->GetItemHolder(itemData->Point))
      if (cell->GetIItem() == static_cast<IItem*>(this)) cell->SetIItem(nullptr);
  ReturnParts();
  // Removal can cut a change short. If the flag stayed up, a reused object would refuse to change.
  isChange2OtherItem = false;
}

void BaseItemController::RemoveFromBoard() {
  OnRemove();
  SendBoardMessage(PimMessageType::OnItemOnBoardChange);
}

void BaseItemController::OnEndEventCollect() {
  if (itemDataBase && itemDataBase->ItemTypeID >= 2001 && itemDataBase->ItemTypeID <= 2004) RemoveFromBoard();
}

void BaseItemController::OnEndEventRanking() {
  if (itemDataBase && itemDataBase->ItemTypeID == 5001) RemoveFromBoard();
}

// ---------------------------------------------------------------- clock

void BaseItemController::SubscribeClock() {
  // Set-up asks for the clock on each repaint; the flag keeps the item from being entered twice.
  if (subscribed_) return;
  GlobalTimer::Instance()->SubcribeITimer(this);
  subscribed_ = true;
}

void BaseItemController::UnsubscribeClock() {
  if (!subscribed_) return;
  subscribed_ = false;
  GlobalTimer::Instance()->UnSubcribeITimer(this);
}

// True as soon as destruction has begun, not only once the object is gone.
bool BaseItemController::IsNull() { return IsDestroying() || !gameObject() || gameObject()->IsDestroying(); }

void BaseItemController::OnTick() {
  if (!itemData || !itemDataBase) return;
  if (itemData->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE) {
    // A bubble does not burst while its ad is being watched or while a change is already on its
    // way.
    if (isChange2OtherItem || WatchingAdsBubble) return;
    if (Now() - itemData->BubbleTimeStamp < kBubbleLifetime) return;
    // The ID is copied because the record is about to be replaced and is still needed for the
    // comparisons below.
    std::string id = itemData->ID;
    if (auto* dc = TryInstance<DataController>()) dc->RemoveListBubbleID(id);
    Change2OtherItem(kBurstItemID, false);
    PlaySfx("sfx_bubble_break");
    if (id == "209_4_1") ItemController::canAddBubble209_4_1 = true;
    if (id == "300_1_1") ItemController::canAddBubbleLuckyGift = true;
    return;
  }
  bool changed = false;
  // The |= form lets both parts tick even when the first has already reported a change; || would
  // skip the second.
  if (auto* src = ItemSourceController.Get(); src && isSource) changed |= src->OnTick();
  if (auto* sub = SubTypeController.Get(); sub && itemDataBase->SubType == 1) changed |= sub->OnTick();
  if (changed) CheckCanDropItem();
}

void BaseItemController::OnAddTime(int sec) {
  if (!itemData || !itemDataBase) return;
  bool applied = false;
  if (itemDataBase->SubType == 1) {
    // Moving the start stamp back makes more time seem to have passed: at time 10100 a stamp of
    // 10000 is 100 seconds old, and after a skip of 3600 it is 3700.
    itemData->SubTypeDropTimeStamp -= sec;
    applied = true;
  }
  if (isSource) {
    // Sources and unlocking items share this stamp, so the else below keeps the skip from being
    // taken off twice.
    itemData->DropItemTimeStamp -= sec;
    applied = true;
  } else if ((itemDataBase->ItemType == 6 || itemDataBase->ItemType == 9) && itemData->UnlockStart == 1) {
    itemData->DropItemTimeStamp -= sec;
    applied = true;
  }
  if (applied && EffectItemController) {
    SetActiveItemEff(ITEM_EFFECT::effUseTimeSkip, true);
    EffectItemController->SetDelayActiveItemEff(ITEM_EFFECT::effUseTimeSkip, false, 0.5f);
  }
  // Ticking at once lets the gained time take effect without waiting for the timer.
  OnTick();
}
