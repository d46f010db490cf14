// The configuration tables: when each is read, the look-ups and the item-table scaling.
#include <charconv>

#include "engine/Log.h"
#include "foundation/ConfigParse.h"
#include "foundation/DataController.h"
#include "foundation/FoundationHooks.h"

using config_parse::LoadTable;
using engine::Log;

namespace {

// Returns the first row that satisfies pred, so among duplicates the earlier one wins; null rows
// are passed over. The caller gets a shared pointer of its own, which keeps the row alive even if
// the table is later cleared or reloaded, and null when nothing matches.
template <class T, class Pred>
std::shared_ptr<const T> First(const ConfigTable<T>& table, Pred pred) {
  for (const auto& row : table)
    if (row && pred(*row)) return row;
  return nullptr;
}

// The highest level a "Level_Data" row may describe.
constexpr int kMaxPlayerLevel = 1000000;

// The whole string must be one decimal int: from_chars stops at the first character it cannot use,
// so the end check turns down "12a", and a value beyond int fails through the error code. "-5"
// passes; a leading space or plus sign does not.
bool ParseInt(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

}  // namespace

// Must run before the first item look-up, since LoadItemTable takes its factors from
// MultiplierConfig and GetItemDataBase does not read the table again afterwards. The daily-task
// hook comes last, once these loads have run.
void DataController::PrepareGameData() {
  LoadTable("task_data", config_parse::TableText("task_data"), ListGameTasks);
  LoadTable("Double_Bubble_Config", config_parse::TableText("Double_Bubble_Config"), DoubleBubbleConfig);
  LoadTable("Milestones_Data", config_parse::TableText("Milestones_Data"), MilestonesDatas);
  LoadTable("DiscoveryList", config_parse::TableText("DiscoveryList"), DiscoveryList);
  LoadTable("DiscoveryRewards", config_parse::TableText("DiscoveryRewards"), DiscoveryRewards);
  LoadTable("free_gift_config", config_parse::TableText("free_gift_config"), FreeGiftConfig);
  LoadTable("tip_spawn_config", config_parse::TableText("tip_spawn_config"), ListTipSpawnConfig);
  LoadTable("multiplier_config", config_parse::TableText("multiplier_config"), MultiplierConfig);
  FoundationHooks::Get().PrepareDailyTasks();
}

bool DataController::LoadItemTable() {
  // Rows are first read as plain values because the shared rows are const: all scaling has to
  // happen before they are wrapped.
  std::vector<ItemDataBase> rows;
  LoadTable("Item_Data", config_parse::TableText("Item_Data"), rows);
  const float cost = MultiplierConfig.Item_Cost;
  const float recharge = MultiplierConfig.StackRecharge_Type2;
  // Scaled only when both factors differ from 1.
  if (cost != 1.0f && recharge != 1.0f) {
    for (auto& row : rows) {
      // The cast drops the fraction: a factor of 1.5 turns a Cost of 5 into 7.
      row.Cost = static_cast<int>(cost * static_cast<float>(row.Cost));
      if (row.ItemType == 2) row.StackRecharge = static_cast<int>(recharge * static_cast<float>(row.StackRecharge));
    }
  }
  ItemDataBases.clear();
  ItemDataBases.reserve(rows.size());
  for (auto& row : rows) ItemDataBases.push_back(std::make_shared<const ItemDataBase>(std::move(row)));
  return true;
}

std::shared_ptr<const ItemDataBase> DataController::GetItemDataBase(const std::string& id) {
  if (!itemTableRead_) itemTableRead_ = LoadItemTable();
  return First(ItemDataBases, [&](const ItemDataBase& r) { return r.ID == id; });
}

std::shared_ptr<const PlayerLevelData> DataController::GetPlayerLevelData(int level) {
  // A flag, not an empty list, marks the table as read, so a table left with no usable rows is not
  // loaded and reported again.
  if (!levelTableRead_) {
    LoadTable("Level_Data", config_parse::TableText("Level_Data"), PlayerLevelDatas);
    // The table may come from remote configuration: a level outside 1..kMaxPlayerLevel is a
    // broken row (the next level, L + 1, must stay a number).
    std::erase_if(PlayerLevelDatas, [](const std::shared_ptr<const PlayerLevelData>& r) {
      // The null test comes first so that Level is read only from a real row; null rows are
      // dropped as well.
      if (r && r->Level >= 1 && r->Level <= kMaxPlayerLevel) return false;
      Log::Error("Level_Data: row of level " + (r ? std::to_string(r->Level) : std::string("?")) +
                 " skipped: levels run from 1 to " + std::to_string(kMaxPlayerLevel));
      return true;
    });
    levelTableRead_ = true;
  }
  return First(PlayerLevelDatas, [&](const PlayerLevelData& r) { return r.Level == level; });
}

std::shared_ptr<const GameTask> DataController::GetGameTaskData(const std::string& taskId) const {
  return First(ListGameTasks, [&](const GameTask& r) { return r.TaskID == taskId; });
}

// Searches only the tasks now in play, so a task known to GetGameTaskData still gives null here
// until ReSetListGameCurrentTasks or ReCheckGameTask has added it.
std::shared_ptr<const GameTask> DataController::GetCurrentTaskData(const std::string& taskId) const {
  return First(ListGameCurrentTasks, [&](const GameTask& r) { return r.TaskID == taskId; });
}

std::shared_ptr<const MilestonesData> DataController::GetCurrentMilestonesData() const {
  if (!gameData) return nullptr;
  int day = gameData->Day;
  return First(MilestonesDatas, [&](const MilestonesData& r) { return r.ID == day; });
}

std::shared_ptr<const DiscoveryReward> DataController::GetDiscoveryReward(int level) const {
  return First(DiscoveryRewards, [&](const DiscoveryReward& r) { return r.Level == level; });
}

std::shared_ptr<const KeyValueMaxLevel> DataController::GetInfoMaxLevel(int itemTypeId) {
  if (!infoMaxLevelRead_) {
    LoadTable("Info_Max_Level", config_parse::TableText("Info_Max_Level"), ListInfoMaxLevel);
    infoMaxLevelRead_ = true;
  }
  // Keys are text and compared exactly, so 7 finds "7" but not "07".
  std::string key = std::to_string(itemTypeId);
  return First(ListInfoMaxLevel, [&](const KeyValueMaxLevel& r) { return r.Key == key; });
}

std::shared_ptr<const ItemType8Config> DataController::GetType8Config(const std::string& itemId) {
  // An empty table is read again on every look-up.
  if (ItemType8Configs.empty())
    LoadTable("Item_Type_8_Data", config_parse::TableText("Item_Type_8_Data"), ItemType8Configs);
  return First(ItemType8Configs, [&](const ItemType8Config& r) { return r.ItemID == itemId; });
}

// A reverse look-up: the value is matched and the key collected. With pairs (3, 7) and (4, 7),
// asking for 7 gives 3 and 4, while asking for 3 gives an empty list.
std::vector<int> DataController::GetListLinkedItemTypeID(int itemTypeId) const {
  std::vector<int> out;
  for (const auto& kv : DoubleBubbleConfig.LinkedItemTypeID) {
    int key = 0, value = 0;
    if (!ParseInt(kv.Key, key) || !ParseInt(kv.Value, value)) {
      Log::Warning("Double_Bubble_Config: linked item type entry (" + kv.Key + ", " + kv.Value + ") is not a number");
      continue;
    }
    if (value == itemTypeId) out.push_back(key);
  }
  return out;
}

void DataController::CheckCanDropBubble() {
  // The answer is stored, so it has to be worked out again after Level or the config changes;
  // without a loaded save it is false.
  CanDropBubble = gameData && gameData->Level >= DoubleBubbleConfig.UnlockLevelID;
}
