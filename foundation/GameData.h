#pragma once
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "foundation/ConfigRecords.h"
#include "foundation/DecorationState.h"
#include "foundation/FreeGiftData.h"
#include "foundation/IngameItemData.h"
#include "foundation/KeyValue.h"
#include "foundation/LiveopsData.h"

// A currency row: 1000000 gold, 2000000 gems, 3000000 energy, 4000000 experience.
struct Collectible {
  int id = 0;
  int amount = 0;
  PV_FIELDS(id, amount)

  Collectible() = default;
  Collectible(int id, int amount) : id(id), amount(amount) {}
};

// The starting balances of a new game (resource "collectible_data").
struct Collectibles {
  std::vector<Collectible> collectibles;
  PV_FIELDS(collectibles)
};

// The one saved record of a player's progress; its fields and their order are the save format.
struct GameData {
  static constexpr int MAX_ENERGY = 100;

  IngameItemList IIDOnBoard;
  IngameItemList IIDOnBoard1;
  IngameItemList IIDInInventory;
  std::vector<InitItemIDs> ListInitItemIDs;
  std::vector<InitItemIDs> ListInitItemIDs1;
  IngameItemList ListItemInQueue;
  std::vector<std::string> CurrentTasks;
  std::vector<std::string> DoneTasks;
  std::vector<std::string> CheckFADoneTasks;
  std::vector<KeyValue> CurrentUnlockItemLevel;
  std::vector<std::string> Tutorials;
  std::vector<DecorationState> decorationStates;
  std::vector<Collectible> collectibles;
  std::vector<std::string> ListDiscoveryID;
  std::vector<KeyValue> ListCurrentDailyTasks;
  std::vector<KeyValue> ListDailyMission;
  std::vector<KeyValue> ListTimeStamp;
  double EnergyTimeStamp = 0;
  int Level = 1;
  int Day = 1;
  int InventorySlot = 3;
  int InventorySlotBought = 0;
  int InventorySlotBoughtNewActive = 0;
  double SaveTime = 0;
  std::string userID;
  std::string CurrentUnlockChest;
  int PlayerTier = 0;
  double AdsSpeedUpTimeStamp = 0;
  float user_iap_value = 0;
  int BuyEnergyByGem = 0;
  int DailyMissionMilstone = 0;
  double InfinityEnergyTimeStamp = -1;
  int InfinityEnergyDuration = -1;
  int CurrentProgressPack = -1;
  double ProgressPackTimeStamp = -1;
  std::vector<KeyValue> ListIAP;
  std::vector<KeyValue> ListIAPDaily;
  int AdsFullCount = 0;
  int EnergyLogCount = 0;
  int FreeType = -1;
  std::vector<FreeGiftData> ListFreeGift;
  std::string PlayerName;
  std::string PlayerAvatar;
  std::string FacebookID;
  bool UseFBAvatar = false;
  ::LiveopsData LiveopsData;
  // The second board was played on: an empty second board then stays empty (appended last, so
  // older saves load with false).
  bool PlayedBoard1 = false;
  // Store transactions already granted: a repeated delivery of one of them grants nothing
  // (appended last, so older saves load with an empty list).
  std::vector<std::string> ListIAPTransaction;
  // The sum of the prices of the packs bought, written with their grant (the preference
  // "total_spended" is restored from it; appended last, so older saves load with 0).
  float TotalSpended = 0;
  PV_FIELDS(IIDOnBoard, IIDOnBoard1, IIDInInventory, ListInitItemIDs, ListInitItemIDs1, ListItemInQueue, CurrentTasks,
            DoneTasks, CheckFADoneTasks, CurrentUnlockItemLevel, Tutorials, decorationStates, collectibles,
            ListDiscoveryID, ListCurrentDailyTasks, ListDailyMission, ListTimeStamp, EnergyTimeStamp, Level, Day,
            InventorySlot, InventorySlotBought, InventorySlotBoughtNewActive, SaveTime, userID, CurrentUnlockChest,
            PlayerTier, AdsSpeedUpTimeStamp, user_iap_value, BuyEnergyByGem, DailyMissionMilstone,
            InfinityEnergyTimeStamp, InfinityEnergyDuration, CurrentProgressPack, ProgressPackTimeStamp, ListIAP,
            ListIAPDaily, AdsFullCount, EnergyLogCount, FreeType, ListFreeGift, PlayerName, PlayerAvatar, FacebookID,
            UseFBAvatar, LiveopsData, PlayedBoard1, ListIAPTransaction, TotalSpended)

  // The fields added after the record's first form: an older save lacks them. Every other field
  // missing from a save is damage.
  static constexpr const char* kLaterFields[] = {"PlayedBoard1", "ListIAPTransaction", "TotalSpended"};

  // EnergyTimeStamp is the wall-clock stamp of now.
  GameData();
  // The new-game record around its starting balances.
  explicit GameData(std::vector<Collectible> collectibles);

  void ResetListDailyMission() { ListDailyMission = {}; }
};
