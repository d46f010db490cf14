/*
 * Reads the main and daily task tables and checks each condition and reward key against the rows
 * held by the item table validator. That validator must be registered with its rows loaded first,
 * since this code loads no item table of its own. A missing list is logged with the task's id and
 * the walk goes on, so one run reports problems across both tables. Main tasks carry their lists
 * directly, while daily rows hold them inside a nested task object.
 */
#include "devtools/CheckValidTask.h"

#include "devtools/CheckValidItemdatabase.h"
#include "engine/Log.h"
#include "engine/Resources.h"

using nlohmann::json;

engine::Ref<CheckValidTask> CheckValidTask::_instance;

namespace {

json Rows(const std::string& text, const char* name) {
  // Parsing does not throw; broken text fails the array test like any other wrong shape. The empty
  // array returned then makes the caller's loop run zero times.
  json rows = json::parse(text, nullptr, false);
  if (!rows.is_array()) {
    engine::Log::Error(std::string("CheckValidTask: ") + name + " is not a list of rows");
    return json::array();
  }
  return rows;
}

// The entries of `key`, or null when the task has none (missing or not a list).
const json* ListOf(const json& task, const char* key) {
  if (!task.is_object()) return nullptr;
  auto it = task.find(key);
  // The pointer refers into the task itself, so it is valid only while that JSON lives. An empty
  // list is not null and passes without an error.
  return it != task.end() && it->is_array() ? &*it : nullptr;
}

std::string TaskId(const json& task) {
  if (!task.is_object() || !task.contains("TaskID")) return {};
  const json& v = task["TaskID"];
  // An id that is not a string is shown as its JSON text, so the number 12 appears as 12.
  return v.is_string() ? v.get<std::string>() : v.dump();
}

std::string KeyOf(const json& entry) {
  // An entry without a key gives an empty string, which is then looked up like any other id.
  if (!entry.is_object() || !entry.contains("Key")) return {};
  const json& v = entry["Key"];
  return v.is_string() ? v.get<std::string>() : v.dump();
}

// Reward keys that are currencies, not item ids.
bool IsCurrency(const std::string& key) { return key == "Coin" || key == "Gem" || key == "Energy"; }

void CheckKeys(const json& list, const std::string& note, bool rewards) {
  const CheckValidItemdatabase* items = CheckValidItemdatabase::_instance.Get();
  for (const auto& e : list) {
    const std::string key = KeyOf(e);
    // Currencies are excused only in rewards; a condition naming "Coin" is looked up as an item.
    if (rewards && IsCurrency(key)) continue;
    // Without an item validator nothing can be confirmed, so each key that gets here is logged as
    // an error.
    if (items)
      items->CheckValidDataBase(key, note);
    else
      engine::Log::Error(note + "Invalid ItemID " + key + " (no item table to check against)");
  }
}

}  // namespace

void CheckValidTask::Awake() { _instance = this; }

void CheckValidTask::OnDestroy() {
  if (_instance.Get() == this) _instance = nullptr;
}

void CheckValidTask::CheckData() {
  auto tasks = engine::Resources::LoadText("task_data");
  auto daily = engine::Resources::LoadText("DailyTask");
  if (!tasks) engine::Log::Error("CheckValidTask: task_data could not be read");
  if (!daily) engine::Log::Error("CheckValidTask: DailyTask could not be read");
  // An unreadable table was logged just above. Replacing it with "[]", a valid empty list, avoids
  // a second error and still lets the other table be checked.
  CheckData(tasks.value_or("[]"), daily.value_or("[]"));
}

void CheckValidTask::CheckData(const std::string& taskText, const std::string& dailyText) {
  // Rows are stored first and checked from the member list afterwards.
  for (auto& row : Rows(taskText, "task_data")) ListGameTasks.push_back(std::move(row));
  for (const auto& task : ListGameTasks) {
    if (const json* cond = ListOf(task, "CompleteCondition"))
      CheckKeys(*cond, "CheckValidTask CompleteCondition ItemID", false);
    else
      engine::Log::Error("Error CompleteCondition NULL " + TaskId(task));
    if (const json* rewards = ListOf(task, "Rewards"))
      CheckKeys(*rewards, "CheckValidTask Reward ItemID", true);
    else
      engine::Log::Error("Error Reward NULL " + TaskId(task));
  }
  engine::Log::Info("Pass CheckValidTask ");

  ListDailyGameTask = Rows(dailyText, "DailyTask");
  for (const auto& daily : ListDailyGameTask) {
    // Stands for a daily row without a GameTask. It is JSON null, not an object, so both list
    // lookups fail and both errors are logged with an empty id.
    static const json none;
    const json& task = daily.is_object() && daily.contains("GameTask") ? daily["GameTask"] : none;
    if (const json* cond = ListOf(task, "CompleteCondition"))
      CheckKeys(*cond, "CheckValidTask DailyTask CompleteCondition ItemID", false);
    else
      engine::Log::Error("Error DailyTask CompleteCondition NULL " + TaskId(task));
    if (const json* rewards = ListOf(task, "Rewards"))
      CheckKeys(*rewards, "CheckValidTask DailyTask Reward ItemID", true);
    else
      engine::Log::Error("Error DailyTask Reward NULL " + TaskId(task));
  }
  engine::Log::Info("Pass CheckValidTask DailyTask");
}
