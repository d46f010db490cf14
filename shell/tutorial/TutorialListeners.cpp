/*
 * Drives the tutorial steps that wait for something to happen on the board or in a popup. A step's
 * Start launches a routine that finds its cells, points the tutorial at them and, for merges,
 * spawns and inventory drops, subscribes to one message type. The matching Handle then
 * unsubscribes, clears up the hand and lifted objects where the step uses them, and moves the
 * tutorial on. Steps with nothing to point at mostly end at once, so the player is not left
 * waiting. The focus steps share one routine and differ only in which cells they offer and pick.
 */
#include "shell/tutorial/TutorialListeners.h"

#include <utility>

#include "board/GamePlayController.h"
#include "board/IItem.h"
#include "board/InventoryHolder.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "services/FirebaseServiceController.h"
#include "shell/RewardPanelController.h"
#include "shell/tutorial/TutorialStates.h"

namespace {
// Null at any link, whether cell, item or record, comes out as null, so callers need a single
// check.
IngameItemDataPtr RecordOf(IHolder* cell) {
  IItem* item = cell ? cell->GetIItem() : nullptr;
  return item ? item->GetIngameItemData() : nullptr;
}

std::vector<IHolder*> CellsHolding(const std::string& id) {
  GamePlayController* board = GamePlayController::instance.Get();
  return board ? board->GetItemHoldersContainItem(id) : std::vector<IHolder*>{};
}

RewardPanelController* PopupOnShow() {
  return engine::World::Current().FindObjectOfType<RewardPanelController>();
}

// No popup, a hidden one and one marked isClose all count as done. A step that found no popup
// therefore goes on without waiting.
bool PopupDone(const engine::Ref<RewardPanelController>& rpc) {
  RewardPanelController* p = rpc.Get();
  return !p || !p->gameObject()->ActiveInHierarchy() || p->isClose;
}

void PlaceOn(engine::GameObject* go, engine::Vec3 at) {
  if (!go) return;
  go->SetActive(true);
  go->SetWorldPosition(at);
}
}  // namespace

bool CellItemCanMerge(IHolder* cell) {
  auto rec = RecordOf(cell);
  return rec && rec->CanMerge();
}

bool CellItemCanMove(IHolder* cell) {
  auto rec = RecordOf(cell);
  return rec && rec->CanMove();
}

// ---------------------------------------------------------------- merge demonstration

void MergeEventListenerTutorial::Start() { StartRoutine(Run()); }

void MergeEventListenerTutorial::OnDestroy() { Subscribe(false); }

// The flag lets OnDestroy call this at any time: turning off what is already off does nothing, and
// turning on twice adds one subscription. The other two listeners below follow the same pattern.
void MergeEventListenerTutorial::Subscribe(bool on) {
  if (on == subscribed_) return;
  subscribed_ = on;
  if (on)
    MessageManager::Instance()->AddSubcriber(PimMessageType::OnItemMerged, this);
  else
    MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnItemMerged, this);
}

engine::Routine MergeEventListenerTutorial::Run() {
  co_await engine::WaitForSecondsRealtime(0);
  auto* dc = TryInstance<DataController>();
  auto row = dc ? dc->GetItemDataBase(itemId) : nullptr;
  // The id that the merge message must carry for Handle to accept it. An empty id or "0" is
  // treated as having no merge and ends the step.
  mergeId = row ? row->MergeID : "";
  activeHolders.clear();
  for (IHolder* cell : CellsHolding(itemId))
    if (CellItemCanMerge(cell)) activeHolders.emplace_back(cell);
  // The pair: a movable item first, a cobwebbed one (when there is one) second.
  for (size_t i = 0; i < activeHolders.size(); ++i)
    if (CellItemCanMove(activeHolders[i].Get())) {
      // Example: [fixed A, movable B, cobwebbed C] becomes [B, A, C] here, and the next loop makes
      // it [B, C, A], so the hand drags B onto C.
      std::swap(activeHolders[0], activeHolders[i]);
      break;
    }
  // The search starts at index 0, so the swap can also move the first cell. That is why the check
  // after it tests again that the first one can move.
  if (activeHolders.size() > 1)
    for (size_t i = 0; i < activeHolders.size(); ++i) {
      auto rec = RecordOf(activeHolders[i].Get());
      if (rec && rec->ITEM_STATUS == ITEM_STATUS::COBWEBBED) {
        std::swap(activeHolders[1], activeHolders[i]);
        break;
      }
    }
  // No pair that a drag can make (none, one cell, nothing movable): nothing to show.
  if (activeHolders.size() < 2 || mergeId.empty() || mergeId == "0" || !CellItemCanMove(activeHolders[0].Get())) {
    activeHolders.clear();
    Next();
    co_return;
  }
  Subscribe(true);
  // Runs backwards so that the last PointTutorialAt call is for index 0, the cell where the drag
  // starts.
  for (size_t i = activeHolders.size(); i-- > 0;)
    if (IHolder* cell = activeHolders[i].Get()) {
      lift_.Lift(cell->GetTransform());
      PointTutorialAt(gameObject(), cell->GetTransform());
    }
  // Neither pointer can be null: the first has passed CellItemCanMove, and the second was stored
  // as a live cell with no wait in between.
  IHolder* from = activeHolders[0].Get();
  IHolder* to = activeHolders[1].Get();
  gesture_ = StartRoutine(HandDragLoop(handTutorial, from->GetPosition(), to->GetPosition()));
}

void MergeEventListenerTutorial::Handle(const Message& message) {
  if (message.type != PimMessageType::OnItemMerged || !subscribed_) return;
  if (message.TryGet<std::string>(0).value_or("") != mergeId) return;
  if (mergeId == "1_1_2") FirebaseServiceController::LogUserGuideByStep("3_merge_1stItem");
  // Comes before the clean-up so that a second merge of the same kind cannot start AfterMerge
  // again.
  Subscribe(false);
  lift_.ReleaseAll();
  if (gesture_) StopRoutine(gesture_);
  gesture_ = 0;
  if (auto* hand = handTutorial.Get()) hand->SetActive(false);
  StartRoutine(AfterMerge());
}

engine::Routine MergeEventListenerTutorial::AfterMerge() {
  // A merge may open a reward popup. The step looks for it once here and goes on only when it is
  // closed, or at once if there is none.
  rpc = PopupOnShow();
  while (!PopupDone(rpc)) co_await engine::NextFrame();
  Next();
}

// ---------------------------------------------------------------- producer taps

void MergeSpawnEventListener::Start() { StartRoutine(Run()); }

void MergeSpawnEventListener::OnDestroy() { Subscribe(false); }

void MergeSpawnEventListener::Subscribe(bool on) {
  if (on == subscribed_) return;
  subscribed_ = on;
  if (on)
    MessageManager::Instance()->AddSubcriber(PimMessageType::OnItemSpawned, this);
  else
    MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnItemSpawned, this);
}

engine::Routine MergeSpawnEventListener::Run() {
  activeHolders.clear();
  for (IHolder* cell : CellsHolding(itemId)) activeHolders.emplace_back(cell);
  if (activeHolders.empty()) {
    Next();
    co_return;
  }
  // The subscription starts a frame before the target is chosen, but Handle ignores spawns until
  // counting_ is set at the end of this routine.
  Subscribe(true);
  co_await engine::NextFrame();
  activeHolder.Reset();
  // No break here, so with several mergeable cells the last one in the list becomes the target.
  for (auto& h : activeHolders)
    if (IHolder* cell = h.Get(); cell && CellItemCanMerge(cell)) activeHolder = cell;
  IHolder* cell = activeHolder.Get();
  if (!cell) {
    // Cells hold the producer but none can be tapped: nothing to point at.
    Subscribe(false);
    Next();
    co_return;
  }
  PlaceOn(focusFrame.Get(), cell->GetPosition());
  PlaceOn(iteractBtn.Get(), cell->GetPosition());
  PointTutorialAt(gameObject(), cell->GetTransform());
  currentCount = 0;
  counting_ = true;
}

void MergeSpawnEventListener::OnClickItem() {
  // The item is read from the cell at each tap, not kept from Start, so the tap reaches whatever
  // the cell holds now.
  IHolder* cell = activeHolder.Get();
  if (IItem* item = cell ? cell->GetIItem() : nullptr) item->OnSelectItem(true);
}

void MergeSpawnEventListener::Handle(const Message& message) {
  if (message.type != PimMessageType::OnItemSpawned || !subscribed_ || !counting_) return;
  if (message.TryGet<std::string>(0).value_or("") != spawnId) return;
  // With numberRequired 3, the first two matching spawns return here and the third ends the step.
  // Spawns with another id are dropped above and do not count.
  if (++currentCount != numberRequired) return;
  if (itemId == "1_2_4") FirebaseServiceController::LogUserGuideByStep("4_tap_fridge");
  Subscribe(false);
  // Turned off together with the subscription, so a spawn that still arrives changes nothing.
  counting_ = false;
  Next();
}

// ---------------------------------------------------------------- drop into the inventory

void DropInventoryTutorial::Start() { StartRoutine(Run()); }

void DropInventoryTutorial::OnDestroy() { Subscribe(false); }

void DropInventoryTutorial::Subscribe(bool on) {
  if (on == subscribed_) return;
  subscribed_ = on;
  if (on)
    MessageManager::Instance()->AddSubcriber(PimMessageType::OnTutorial20000000, this);
  else
    MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnTutorial20000000, this);
}

engine::Routine DropInventoryTutorial::Run() {
  co_await engine::WaitForSecondsRealtime(0);
  // The scene's own hint is held back from here on. It is given back on the exit without a button
  // and in Handle after the drop.
  TakeTutorialScreen();
  GamePlayController* board = GamePlayController::instance.Get();
  IItem* item = board ? board->GetItemControllerByItemID("1_1_2", ITEM_STATUS::NONE) : nullptr;
  IHolder* cell = item ? item->GetPlaceHolderParent() : nullptr;
  // May be null when the board has no such item; the lines below test cell before they lift, point
  // or drag.
  activeHolders = cell;
  engine::GameObject* button = board ? board->BtnInventory.Get() : nullptr;
  if (!button) {
    // No inventory button to drop on: the step cannot be done.
    GiveTutorialScreenBack();
    Next();
    co_return;
  }
  Subscribe(true);
  if (cell) lift_.Lift(cell->GetTransform());
  lift_.Lift(button);
  if (cell) PointTutorialAt(gameObject(), cell->GetTransform());
  PointTutorialAt(gameObject(), button);
  // Without a "1_1_2" the hand has nothing to show; a drop of any item still ends the step.
  if (cell) {
    engine::Vec3 to = button->WorldPosition();
    // The drag ends a little up and to the right of the button's position: a button at (2, 1)
    // gives an end point of (2.8, 1.8).
    to.x += 0.8f;
    to.y += 0.8f;
    gesture_ = StartRoutine(HandDragLoop(handTutorial, cell->GetPosition(), to));
  }
}

void DropInventoryTutorial::Handle(const Message& message) {
  if (message.type != PimMessageType::OnTutorial20000000 || !subscribed_) return;
  Subscribe(false);
  FirebaseServiceController::LogUserGuideByStep("8_storagebox_try");
  lift_.ReleaseAll();
  // The gesture runs only when an item was found, so the handle can still be 0 here.
  if (gesture_) StopRoutine(gesture_);
  gesture_ = 0;
  if (auto* hand = handTutorial.Get()) hand->SetActive(false);
  GiveTutorialScreenBack();
  // The holder accepts clicks again only after the drop has been made.
  if (auto* holder = GetWorld().FindObjectOfType<InventoryHolder>(true)) holder->CanClick = true;
  Next();
}

// ---------------------------------------------------------------- reward popup

void WaitPanelDiscoveryTutorial::Start() {
  rpc = PopupOnShow();
  // Checked before starting a routine, so a step without an open popup moves on within Start.
  if (PopupDone(rpc)) {
    Next();
    return;
  }
  StartRoutine(Wait());
}

engine::Routine WaitPanelDiscoveryTutorial::Wait() {
  while (!PopupDone(rpc)) co_await engine::NextFrame();
  Next();
}

// ---------------------------------------------------------------- focus frames

void ItemFocusBase::Start() { StartRoutine(Run()); }

// Fixes the order for both focus steps, while the subclasses supply Candidates and Pick. The first
// call to Candidates only tests for an empty list. The list is built again after the frame wait,
// because cells may change in that time and raw pointers from before should not be used.
engine::Routine ItemFocusBase::Run() {
  std::vector<IHolder*> cells = Candidates();
  if (cells.empty()) {
    FinishTutorialStep(gameObject());
    co_return;
  }
  co_await engine::NextFrame();
  IHolder* cell = Pick(Candidates());
  // Stored before the null check, so OnClickItem finds an empty reference and does nothing when
  // there is no target.
  activeHolder = cell;
  if (!cell) {
    // Candidates but no target (nothing mergeable, no bubble): the step ends.
    FinishTutorialStep(gameObject());
    co_return;
  }
  PlaceOn(focusFrame.Get(), cell->GetPosition());
  PlaceOn(iteractBtn.Get(), cell->GetPosition());
  PointTutorialAt(gameObject(), cell->GetTransform());
}

void ItemFocusBase::OnClickItem() {
  IHolder* cell = activeHolder.Get();
  if (IItem* item = cell ? cell->GetIItem() : nullptr) item->OnSelectItem(true);
}

std::vector<IHolder*> MergeItemFocusTutorial::Candidates() const { return CellsHolding(itemId); }

// The last mergeable cell wins, as in MergeSpawnEventListener.
IHolder* MergeItemFocusTutorial::Pick(const std::vector<IHolder*>& cells) const {
  IHolder* pick = nullptr;
  for (IHolder* c : cells)
    if (CellItemCanMerge(c)) pick = c;
  return pick;
}

// Offers each live cell of the board, whatever it holds, so the list is empty only without a board
// or live cells. The test for a bubble is left to Pick.
std::vector<IHolder*> BubbleItemFocusTutorial::Candidates() const {
  std::vector<IHolder*> out;
  if (GamePlayController* board = GamePlayController::instance.Get())
    for (auto& h : board->ItemHolders)
      if (IHolder* c = h.Get()) out.push_back(c);
  return out;
}

// Takes the first bubble in board order, unlike the merge version, which takes the last match.
IHolder* BubbleItemFocusTutorial::Pick(const std::vector<IHolder*>& cells) const {
  for (IHolder* c : cells) {
    auto rec = RecordOf(c);
    if (rec && rec->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE) return c;
  }
  return nullptr;
}
