// Task and level rules of the data owner: which tasks are open and done, whether a task can be
// completed from the items on the boards, and the level's progress.
#include <algorithm>
#include <charconv>
#include <map>
#include <random>

#include "engine/Log.h"
#include "engine/World.h"
#include "foundation/DataController.h"
#include "foundation/FoundationHooks.h"
#include "foundation/ToolHelper.h"

namespace {

// The whole text must be a number: "12" passes, while "", "12a", " 5" and "+5" fail. Check the
// result before using `out`, since "12a" still stores 12 and "" leaves it as it was.
bool ParseInt(const std::string& s, int& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

// A condition's count; a count that is not a number asks for nothing.
int CountOf(const KeyValue& kv) {
  int n = 0;
  return ParseInt(kv.Value, n) ? n : 0;
}

// Needed count per item id, entries naming the same id added up, in first-seen order.
std::vector<std::pair<std::string, int>> Needs(const std::vector<KeyValue>& conditions) {
  std::vector<std::pair<std::string, int>> out;
  for (const auto& kv : conditions) {
    // A linear search keeps the first-seen order: a=2, b=1, a=3 gives a=5, b=1.
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& p) { return p.first == kv.Key; });
    if (it == out.end())
      out.emplace_back(kv.Key, CountOf(kv));
    else
      it->second += CountOf(kv);
  }
  return out;
}

bool Contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// One test shared by CountItem and GetRandomIngameItemData, so an item that counts towards a task
// is also one that can be picked. Null entries and items with another status are passed over.
bool Counted(const IngameItemDataPtr& p, const std::string& itemId) {
  return p && p->ID == itemId && p->ITEM_STATUS == ITEM_STATUS::NONE;
}

}  // namespace

void DataController::AddGameDataCurrentTask(const std::string& taskId) { Data().CurrentTasks.push_back(taskId); }

bool DataController::IsDoneTask(const std::string& taskId) { return Contains(Data().DoneTasks, taskId); }

// Erases the first match and does nothing for an absent id. That is enough for ids added by
// IsCompleteTask, which adds one only when it is missing.
void DataController::RemoveCheckFADoneTasks(const std::string& taskId) {
  auto& list = Data().CheckFADoneTasks;
  auto it = std::find(list.begin(), list.end(), taskId);
  if (it != list.end()) list.erase(it);
}

// Not a pure query: it also keeps CheckFADoneTasks in step with the item check, adding the id when
// the items suffice and removing it when they don't. The returns before that check leave the list
// untouched.
bool DataController::IsCompleteTask(const std::string& taskId) {
  if (IsDoneTask(taskId)) return false;
  auto it = std::find_if(ListGameCurrentTasks.begin(), ListGameCurrentTasks.end(),
                         [&](const auto& t) { return t && t->TaskID == taskId; });
  if (it == ListGameCurrentTasks.end()) return false;
  const GameTask& task = **it;
  // Only these two types look at the unlock requirements. Key "1" names a task that must be done,
  // key "2" holds the lowest level allowed, and other keys are ignored.
  if (task.TaskType == 4 || task.TaskType == 5) {
    for (const auto& req : task.UnlockRequirements) {
      if (req.Key == "1" && !IsDoneTask(req.Value)) return false;
      if (req.Key == "2") {
        int level = 0;
        // An unreadable level blocks the task, whereas an unreadable item count in CountOf asks
        // for nothing.
        if (!ParseInt(req.Value, level)) {
          engine::Log::Warning("task " + taskId + ": level requirement '" + req.Value + "' is not a number");
          return false;
        }
        if (Level() < level) return false;
      }
    }
  }
  // A task without item conditions is complete here but not in CheckTaskCanDone, and its id is not
  // added to CheckFADoneTasks.
  if (task.CompleteCondition.empty()) return true;
  // Entries naming the same item id add up, as on the order cards.
  for (const auto& [itemId, need] : Needs(task.CompleteCondition)) {
    if (CountItem(itemId) < need) {
      RemoveCheckFADoneTasks(taskId);
      return false;
    }
  }
  if (!Contains(Data().CheckFADoneTasks, taskId)) Data().CheckFADoneTasks.push_back(taskId);
  return true;
}

// Looks at the items alone: no done list, no unlock requirements and no change to any list, unlike
// IsCompleteTask.
bool DataController::CheckTaskCanDone(const GameTask& task) {
  if (task.CompleteCondition.empty()) return false;
  for (const auto& [itemId, need] : Needs(task.CompleteCondition))
    if (CountItem(itemId) < need) return false;
  return true;
}

void DataController::OnFinishTask(const GameTask& task) {
  // Copied first, because `task` may refer to an object held by the list below, and erasing its
  // entry could destroy it.
  const std::string id = task.TaskID;
  ListGameCurrentTasks.erase(std::remove_if(ListGameCurrentTasks.begin(), ListGameCurrentTasks.end(),
                                            [&](const auto& t) { return t && t->TaskID == id; }),
                             ListGameCurrentTasks.end());
  auto& current = Data().CurrentTasks;
  current.erase(std::remove(current.begin(), current.end(), id), current.end());
  // Must come before ReCheckGameTask, so that IsDoneTask already answers true for this task during
  // the recheck.
  Data().DoneTasks.push_back(id);
  ReCheckGameTask();
  RemoveCheckFADoneTasks(id);
  FoundationHooks::Get().SetUpListItemTaskRequiredType();
}

bool DataController::TaskConditionContainItem(const std::string& itemId) {
  for (const auto& t : ListGameCurrentTasks) {
    if (!t) continue;
    for (const auto& kv : t->CompleteCondition)
      if (kv.Key == itemId) return true;
  }
  return false;
}

// Counts entries on both boards together; two on one and three on the other meet a need of 5.
int DataController::CountItem(const std::string& itemId) {
  const GameData& d = Data();
  int n = 0;
  for (const auto* board : {&d.IIDOnBoard, &d.IIDOnBoard1})
    for (const auto& p : *board)
      if (Counted(p, itemId)) ++n;
  return n;
}

IngameItemDataPtr DataController::GetRandomIngameItemData(const std::string& itemId) {
  const GameData& d = Data();
  IngameItemList found;
  for (const auto* board : {&d.IIDOnBoard, &d.IIDOnBoard1})
    for (const auto& p : *board)
      if (Counted(p, itemId)) found.push_back(p);
  if (found.empty()) return nullptr;
  // Both bounds are inclusive, so an empty list would wrap size() - 1 around; the return above
  // prevents that. With three matches on one board and one on the other, each has a chance of 1/4.
  std::uniform_int_distribution<size_t> pick(0, found.size() - 1);
  return found[pick(ToolHelper::Random())];
}

// Takes items of whatever status, unlike CountItem, and lists an object found on both boards once.
// The order follows the boards, not `ids`.
IngameItemList DataController::GetAllItemsByItemID(const std::vector<std::string>& ids) {
  const GameData& d = Data();
  IngameItemList out;
  for (const auto* board : {&d.IIDOnBoard, &d.IIDOnBoard1})
    for (const auto& p : *board)
      if (p && Contains(ids, p->ID) && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
  return out;
}

void DataController::RemoveIngameItemData(const IngameItemDataPtr& item) {
  GameData& d = Data();
  for (auto* board : {&d.IIDOnBoard, &d.IIDOnBoard1}) {
    // Matches the object itself, not its ID, so other items of the same kind stay. The search ends
    // at the first hit.
    auto it = std::find(board->begin(), board->end(), item);
    if (it != board->end()) {
      board->erase(it);
      return;
    }
  }
}

int DataController::GetCurrentUnlockItemLevel(int itemTypeId) {
  for (const auto& kv : Data().CurrentUnlockItemLevel) {
    int key = 0;
    // Keys are compared as numbers, so "07" matches 7. The first match decides, and an unreadable
    // value gives 0, just like a missing entry.
    if (ParseInt(kv.Key, key) && key == itemTypeId) {
      int v = 0;
      return ParseInt(kv.Value, v) ? v : 0;
    }
  }
  return 0;
}

bool DataController::CanLevelUp() {
  auto row = GetPlayerLevelData(Level());
  return row && EXP() >= row->Exp;
}

float DataController::GetTaskLevelProgress() {
  auto row = GetPlayerLevelData(Level());
  if (!row) return 0;
  // A level without tasks is complete.
  if (row->TaskRequire.empty()) return 1;
  int done = 0;
  for (const auto& id : row->TaskRequire)
    if (IsDoneTask(id)) ++done;
  // The casts avoid integer division: 2 of 4 tasks gives 0.5, not 0.
  return static_cast<float>(done) / static_cast<float>(row->TaskRequire.size());
}

bool DataController::CanPreLoadRanking() {
  auto row = GetPlayerLevelData(Level());
  if (!row) return false;
  int open = 0;
  for (const auto& id : row->TaskRequire)
    if (!IsDoneTask(id)) ++open;
  // True with at most two required tasks left: 3 done of 5 passes, 2 of 5 does not.
  return open < 3;
}

void DataController::AfterReCheckGameTask() {
  FoundationHooks::Get().CheckNewDailyUnlock();
  // The hook above runs regardless, but the delayed call needs a game object to run on.
  if (!gameObject()) return;
  Invoke(
      [] { FoundationHooks::Get().CheckItemOnBoardTask(); },
      0.1f, /*unscaled=*/true);
}
