#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "foundation/KeyValue.h"

// Rows of a configuration table, shared: a row stays valid for whoever holds it after the
// table is read again.
template <class T>
using ConfigTable = std::vector<std::shared_ptr<const T>>;

// One row of "task_data": a customer's order of a level.
struct GameTask {
  std::string TaskID;
  int TaskType = 0;
  std::vector<KeyValue> UnlockRequirements;  // "1": a task that must be done; "2": minimum level
  std::vector<KeyValue> CompleteCondition;   // item id -> count
  std::string FunitureID;                    // restaurant_furniture_skin
  std::vector<KeyValue> Rewards;             // "Coin", "Gem", "Energy" or an item id -> count
  int BoardConfig = 0;                       // -1 any board, else the board number
  PV_FIELDS(TaskID, TaskType, UnlockRequirements, CompleteCondition, FunitureID, Rewards, BoardConfig)
};

// One row of "DailyTask".
struct DailyGameTask {
  ::GameTask GameTask;
  int ItemType = 0;
  int LevelUnlock = 0;
  int SetNo = 0;
  int TimeLimit = 0;
  PV_FIELDS(GameTask, ItemType, LevelUnlock, SetNo, TimeLimit)
};

// One row of "First_Drops_Data": the scripted first drops of a producer root.
struct InitItemIDs {
  std::string ItemIDRoots;
  std::vector<std::string> DropIDs;
  PV_FIELDS(ItemIDRoots, DropIDs)
};

// One row of "Level_Data".
struct PlayerLevelData {
  int Level = 0;
  int Exp = 0;
  std::vector<KeyValue> Rewards;
  std::vector<std::string> TaskRequire;
  std::string FunitureID;
  std::string StoryID;
  std::string IconID;
  PV_FIELDS(Level, Exp, Rewards, TaskRequire, FunitureID, StoryID, IconID)
};

// One row of "Milestones_Data".
struct MilestonesData {
  int ID = 0;
  int Exp = 0;
  std::vector<KeyValue> Rewards;
  std::vector<int> LevelRequire;
  std::string IconID;
  PV_FIELDS(ID, Exp, Rewards, LevelRequire, IconID)
};

// One row of "DiscoveryRewards".
struct DiscoveryReward {
  int Level = 0;
  std::vector<KeyValue> Rewards;
  PV_FIELDS(Level, Rewards)
};

// One row of "tip_spawn_config": the items that produce a chain.
struct TipSpawnConfig {
  int Key = 0;
  std::vector<std::string> Value;
  PV_FIELDS(Key, Value)
};

// The record "Double_Bubble_Config".
struct DoubleBubbleConfig {
  int UnlockLevelID = 0;
  std::vector<std::string> NoneDropBubble;
  std::vector<int> BasePercent;  // by item type 1..4
  std::vector<int> PerLevel;
  std::vector<int> Max;
  int Change209_4_1_Percent = 0;
  int LuckyGiftPercent = 0;
  int MainTaskRequiredPercent = 0;
  int MainTaskRequiredItemTypeIDPercent = 0;
  std::vector<int> GemBonus;
  std::vector<int> GemBonusMax;
  int MaxDoubleBubble = 0;
  std::vector<KeyValue> LinkedItemTypeID;  // linked item type id -> item type id
  std::vector<int> ItemPackMilestone;
  PV_FIELDS(UnlockLevelID, NoneDropBubble, BasePercent, PerLevel, Max, Change209_4_1_Percent, LuckyGiftPercent,
            MainTaskRequiredPercent, MainTaskRequiredItemTypeIDPercent, GemBonus, GemBonusMax, MaxDoubleBubble,
            LinkedItemTypeID, ItemPackMilestone)
};

// The record "multiplier_config": balancing factors, 1 by default.
struct MultiplierConfig {
  float Item_Cost = 1;
  float StackRecharge_Type2 = 1;
  float Start_Energy_Cost = 1;
  float Event_1001_Task_Reward = 1;
  float Event_1001_DailyTask_Reward = 1;
  float Event_1001_Shop_Cost = 1;
  float Event_1001_EndTime = 1;
  PV_FIELDS(Item_Cost, StackRecharge_Type2, Start_Energy_Cost, Event_1001_Task_Reward, Event_1001_DailyTask_Reward,
            Event_1001_Shop_Cost, Event_1001_EndTime)
};
