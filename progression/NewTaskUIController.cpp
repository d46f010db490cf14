/*
 * Builds a scrollable row of order cards and keeps it sorted by score. SetUpData subscribes to the
 * message bus and creates the cards; each board change then reaches Handle, which has the cards
 * rescored, reordered and the scroll corrected. All of this shares taskItemControllers, whose
 * references can go dead, so readers go through Cards. Callers look an order up by ID before
 * creating its card, which keeps one card per order. Scrolling goes through ClampScroll, apart
 * from the rewind when the level's last required order is done.
 */
#include "progression/NewTaskUIController.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "board/GamePlayController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "liveops/EventTaskButtons.h"
#include "progression/DailyTasksManager.h"
#include "progression/DailytaskUIController.h"
#include "progression/NewTaskUIItemController.h"

namespace {
// Gives null until the save data is loaded, so one check lets callers use both the controller and
// its gameData.
DataController* Owner() {
  auto* dc = TryInstance<DataController>();
  return dc && dc->gameData ? dc : nullptr;
}
GamePlayController* OpenBoard() { return GamePlayController::instance.Get(); }
// A level-condition task (types 4 and 5) has a card only once its requirements are met.
bool BelongsOnStrip(DataController& dc, const GameTask& task) {
  return !IsLevelConditionTask(task) || dc.IsCompleteTask(task.TaskID);
}
}  // namespace

// The subscriptions go before the base class lets go of the singleton; the bus must not keep a
// pointer to a destroyed strip.
void NewTaskUIController::OnDestroy() {
  RemoveSubcriber();
  Singleton<NewTaskUIController>::OnDestroy();
}

void NewTaskUIController::Handle(const Message& message) {
  if (message.type == PimMessageType::OnItemOnBoardChange)
    CheckCanCompleteTask();
  else if (message.type == PimMessageType::OnBackToMergeScene)
    RemoveSubcriber();
}

void NewTaskUIController::RemoveSubcriber() {
  // The flag makes a second call harmless, as when the scene message has already unsubscribed the
  // strip before it is destroyed. SetUpData can subscribe again later.
  if (!subscribed_) return;
  subscribed_ = false;
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnItemOnBoardChange, this);
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnBackToMergeScene, this);
}

// Filters without cleaning the list: dead entries stay there until a re-sort or RemoveCard. The
// raw pointers are for immediate use and should not be stored.
std::vector<NewTaskUIItemController*> NewTaskUIController::Cards() const {
  std::vector<NewTaskUIItemController*> out;
  for (const auto& c : taskItemControllers)
    if (auto* card = c.Get(); card && !card->IsDestroying()) out.push_back(card);
  return out;
}

NewTaskUIItemController* NewTaskUIController::GetNewTaskUIItemController(const std::string& ID) {
  for (auto* card : Cards())
    if (card->TaskID() == ID) return card;
  return nullptr;
}

// The new card is neither filled nor listed yet; the caller does both. On a template without a
// card component, the created object is destroyed again and null is returned, so no blank object
// stays on the strip.
NewTaskUIItemController* NewTaskUIController::AddCard(const std::string& templateAddress) {
  engine::GameObject* parent = TaskContainer.Get() ? TaskContainer.Get() : gameObject();
  engine::GameObject* go = GetWorld().Instantiate(templateAddress, parent);
  auto* card = go ? go->GetComponent<NewTaskUIItemController>() : nullptr;
  if (!card) {
    engine::Log::Error("order card template \"" + templateAddress + "\" has no card");
    if (go) GetWorld().Destroy(go);
    return nullptr;
  }
  card->strip = this;
  return card;
}

void NewTaskUIController::SetUpData() {
  if (!subscribed_) {
    MessageManager::Instance()->AddSubcriber(PimMessageType::OnItemOnBoardChange, this);
    MessageManager::Instance()->AddSubcriber(PimMessageType::OnBackToMergeScene, this);
    subscribed_ = true;
  }
  auto* dc = Owner();
  if (dc) {
    // A second build within one visit keeps one card per order.
    for (const auto& task : dc->ListGameCurrentTasks) {
      // A BoardConfig of -1 fits every board. With board 2 on show, orders for -1 and 2 pass and
      // an order for board 1 is skipped.
      if (!task || (task->BoardConfig != -1 && task->BoardConfig != dc->CurrentBoard)) continue;
      if (GetNewTaskUIItemController(task->TaskID) || !BelongsOnStrip(*dc, *task)) continue;
      if (auto* card = AddCard(pfTaskItem)) {
        card->SetUpData(task);
        taskItemControllers.emplace_back(card);
      }
    }
    for (const auto& kv : dc->gameData->ListCurrentDailyTasks)
      if (!GetNewTaskUIItemController(kv.Key)) InitDailyTaskItem(kv);
  }
  CheckCanCompleteTask();
  CheckFinishAllTask();
  if (auto* b = EventCollectTask.Get()) b->UpdateData(true);
  if (auto* b = EventLBTask.Get()) b->UpdateData();
  if (auto* b = EventRushTask.Get()) b->UpdateData();
  if (auto* b = EventAchievementTask.Get()) b->UpdateData();
  if (auto* b = Event1001Task.Get()) b->UpdateData();
  // CheckFinishAllTask reaches the same board check only when a level row exists, so this call
  // covers the case without one.
  if (auto* board = OpenBoard()) board->CheckItemOnBoardCanDone();
}

// Does not look for an existing card, so callers must do that first. An entry with no task row, or
// one meant for another board, adds nothing.
void NewTaskUIController::InitDailyTaskItem(const KeyValue& kv) {
  auto* dc = Owner();
  auto row = DailyTasksManager::GetDailyGameTaskData(kv.Key);
  if (!dc || !row) return;
  if (row->GameTask.BoardConfig != -1 && row->GameTask.BoardConfig != dc->CurrentBoard) return;
  if (auto* card = AddCard(pfDailyTaskItem)) {
    card->SetUpData(kv);
    taskItemControllers.emplace_back(card);
  }
}

// Also drops references that are already dead. The card's object is not destroyed here.
void NewTaskUIController::RemoveCard(NewTaskUIItemController* card) {
  taskItemControllers.erase(std::remove_if(taskItemControllers.begin(), taskItemControllers.end(),
                                           [card](const auto& r) { return !r || r.Get() == card; }),
                            taskItemControllers.end());
}

void NewTaskUIController::FocusOn(engine::GameObject* target) {
  auto* rect = target ? target->GetComponent<engine::RectTransform>() : nullptr;
  // Without a target or its rectangle the scroll position stays as it is.
  if (!rect) return;
  // The target is scrolled just far enough to show it whole, never past either end.
  ClampScroll([rect](float view, float scale, float current) {
    // Edges are in scaled content units, found from the pivot. For example, x 600, width 200,
    // pivot 0.5 and scale 1 give edges 500 and 700. In a 540 wide view at offset 0, the right edge
    // sticks out, so the new offset is 700 - 540 = 160.
    const float left = (rect->anchoredPosition().x - rect->Size().x * rect->pivot.x) * scale;
    const float right = left + rect->Size().x * scale;
    if (left < current) return left;
    if (right > current + view) return right - view;
    return current;
  });
}

void NewTaskUIController::ClampScroll(const std::function<float(float, float, float)>& want) {
  auto* scroll = scrollRect.Get();
  auto* content = TaskContainer.Get() ? TaskContainer->GetComponent<engine::RectTransform>() : nullptr;
  if (!scroll || !content) return;
  engine::RectTransform* view = scroll->viewport.Get() ? scroll->viewport.Get() : scroll->gameObject()->GetComponent<engine::RectTransform>();
  const float width = view ? view->Size().x : 540.0f;
  const float scale = content->gameObject()->localScale.x;
  diff = content->Size().x * scale - width;
  // Scrolling right moves the content left, so the offset is the negated x: content at -160 is
  // scrolled by 160.
  const float current = -content->anchoredPosition().x;
  // A null function keeps the current offset and only clamps it. The inner max is needed because
  // std::clamp requires its upper bound not to be below the lower: a 400 wide strip in a 540 wide
  // view gives diff -140, and the offset becomes 0.
  pos = std::clamp(want ? want(width, scale, current) : current, 0.0f, std::max(diff, 0.0f));
  content->SetAnchoredPosition({-pos, content->anchoredPosition().y});
}

void NewTaskUIController::CheckCanCompleteTask() {
  auto cards = Cards();
  // With no cards, IsFocusTask stays set and applies to the next call that finds some.
  if (cards.empty()) return;
  for (auto* card : cards) card->CheckCanCompleteTask();
  // Scores must be refreshed by the loop above before sorting. The stable sort keeps cards of
  // equal score in their previous order, so they do not swap places at each board change.
  std::stable_sort(cards.begin(), cards.end(), [](auto* a, auto* b) { return a->Score > b->Score; });
  taskItemControllers.assign(cards.begin(), cards.end());
  // Moving each card to the end in list order leaves the siblings in that same order, so the
  // layout matches the list.
  for (auto* card : cards) card->gameObject()->SetAsLastSibling();
  if (IsFocusTask) {
    // The ready card sorts to the front; it is shown whole where the new order puts it.
    IsFocusTask = false;
    // FocusOn reads card positions, which would still be those of the old order without this
    // layout pass.
    engine::RunLayout(GetWorld());
    FocusOn(cards.front()->gameObject());
  } else {
    // A served card leaves a gap at the end: the strip never scrolls past its last card.
    ClampScroll(nullptr);
  }
}

void NewTaskUIController::CheckFinishAllTask() {
  auto* dc = Owner();
  if (!dc) return;
  auto level = dc->GetPlayerLevelData(dc->Level());
  if (!level) return;
  // A level that requires no orders counts as all done.
  bool allDone = true;
  for (const auto& id : level->TaskRequire)
    if (!dc->IsDoneTask(id)) allDone = false;
  if (auto* b = BtnFinishAll.Get()) b->SetActive(allDone);
  ResetCurrentDailyTasks();
  // The strip rewinds only on the change from unfinished to finished, so repeated checks do not
  // undo the player's scrolling. The stored flag is updated afterwards because this test needs its
  // old value.
  if (allDone && !isFinishAllTask)
    if (auto* content = TaskContainer.Get() ? TaskContainer->GetComponent<engine::RectTransform>() : nullptr)
      content->SetAnchoredPosition({0, 0});
  isFinishAllTask = allDone;
}

void NewTaskUIController::ResetCurrentDailyTasks() {
  if (auto* dc = Owner()) {
    // A copy: adding a card must not disturb the walk.
    std::vector<KeyValue> entries = dc->gameData->ListCurrentDailyTasks;
    for (const auto& kv : entries)
      if (!GetNewTaskUIItemController(kv.Key)) InitDailyTaskItem(kv);
  }
  if (auto* board = OpenBoard()) board->CheckItemOnBoardCanDone();
}

// Adds cards only for orders that have none yet, so it can be called repeatedly. The closing check
// sorts the newcomers in.
void NewTaskUIController::UpdateGameTask() {
  if (auto* dc = Owner())
    for (const auto& task : dc->ListGameCurrentTasks) {
      if (!task || GetNewTaskUIItemController(task->TaskID) || !BelongsOnStrip(*dc, *task)) continue;
      if (auto* card = AddCard(pfTaskItem)) {
        card->SetUpData(task);
        taskItemControllers.emplace_back(card);
      }
    }
  CheckCanCompleteTask();
}

void NewTaskUIController::OnEndEventRush() {
  for (auto* card : Cards()) card->OnEndEventRush();
  if (auto* b = EventRushTask.Get()) b->UpdateData();
}

void NewTaskUIController::FocusEventCollect() {
  if (auto* b = EventCollectTask.Get()) FocusOn(b->gameObject());
}
void NewTaskUIController::FocusEventAchievement() {
  if (auto* b = EventAchievementTask.Get()) FocusOn(b->gameObject());
}
void NewTaskUIController::FocusEventRush() {
  // Once all required orders are done, the strip is not moved to the rush button.
  if (isFinishAllTask) return;
  if (auto* b = EventRushTask.Get()) FocusOn(b->gameObject());
}

// An order counts only if it can be completed right now. One that asks for the item but still
// lacks something else does not make the result true.
bool NewTaskUIController::TaskCanDoneConditionContainItem(const std::string& itemId) const {
  auto* dc = Owner();
  if (!dc) return false;
  for (auto* card : Cards()) {
    if (card->IsDailyTask || !card->gameTask || !dc->CheckTaskCanDone(*card->gameTask)) continue;
    for (const auto& c : card->gameTask->CompleteCondition)
      if (c.Key == itemId) return true;
  }
  return false;
}

// The same test restricted to daily cards; the two methods split the strip between them by
// IsDailyTask.
bool NewTaskUIController::DailyTaskCanDoneConditionContainItem(const std::string& itemId) const {
  auto* dc = Owner();
  if (!dc) return false;
  for (auto* card : Cards()) {
    if (!card->IsDailyTask || !card->gameTask || !dc->CheckTaskCanDone(*card->gameTask)) continue;
    for (const auto& c : card->gameTask->CompleteCondition)
      if (c.Key == itemId) return true;
  }
  return false;
}
