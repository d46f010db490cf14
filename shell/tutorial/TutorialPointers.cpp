/*
 * Tutorial steps that point at something in the running game and pass the player's tap on to the
 * real control. A typical step looks up its target at start, moves its markers there and takes the
 * tutorial screen; its click handlers then call the real item, panel or button, finish the step on
 * the same object and give the screen back. Targets can vanish between start and tap, so they are
 * checked again when used. The components near the end are simpler: they send one message or steer
 * the camera or the character.
 */
#include "shell/tutorial/TutorialPointers.h"

#include "board/GamePlayController.h"
#include "board/InfoDetailController.h"
#include "board/InventoryHolder.h"
#include "board/InventoryItemController.h"
#include "board/InventoryPanelController.h"
#include "board/ItemInQueueController.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "liveops/EventTaskButtons.h"
#include "liveops/LiveopsController.h"
#include "progression/CameraFurnitureFocus.h"
#include "progression/CharacterAI.h"
#include "progression/NewTaskUIController.h"
#include "progression/NewTaskUIItemController.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/DisplayItem.h"
#include "shell/TopBarController.h"
#include "shell/UIController.h"
#include "shell/tutorial/TutorialLift.h"
#include "shell/tutorial/TutorialStates.h"

namespace {
// A null `at` hides the markers instead of leaving them at an old place; otherwise they are shown
// and moved onto it. Callers can therefore pass a failed lookup straight in.
void MarkAll(const std::vector<engine::Ref<engine::GameObject>>& parts, engine::GameObject* at) {
  for (auto& p : parts)
    if (engine::GameObject* go = p.Get()) {
      go->SetActive(at != nullptr);
      if (at) go->SetWorldPosition(at->WorldPosition());
    }
}

InfoDetailController* InfoPanel() {
  auto* ui = TryInstance<UIController>();
  // The panel registered with the UI controller comes first; the scene search is the fallback when
  // there is no controller or its reference is empty.
  if (ui && ui->InfoDetailController) return ui->InfoDetailController.Get();
  return engine::World::Current().FindObjectOfType<InfoDetailController>(true);
}

// The tutorial root: two levels above a step object.
engine::GameObject* RootAbove(engine::GameObject* step) {
  engine::GameObject* machine = step ? step->Parent() : nullptr;
  return machine ? machine->Parent() : nullptr;
}

void DestroyTutorial(engine::GameObject* step) {
  // This relies on the nesting root, machine, step. A step with fewer than two levels above it
  // destroys nothing, so changing the hierarchy means changing RootAbove too.
  if (engine::GameObject* root = RootAbove(step)) root->GetWorld().Destroy(root);
}

ItemInQueueController* QueueWidget() {
  GamePlayController* board = GamePlayController::instance.Get();
  engine::GameObject* go = board ? board->goInQueue.Get() : nullptr;
  return go ? go->GetComponent<ItemInQueueController>() : nullptr;
}

// An item flying in from a producer or the queue is marked only where it lands.
engine::Routine WaitForLanding(IItemRef item) {
  // Landed means within 0.01 of the parent's origin. The wait gives up after 3 seconds of unscaled
  // time, so an item that never settles cannot block the step, and a paused game does not stretch
  // it. The reference is read anew every frame because the item may be gone by then; that ends the
  // wait as well.
  for (double waited = 0; waited < 3; waited += engine::Time::unscaledDeltaTime()) {
    IItem* i = item.Get();
    engine::GameObject* go = i ? i->GetTransform() : nullptr;
    if (!go || go->localPosition.Length() < 0.01f) co_return;
    co_await engine::NextFrame();
  }
}

// The cell an item sits in (its landing spot while it flies), else the item itself.
engine::GameObject* MarkSpot(IItem* item) {
  if (!item) return nullptr;
  GamePlayController* board = GamePlayController::instance.Get();
  IngameItemDataPtr rec = item->GetIngameItemData();
  // The cell comes from the point in the item's record, not from where the item is drawn, so it is
  // right even in mid-flight. Without a board, a record or a cell at that point, the item's own
  // object is used.
  if (IHolder* cell = board && rec ? board->GetItemHolder(rec->Point) : nullptr) return cell->GetTransform();
  return item->GetTransform();
}

int PlayerLevel() {
  auto* dc = TryInstance<DataController>();
  // Level 0 stands for no data, so a test for a given level such as 2 simply fails.
  return dc ? dc->Level() : 0;
}
}  // namespace

// ---------------------------------------------------------------- tap here

void TapHereTutorial::Start() { StartRoutine(Run()); }

engine::Routine TapHereTutorial::Run() {
  if (auto* canvas = gameObject()->GetComponent<engine::Canvas>()) canvas->worldCamera = engine::Camera::main();
  GamePlayController* board = GamePlayController::instance.Get();
  // The item is chosen before the waits and kept by reference. Without a board or a match it stays
  // null, and WaitForLanding then returns at once.
  it = board ? board->GetItemControllerByItemID(TargetId(), ITEM_STATUS::NONE) : nullptr;
  // Real time: the marker sits on a step that pauses the game.
  co_await engine::WaitForSecondsRealtime(0.5);
  co_await WaitForLanding(it);
  TakeTutorialScreen();
  IItem* item = it.Get();
  // The spot is computed after the landing wait. With no item MarkSpot gives null, which hides the
  // markers; OnMissing then decides what becomes of the step, and in the base class it does
  // nothing.
  MarkAll(tfResetPosition, MarkSpot(item));
  if (!item) OnMissing();
}

void TapHereTutorial::OnClickOnItem() {
  if (IItem* item = it.Get()) {
    item->OnSelectItem(true);
    // The second selection acts on an item that is already selected, which is how one tap both
    // selects and uses it. The reference is read again because the first call may have removed the
    // item.
    if (IItem* again = it.Get()) again->OnSelectItem(true);
  }
}

void TapHereTutorial::ResetIgnoreLoopTutorial() { GiveTutorialScreenBack(); }

std::string EventTapHereTutorial::TargetId() const {
  // This one id is swapped for the item the running event collects. Without a liveops controller,
  // or while its CollectItem is empty, the id is searched for as written.
  if (ItemID == "2001_4_1")
    if (auto* lo = TryInstance<LiveopsController>(); lo && !lo->CollectItem.empty()) return lo->CollectItem;
  return ItemID;
}

// With nothing to tap the player could not get past this step, so it finishes by itself.
void EventTapHereTutorial::OnMissing() { FinishTutorialStep(gameObject()); }

// ---------------------------------------------------------------- double bubble

bool BreakDoubleBubbleTutorial::AnyRunning() {
  // Asked from outside a tutorial, this may run when there is no world to search, and the answer
  // is then false.
  if (!engine::World::HasCurrent()) return false;
  for (auto* t : engine::World::Current().FindObjectsOfType<BreakDoubleBubbleTutorial>(true))
    if (!t->IsDestroying() && !t->gameObject()->IsDestroying()) {
      // Destroying the root ends the tutorial even if the step below is not yet marked as
      // destroying, so the root is checked separately. A step without a root two levels up still
      // counts as running.
      engine::GameObject* root = RootAbove(t->gameObject());
      if (!root || !root->IsDestroying()) return true;
    }
  return false;
}

void BreakDoubleBubbleTutorial::Start() { StartRoutine(Run()); }

engine::Routine BreakDoubleBubbleTutorial::Run() {
  if (auto* canvas = gameObject()->GetComponent<engine::Canvas>()) canvas->worldCamera = engine::Camera::main();
  GamePlayController* board = GamePlayController::instance.Get();
  it = board ? board->GetItemControllerByItemID(ItemID, ITEM_STATUS::DOUBLE_BUBBLE) : nullptr;
  co_await engine::WaitForSecondsRealtime(0.5);
  co_await WaitForLanding(it);
  IItem* item = it.Get();
  // No bubble means no tutorial: the whole root goes, not just this step. This comes before the
  // screen is taken, so there is nothing to give back.
  if (!item) {
    DestroyTutorial(gameObject());
    co_return;
  }
  TakeTutorialScreen();
  MarkAll(tfResetPosition, MarkSpot(item));
}

void BreakDoubleBubbleTutorial::OnSelectBubleClick() {
  if (IItem* item = it.Get()) item->OnSelectItem(true);
}

void BreakDoubleBubbleTutorial::OnBtnUnlockBubleClick() {
  // The unlock runs through the info panel's own button handler and is left out when the bubble is
  // already gone. AfterUnlock follows either way, so the tutorial cannot get stuck here.
  if (InfoDetailController* panel = InfoPanel(); panel && it) panel->OnBtnUnlockClick();
  AfterUnlock();
}

void BreakDoubleBubbleTutorial::AfterUnlock() {
  FinishTutorialStep(gameObject());
  GiveTutorialScreenBack();
  // The tutorial is recorded as done here and not when the bubble is missing in Run, so a tutorial
  // dropped for lack of a bubble is not marked by this class.
  if (auto* dc = TryInstance<DataController>()) dc->AddDoneTutorial("tutorialDoubBubble");
}

// ---------------------------------------------------------------- event buttons

void EventButtonMarker::Start() { MarkAll(tfResetPosition, Button()); }

namespace {
// The member pointer picks which button of the strip to read, so the three markers share the same
// null checks. A missing strip or button gives null, and EventButtonMarker::Start then hides the
// markers.
template <class T>
engine::GameObject* StripButton(engine::Ref<T> NewTaskUIController::*field) {
  auto* strip = TryInstance<NewTaskUIController>();
  T* btn = strip ? (strip->*field).Get() : nullptr;
  return btn ? btn->gameObject() : nullptr;
}
}  // namespace

engine::GameObject* EventCollectTutorial::Button() const { return StripButton(&NewTaskUIController::EventCollectTask); }
engine::GameObject* EventLeaderboardTutorial::Button() const { return StripButton(&NewTaskUIController::EventLBTask); }
engine::GameObject* EventRushTutorial::Button() const { return StripButton(&NewTaskUIController::EventRushTask); }

void EventCollectTutorial::OnClick() {
  if (auto* lo = TryInstance<LiveopsController>()) lo->OnClickEventCollectBtn();
}
void EventLeaderboardTutorial::OnClick() {
  if (auto* lo = TryInstance<LiveopsController>()) lo->OnClickEventLBBtn();
}
void EventRushTutorial::OnClick() {
  if (auto* lo = TryInstance<LiveopsController>()) lo->OnClickEventRushBtn();
}

// ---------------------------------------------------------------- inventory pick-up

void GetItemFromInventoryTutorial::Start() {
  // Several steps can use this class for its click handlers; the flagged one alone does the set-up
  // below.
  if (!isGetItemFromInventoryTutorial) return;
  auto* dc = TryInstance<DataController>();
  // With an empty inventory there is nothing to take out, so the tutorial is destroyed before it
  // takes the screen.
  if (!dc || !dc->gameData || dc->gameData->IIDInInventory.empty()) {
    DestroyTutorial(gameObject());
    return;
  }
  TakeTutorialScreen();
  GamePlayController* board = GamePlayController::instance.Get();
  // Unlike MarkAll, this moves the objects without switching them on or off; with no button they
  // stay where they were placed.
  if (engine::GameObject* button = board ? board->BtnInventory.Get() : nullptr)
    for (auto& t : tranforms)
      if (engine::GameObject* go = t.Get()) go->SetWorldPosition(button->WorldPosition());
}

void GetItemFromInventoryTutorial::OnBtnInventoryClick() {
  if (auto* holder = GetWorld().FindObjectOfType<InventoryHolder>(true)) {
    engine::PointerEventData e;
    // The holder gets a default pointer event, so the inventory opens by the same path as a real
    // click.
    holder->OnPointerClick(e);
  }
  FinishTutorialStep(gameObject());
  if (isGetItemFromInventoryTutorial) FirebaseServiceController::LogUserGuideByStep("12_takeitem_level2");
}

void GetItemFromInventoryTutorial::OnItemClick() {
  auto* holder = GetWorld().FindObjectOfType<InventoryHolder>(true);
  InventoryPanelController* panel = holder ? holder->ipc.Get() : nullptr;
  // Empty entries are skipped and the loop stops after the first live cell, so one tap takes out
  // one item. Leaving right after the click also means the list is not walked further if the click
  // changed it.
  if (panel)
    for (auto& c : panel->inventoryItemControllers)
      if (InventoryItemController* cell = c.Get()) {
        cell->OnItemClick();
        break;
      }
  FinishTutorialStep(gameObject());
  GiveTutorialScreenBack();
}

void GetItemFromInventoryTutorial::OnBtnUnlockChestClick() {
  if (InfoDetailController* panel = InfoPanel()) panel->OnBtnBtnOpenChestClick();
  FinishTutorialStep(gameObject());
}

// ---------------------------------------------------------------- queue widget

void QueueItemTutorial::Start() {
  count = 0;
  // The widget is looked up through the board on each use, so a missing board, object or component
  // all end up here.
  if (!QueueWidget()) {
    // Nothing to tap: the step ends and the screen is not kept.
    FinishTutorialStep(gameObject());
    GiveTutorialScreenBack();
    return;
  }
  TakeTutorialScreen();
}

void QueueItemTutorial::OnClickQueueItem() {
  ++count;
  if (ItemInQueueController* widget = QueueWidget()) {
    // The id is read before the widget is clicked, since the click may change what the queue
    // shows. An empty queue gives an empty id, which matches neither funnel step.
    const std::string id = widget->iid ? widget->iid->ID : "";
    if (PlayerLevel() == 2) {
      if (id == "4_1_1") APIController::TrackingFunnel(21, "lv2_itemqueue1");
      if (id == "1_1_2") APIController::TrackingFunnel(22, "lv2_itemqueue2");
    }
    widget->OnClick();
  }
  // The first tap leaves the step open, the second finishes it, and a third does not ask again.
  // The screen is given back after every tap, including the first.
  if (count == 2) FinishTutorialStep(gameObject());
  GiveTutorialScreenBack();
}

void QueueItemTutorial::OnClickQueueItem2() {
  // The one-tap variant: it finishes at once and neither reads nor changes the count.
  if (ItemInQueueController* widget = QueueWidget()) widget->OnClick();
  FinishTutorialStep(gameObject());
  GiveTutorialScreenBack();
}

// ---------------------------------------------------------------- order information

void ShowOrderInfoController::Start() { TakeTutorialScreen(); }

void ShowOrderInfoController::OnShowOrderClick() {
  auto* strip = TryInstance<NewTaskUIController>();
  NewTaskUIItemController* card = nullptr;
  if (strip)
    for (auto& c : strip->taskItemControllers)
      if ((card = c.Get())) break;
  DisplayItem* cell = card && !card->TaskRequireItems.empty() ? card->TaskRequireItems.front().Get() : nullptr;
  // The button may sit anywhere below the requirement cell. Invoking its click event runs the
  // listeners a real press would run.
  if (engine::Button* b = cell ? cell->gameObject()->GetComponentInChildren<engine::Button>(true) : nullptr)
    b->onClick.Invoke();
  GiveTutorialScreenBack();
  FirebaseServiceController::LogUserGuideByStep("13_taporder_level2");
}

// ---------------------------------------------------------------- bus focus

void SendMessageTutorialFocus::Start() { StartRoutine(Run()); }

engine::Routine SendMessageTutorialFocus::Run() {
  // Game time: while the game is paused this wait stands still, so the focus message goes out only
  // after time runs again.
  co_await engine::WaitForSeconds(delay);
  MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::OnTutorialFocus, static_cast<int>(location), check));
}

void FocusFurnitureTutorial::Start() {
  // The same message DecorationSkinTutorial sends, with -1 in the place where that class passes a
  // skin number.
  MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::OnChangeFurnitureSkin, funitureId, -1, false, false));
}

namespace {
CharacterAI* RestaurantCharacter() { return engine::World::Current().FindObjectOfType<CharacterAI>(); }
}  // namespace

void CharacterVirtualCameraAssign::Start() {
  auto* cam = gameObject()->GetComponent<engine::VirtualCamera>();
  CharacterAI* character = RestaurantCharacter();
  // Both are needed: without a character the camera is not switched on here, so it does not take
  // over with nothing to follow.
  if (!cam || !character) return;
  cam->follow = character->gameObject();
  // A rig kept off until it has the character to follow takes the camera now.
  cam->SetEnabled(true);
}

void SetCharacterTargetTutorial::Start() {
  if (CharacterAI* character = RestaurantCharacter()) character->Focus(characterTarget);
}

void ShowRes2Tutorial::Start() {
  if (CharacterAI* character = RestaurantCharacter()) character->OnDisplayCharacterOnTaskPos();
}

void DecorationSkinTutorial::OnClickSkin() {
  // Nothing else happens on the tap: the step is not finished here, so the player can try several
  // skins in a row.
  MessageManager::Instance()->SendMessage(
      Message::Make(PimMessageType::OnChangeFurnitureSkin, furnitureId, skin, false, false));
}

// ---------------------------------------------------------------- hub camera

namespace {
CameraFurnitureFocus* HubCamera() { return engine::World::Current().FindObjectOfType<CameraFurnitureFocus>(); }
}  // namespace

void SetTargetCamera::Start() {
  if (CameraFurnitureFocus* cam = HubCamera()) cam->FocusPosition(targetPos);
}

void InstructionTaskTutorial::Start() {
  if (CameraFurnitureFocus* cam = HubCamera()) cam->FocusImmediately(targetPos);
}

void InstructionTaskTutorial::OnClickTaskBtn() {
  if (auto* bar = TryInstance<TopBarController>()) bar->OnClickLevelBtn();
  FirebaseServiceController::LogUserGuideByStep("2_click_renovate");
}

// ---------------------------------------------------------------- arrow

void ArrowController::Start() {
  // The arrow must be the first child; an object without children is left still.
  if (gameObject()->ChildCount() == 0) return;
  engine::GameObject* arrow = gameObject()->Child(0);
  // `targetY` is a local height, not an offset. With the defaults, an arrow starting at y 0 takes
  // 1 second down to -1 and 1 second back, so a full swing lasts 2 seconds; -1 loops means it does
  // not end.
  engine::Tweens::MoveLocalY(arrow, targetY, duration)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo)
      .SetUnscaled();
}
