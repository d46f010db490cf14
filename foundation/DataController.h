#pragma once
#include <memory>
#include <string>
#include <vector>

#include "board/ItemDataBase.h"
#include "board/ItemType8Config.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "foundation/ConfigRecords.h"
#include "foundation/GameData.h"
#include "foundation/KeyValue.h"
#include "foundation/Singleton.h"
#include "shop/FreeGiftConfig.h"

// The owner of the save record, the save files and the configuration tables.
// A component of the boot scene, registered as the one instance.
class DataController : public Singleton<DataController> {
 public:
  static constexpr int ENERGY_COOLDOWN = 120;
  static constexpr int ENERGY_MAX = 100;
  static constexpr int ID_GOLD = 1000000;
  static constexpr int ID_GEM = 2000000;
  static constexpr int ID_ENERGY = 3000000;
  static constexpr int ID_EXP = 4000000;

  // --- lifecycle ---
  void Start() override;

  // Reads the tables, loads the save (else the backup, else a new game) and starts the game.
  void LoadData(bool loadSceneDeco = true);

  // --- the save record and its files ---
  std::string KEY;             // save scrambling key (setting "save_key")
  std::string dataPath;        // <persistent>/data.dat
  std::string dataPathBackUp;  // <persistent>/dataBackUp.dat
  std::shared_ptr<GameData> gameData;
  bool shouldPostData = false;
  bool isInitData = false;
  int CurrentBoard = 0;  // 0: IIDOnBoard, 1: IIDOnBoard1

  // The load road: main file, else backup, else a new game.
  void LoadLocalData();
  // The validity test: writes the backup when the record passes, else takes the backup road.
  void CheckDataValid();
  // The backup road: true when the backup became the record, false when a new game was built.
  bool ResetGameDataFromBackUp();
  // Builds a new game and writes it.
  void ResetData();
  // Writes the main file; false (logged, record unchanged) when the write failed.
  bool SaveData(bool postData);
  // Replaces the record by the shipped level file "data<level>.dat" (developer level reset).
  engine::Routine OnResetLevel(int level);

  GameData* GetGameData() const { return gameData.get(); }
  void SetGameData(std::shared_ptr<GameData> data) { gameData = std::move(data); }

  // --- currencies (each balance is the amount of its currency row) ---
  // The first row with that id; a missing row is created with amount 0.
  Collectible& GetCollectibleById(int id);
  int Gold() { return GetCollectibleById(ID_GOLD).amount; }
  int Gem() { return GetCollectibleById(ID_GEM).amount; }
  int EXP() { return GetCollectibleById(ID_EXP).amount; }
  int Energy() { return GetCollectibleById(ID_ENERGY).amount; }
  void SetGold(int v);
  void SetGem(int v);
  void SetEXP(int v);
  // Leaving the cap starts the regeneration interval.
  void SetEnergy(int v);
  int Level() const { return gameData ? gameData->Level : 0; }

  // --- configuration tables ---
  ConfigTable<ItemDataBase> ItemDataBases;
  ConfigTable<GameTask> ListGameTasks;
  ConfigTable<PlayerLevelData> PlayerLevelDatas;
  ConfigTable<MilestonesData> MilestonesDatas;
  std::vector<std::string> DiscoveryList;
  ConfigTable<DiscoveryReward> DiscoveryRewards;
  ::DoubleBubbleConfig DoubleBubbleConfig;
  ::FreeGiftConfig FreeGiftConfig;
  ConfigTable<TipSpawnConfig> ListTipSpawnConfig;
  ::MultiplierConfig MultiplierConfig;
  ConfigTable<KeyValueMaxLevel> ListInfoMaxLevel;
  ConfigTable<ItemType8Config> ItemType8Configs;
  bool CanDropBubble = false;

  // Reads the eagerly read tables (a later call replaces them).
  void PrepareGameData();
  std::shared_ptr<const ItemDataBase> GetItemDataBase(const std::string& id);
  std::shared_ptr<const PlayerLevelData> GetPlayerLevelData(int level);
  std::shared_ptr<const GameTask> GetGameTaskData(const std::string& taskId) const;
  std::shared_ptr<const GameTask> GetCurrentTaskData(const std::string& taskId) const;
  std::shared_ptr<const MilestonesData> GetCurrentMilestonesData() const;
  std::shared_ptr<const DiscoveryReward> GetDiscoveryReward(int level) const;
  std::shared_ptr<const KeyValueMaxLevel> GetInfoMaxLevel(int itemTypeId);
  std::shared_ptr<const ItemType8Config> GetType8Config(const std::string& itemId);
  std::vector<int> GetListLinkedItemTypeID(int itemTypeId) const;
  void CheckCanDropBubble();

  // Start tables of a new game and of the second board.
  static IngameItemList ReadFirstBoardData();
  static IngameItemList ReadFirstBoardData1();
  static std::vector<InitItemIDs> ReadFirstDropsData();

  // --- tasks of the current level ---
  ConfigTable<GameTask> ListGameCurrentTasks;
  void ReSetListGameCurrentTasks();
  void ReCheckGameTask();

 private:
  void EnsurePaths();
  void ApplyOfflineEnergy();
  void RunLoadSteps(bool validate);
  bool LoadItemTable();

  bool itemTableRead_ = false;
  bool levelTableRead_ = false;
  bool infoMaxLevelRead_ = false;
};
