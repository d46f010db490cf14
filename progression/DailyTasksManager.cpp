/*
 * Keeps the saved list of daily orders, in which an entry pairs a task id with the time the order
 * started. The order table is loaded first, because drawing, replacing and time-out checks look
 * rows up in it. A draw gives a kind without an order a row of step 1; from there a served order
 * is replaced one step higher and an expired one a step lower. Before rows are chosen, the needs
 * of the main tasks are counted afresh, so that daily orders do not compete for the same items and
 * can favour rewards that help. Changes to the list end by telling the board, when one is open.
 */
#include "progression/DailyTasksManager.h"

#include <algorithm>
#include <cstdio>

#include "board/BoardController.h"
#include "board/GamePlayController.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "foundation/ConfigParse.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "progression/DailyMissionsController.h"
#include "progression/NewTaskUIController.h"
#include "services/FirebaseServiceController.h"

namespace {

// Returns the controller only once its game data exists, so callers can use gameData after a
// single null check.
DataController* Owner() {
  auto* dc = TryInstance<DataController>();
  return dc && dc->gameData ? dc : nullptr;
}

// -999 marks an id without a row in the item table; callers that read reward or condition types
// skip it.
int ItemTypeIdOf(DataController& dc, const std::string& id) {
  auto row = dc.GetItemDataBase(id);
  return row ? row->ItemTypeID : -999;
}

// The whole text must be a number: "3" gives 3, while "3x", an empty text or a value too large for
// int gives the fallback.
int ToInt(const std::string& s, int fallback) {
  try {
    size_t used = 0;
    int v = std::stoi(s, &used);
    return used == s.size() ? v : fallback;
  } catch (...) {
    return fallback;
  }
}

double Now() { return GlobalTimer::Instance()->GetUnixTimeStampNow(false); }

// Writes the time with three decimals, so 1700000000.5 becomes "1700000000.500"; StampOf reads it
// back.
std::string StampText(double stamp) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", stamp);
  return buf;
}

// An unreadable stamp counts as 0, which makes the order look long expired, so the next time-out
// check replaces it.
double StampOf(const KeyValue& kv) {
  try {
    return kv.GetValueToDouble();
  } catch (...) {
    return 0;
  }
}

// A row whose condition names an item of a type the main tasks still need (unknown ids ignored).
bool WantsNeededType(DataController& dc, const DailyGameTask& row, std::vector<int>* remembered) {
  for (const auto& c : row.GameTask.CompleteCondition) {
    int type = ItemTypeIdOf(dc, c.Key);
    if (type == -999) continue;
    if (DailyTasksManager::IsMainTaskRequiredItemTypeID(type)) {
      // The search ends at the first needed type, so one row adds at most one type here, and a
      // type already remembered is not added twice.
      if (remembered && std::find(remembered->begin(), remembered->end(), type) == remembered->end())
        remembered->push_back(type);
      return true;
    }
  }
  return false;
}

GamePlayController* OpenBoard() { return GamePlayController::instance.Get(); }

// Difficulty steps of a kind.
constexpr int kFirstStep = 1;
constexpr int kLastStep = 12;

}  // namespace

DailyTasksManager* DailyTasksManager::Instance() { return instance.Get(); }

void DailyTasksManager::Awake() {
  // The first instance stays registered; a later one destroys itself and leaves the reference
  // alone.
  if (instance.Get() && instance.Get() != this) {
    GetWorld().Destroy(this);
    return;
  }
  instance = this;
}

void DailyTasksManager::OnDestroy() {
  // A duplicate being destroyed must not clear the reference to the registered instance.
  if (instance.Get() == this) instance.Reset();
}

void DailyTasksManager::PrepareGameData() {
  std::vector<DailyGameTask> rows;
  config_parse::LoadTable("DailyTask", FirebaseServiceController::GetDailygameTask(), rows);
  // A reload replaces the table. Rows handed out earlier stay alive through their shared pointers,
  // so a card can go on using its own.
  ListDailyGameTask.clear();
  for (auto& r : rows) {
    // The table may come from remote configuration: a step outside 1..12 or a time limit
    // below one second is a broken row, not an order.
    if (r.SetNo < kFirstStep || r.SetNo > kLastStep || r.TimeLimit < 1) {
      engine::Log::Error("DailyTask: row " + r.GameTask.TaskID + " skipped: SetNo " + std::to_string(r.SetNo) +
                         " (1 to 12), TimeLimit " + std::to_string(r.TimeLimit) + " (at least 1 s)");
      continue;
    }
    ListDailyGameTask.push_back(std::make_shared<const DailyGameTask>(std::move(r)));
  }
}

// With duplicate ids the first row in table order wins. Saved entries can name ids that have left
// the table, so callers must handle null.
std::shared_ptr<const DailyGameTask> DailyTasksManager::GetDailyGameTaskData(const std::string& TaskID) {
  for (const auto& row : ListDailyGameTask)
    if (row && row->GameTask.TaskID == TaskID) return row;
  return nullptr;
}

void DailyTasksManager::SetUpListItemTaskRequiredType() {
  // Cleared before the controller check, so without a controller nothing counts as required.
  ListItemTaskRequired.clear();
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  for (const auto& task : dc->ListGameCurrentTasks) {
    if (!task) continue;
    // Counts the conditions that name an item, not the amounts in them: two main tasks asking for
    // the same id give it the value "2".
    for (const auto& c : task->CompleteCondition) {
      auto it = std::find_if(ListItemTaskRequired.begin(), ListItemTaskRequired.end(),
                             [&](const KeyValue& kv) { return kv.Key == c.Key; });
      if (it != ListItemTaskRequired.end())
        it->Value = std::to_string(ToInt(it->Value, 0) + 1);
      else
        ListItemTaskRequired.emplace_back(c.Key, "1");
    }
  }
}

bool DailyTasksManager::IsMainTaskRequiredItemTypeID(int ItemTypeID) {
  auto* dc = Owner();
  if (!dc) return false;
  // An item is needed while fewer are owned than conditions name it. With a count of "2", owning
  // one still returns true and owning two does not.
  for (const auto& kv : ListItemTaskRequired)
    if (ItemTypeIdOf(*dc, kv.Key) == ItemTypeID && dc->CountItem(kv.Key) < ToInt(kv.Value, 0)) return true;
  return false;
}

bool DailyTasksManager::IsMainTaskRequiredItemID(const std::string& ItemID) {
  auto* dc = Owner();
  if (!dc) return false;
  // Ids are unique in this list, so the first match settles the answer.
  for (const auto& kv : ListItemTaskRequired)
    if (kv.Key == ItemID) return dc->CountItem(ItemID) < ToInt(kv.Value, 0);
  return false;
}

bool DailyTasksManager::DailyTaskConditionContainItem(const std::string& itemId) {
  auto* dc = Owner();
  if (!dc) return false;
  for (const auto& kv : dc->gameData->ListCurrentDailyTasks) {
    auto row = GetDailyGameTaskData(kv.Key);
    if (!row) continue;
    for (const auto& c : row->GameTask.CompleteCondition)
      if (c.Key == itemId) return true;
  }
  return false;
}

// Adds one order for each kind found in the eligible rows. The caller must leave out kinds that
// already have an order, because this does not look at the existing entries.
void DailyTasksManager::AddNewListCurrentDailyTasks(const Rows& eligible) {
  auto* dc = Owner();
  if (!dc) return;
  // Must run before the filters below, which read these counts.
  SetUpListItemTaskRequiredType();
  std::vector<int> kinds;
  for (const auto& row : eligible)
    if (std::find(kinds.begin(), kinds.end(), row->ItemType) == kinds.end()) kinds.push_back(row->ItemType);
  auto& list = dc->gameData->ListCurrentDailyTasks;
  for (int kind : kinds) {
    Rows candidates;
    for (const auto& row : eligible)
      if (row->ItemType == kind && row->SetNo == 1 && !WantsNeededType(*dc, *row, nullptr)) candidates.push_back(row);
    // A kind whose first-step rows all ask for items the main tasks need gets no order now; a
    // later unlock check can try it again.
    if (candidates.empty()) continue;
    std::shared_ptr<const DailyGameTask> chosen;
    // The first candidate with a reward the main tasks still need wins. Without one, the choice is
    // random.
    for (const auto& c : candidates) {
      for (const auto& r : c->GameTask.Rewards)
        if (IsMainTaskRequiredItemID(r.Key)) {
          chosen = c;
          break;
        }
      if (chosen) break;
    }
    if (!chosen) chosen = ToolHelper::GetRandomInList(candidates);
    list.emplace_back(chosen->GameTask.TaskID, StampText(Now()));
  }
  AfterDraw(true);
}

// Board and strip may both be absent, for example when the reset runs before a scene is up, so
// they are looked up at the time of the call.
void DailyTasksManager::AfterDraw(bool refreshStrip) {
  if (auto* board = OpenBoard()) board->CheckItemOnBoardTask();
  if (refreshStrip)
    if (auto* strip = TryInstance<NewTaskUIController>()) strip->ResetCurrentDailyTasks();
}

void DailyTasksManager::ResetDailyTask() {
  engine::Log::Info("DailyTasksManager.ResetDailyTask");
  auto* dc = Owner();
  if (!dc) return;
  // Emptied first because the draw appends. If no row is unlocked, the list stays empty.
  dc->gameData->ListCurrentDailyTasks = {};
  Rows eligible;
  for (const auto& row : ListDailyGameTask)
    if (row && row->LevelUnlock <= dc->Level()) eligible.push_back(row);
  AddNewListCurrentDailyTasks(eligible);
}

void DailyTasksManager::CheckNewDailyUnlock() {
  auto* dc = Owner();
  if (!dc) return;
  const auto& list = dc->gameData->ListCurrentDailyTasks;
  // Returns early with 6 orders below level 95, or with 12 at any level, and so spares the table
  // scan.
  if ((list.size() == 6 && dc->Level() < 95) || list.size() == 12) return;
  // Kinds that already have an order are excluded, so running orders keep their step and start
  // time.
  std::vector<int> present;
  for (const auto& kv : list)
    if (auto row = GetDailyGameTaskData(kv.Key)) present.push_back(row->ItemType);
  Rows eligible;
  for (const auto& row : ListDailyGameTask)
    if (row && row->LevelUnlock <= dc->Level() &&
        std::find(present.begin(), present.end(), row->ItemType) == present.end())
      eligible.push_back(row);
  // Without new kinds the board and strip are not refreshed.
  if (eligible.empty()) return;
  AddNewListCurrentDailyTasks(eligible);
}

void DailyTasksManager::CheckDailyTaskTimeOut() {
  engine::Log::Info("daily orders: time-out check");
  auto* dc = Owner();
  if (!dc) return;
  // A copy: a replacement may remove its entry from the list.
  std::vector<KeyValue> entries = dc->gameData->ListCurrentDailyTasks;
  const double now = Now();
  for (auto& kv : entries) {
    auto row = GetDailyGameTaskData(kv.Key);
    if (!row) continue;
    // An order with a limit of 3600 s stamped at 1000 expires at 4600. The replacement gets a
    // fresh stamp, so it starts with its full time.
    if (now - StampOf(kv) >= row->TimeLimit) ResetDailyTask1Type(kv, false);
  }
}

// Replaces one order by another of the same kind. The caller's kv is rewritten along with the
// saved entry, so it keeps matching the list; it stays as it was when the row is unknown or no
// candidate exists.
void DailyTasksManager::ResetDailyTask1Type(KeyValue& kv, bool IsDoneTask) {
  auto* dc = Owner();
  if (!dc) return;
  SetUpListItemTaskRequiredType();
  auto row = GetDailyGameTaskData(kv.Key);
  if (!row) return;
  // The entry is searched by the old kv, so this has to happen before kv is overwritten.
  auto& list = dc->gameData->ListCurrentDailyTasks;
  // The entry itself, unless a fresh set has dropped it since (then only the card's copy changes).
  auto entry = std::find(list.begin(), list.end(), kv);
  // Clamped before the step, so no row value can overflow it.
  const int step = std::clamp(row->SetNo, kFirstStep, kLastStep);
  // Serving step 4 leads to 5 and missing it leads to 3. Step 12 stays at 12 when served, and step
  // 1 stays at 1 when missed.
  const int target = std::clamp(IsDoneTask ? step + 1 : step - 1, kFirstStep, kLastStep);
  // Filled while filtering with the needed types that ruled rows out; rewards of those types are
  // preferred below.
  std::vector<int> needed;
  Rows candidates;
  for (const auto& r : ListDailyGameTask)
    if (r && r->ItemType == row->ItemType && r->SetNo == target && !WantsNeededType(*dc, *r, &needed))
      candidates.push_back(r);
  // With no row to offer, the order is dropped and its kind stays without one until a later draw.
  if (candidates.empty()) {
    if (entry != list.end()) list.erase(entry);
  } else {
    Rows preferred;
    for (const auto& c : candidates) {
      bool helps = false;
      for (const auto& rw : c->GameTask.Rewards) {
        int type = ItemTypeIdOf(*dc, rw.Key);
        if (type == -999) continue;
        if (std::find(needed.begin(), needed.end(), type) != needed.end() || IsMainTaskRequiredItemTypeID(type)) {
          helps = true;
          break;
        }
      }
      if (helps) preferred.push_back(c);
    }
    // Random among the rows whose rewards help the main tasks, or among all candidates when none
    // does.
    auto chosen = ToolHelper::GetRandomInList(preferred.empty() ? candidates : preferred);
    KeyValue next(chosen->GameTask.TaskID, StampText(Now()));
    // Overwriting in place keeps the order's position in the list.
    if (entry != list.end()) *entry = next;
    kv = next;
  }
  if (auto* board = OpenBoard()) board->CheckItemOnBoardTask();
}

void DailyTasksManager::DelayResetDailyTask1Type(KeyValue kv, bool IsDoneTask) {
  StartRoutine(DelayReset(std::move(kv), IsDoneTask));
}

// The parameters are taken by value because the routine outlives the call; a reference could
// dangle after the wait.
engine::Routine DailyTasksManager::DelayReset(KeyValue kv, bool IsDoneTask) {
  co_await engine::WaitForSeconds(30);
  ResetDailyTask1Type(kv, IsDoneTask);
  // Looked up after the wait, since the strip may have gone or been replaced in those 30 seconds.
  if (auto* strip = TryInstance<NewTaskUIController>()) {
    strip->CheckFinishAllTask();
    strip->ResetCurrentDailyTasks();
  }
}

void DailyTasksManager::ResetNewDayData() {
  engine::Log::Info("DailyTasksManager.ResetNewDayData");
  engine::Log::Info("daily orders: new day");
  // Without game data the counter and the orders are left alone, but the missions reset below
  // still runs.
  if (auto* dc = Owner()) dc->gameData->BuyEnergyByGem = 0;
  ResetDailyTask();
  DailyMissionsController::ReSetDailyMissions();
}
