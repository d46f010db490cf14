#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "foundation/ConfigRecords.h"
#include "foundation/FreeGiftConfig.h"
#include "foundation/GameData.h"
#include "foundation/ITimer.h"
#include "foundation/ItemDataBase.h"
#include "foundation/ItemType8Config.h"
#include "foundation/KeyValue.h"
#include "foundation/Singleton.h"

// The owner of the save record, the save files and the configuration tables.
// A component of the boot scene, registered as the one instance.
// Any folder of the game may call it (through DataController::Instance()); it calls down into
// engine/ and foundation/ only. What the game above must hear (a load finished, a new day, a
// task done, a table's remote text, an analytics event, a screen to show) goes out through
// FoundationHooks, and data changes through the message bus (OnDataChange and its kin).
class DataController : public Singleton<DataController>, public ITimer {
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
  // Set by the load road when the game must not start (the reason, for the player); empty otherwise.
  std::string startFailure;
  int CurrentBoard = 0;  // 0: IIDOnBoard, 1: IIDOnBoard1

  // The load road: main file, else backup, else a new game.
  void LoadLocalData();
  // The validity test: writes the backup when the record passes, else takes the backup road.
  void CheckDataValid();
  // The backup road: true when the backup became the record. Otherwise a new game is built when
  // `newGameOnFailure`, else the record is left as it is. `rewriteMain` copies the backup into the
  // main file.
  bool ResetGameDataFromBackUp(bool newGameOnFailure = true, bool rewriteMain = true);
  // The validity test of the load road for a record from elsewhere (the cloud copy), given as
  // its JSON text: the record, or null with the reason. Damage is refused here, never mended.
  std::shared_ptr<GameData> ReadValidRecord(const std::string& json, std::string* reason) const;
  // Encodes the record for the backup file (the load's valid record, or one that holds a
  // purchase since) and hands it to the world's writer; a failed write is logged when it lands.
  // False when there is no record.
  bool SaveBackUp();
  // The same, landed when it returns: false, logged, when the write failed.
  bool SaveBackUpAndWait();
  // Builds a new game and writes it.
  void ResetData();
  // Encodes the record and hands it to the world's writer, which writes the main file off the
  // main thread; false when it cannot be saved at all. A write that fails is logged and shown
  // to the player when it lands; `landed` then hears whether the bytes reached the disk. With
  // `postData` it also asks for a cloud upload, which stays asked for until the tick ran it.
  bool SaveData(bool postData, std::function<void(bool)> landed = {});
  // Waits until every save asked for is on disk (or failed): whether the last one reached it.
  bool FlushSaves();
  // A save that has landed when it returns: false (logged, record's save time unchanged) when
  // the write failed. Purchases and leaving the game use it.
  bool SaveDataAndWait(bool postData);
  int savesWritten = 0;  // saves this run whose bytes (or a newer save's) reached the main file
  void OnDestroy() override;
  // Pause, focus loss and quit write the save (once the load road has finished).
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;
  // Replaces the record by the shipped level file "data<level>.dat" (developer level reset).
  engine::Routine OnResetLevel(int level);

  GameData* GetGameData() const { return gameData.get(); }
  void SetGameData(std::shared_ptr<GameData> data) {
    gameData = std::move(data);
    landedSaveTime_.reset();
  }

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

  // --- data owner operations (DataControllerOps.cpp) ---
  bool IsInfinityEnergy = false;
  int x2Rewards = 1;
  double postDataTimeStamp = 0;
  double inventoryPackTimeStamp = 0;
  std::vector<std::string> listBubbleID;  // ids standing in a double bubble (not saved)
  bool FirstCheckOpen = true;

  // Registration and start hooks, called from Awake and Start.
  void Awake() override;
  void OnOwnerRegistration();
  void OnOwnerStart();
  // The end of LoadData: the neighbours' loads, the board choice and the first scene.
  void FinishLoadData(bool loadSceneDeco);

  void AddEnergy(int value, bool UpdateUI);
  // Stores the level, drops the old level's daily orders, raises the device's level mark.
  void SetLevel(int value);

  void ActiveInfinityEnergy(int duration);
  int GetInfinityEnergyRemain();
  double InfinityEnergyTimeStamp();
  void InfinityEnergyTimeStamp(double v);
  int InfinityEnergyDuration();
  void InfinityEnergyDuration(int v);

  bool IsDoneTutorial(const std::string& id);
  void AddDoneTutorial(const std::string& id);
  bool IsDoneTracking(const std::string& id);
  void AddDoneTracking(const std::string& id);

  bool CanPutItemInInventory();
  // ItemTypeID * 1000 + ItemLevel of the item's row (0 without a row).
  int GetItemValue(const IngameItemData& item);
  void AddItemInventory(const IngameItemDataPtr& item);
  void RemoveItemInventory(const IngameItemDataPtr& item);

  // The open merge scene's board: its reward-queue head and its chests' can-open marks
  // (set by the board while it exists).
  static inline std::function<void()> BoardInitInQueueItem;
  static inline std::function<void(bool)> BoardEnableAllChestCanOpen;
  void AddItemInQueue(const IngameItemDataPtr& item, bool autoInit);
  void RemoveItemInQueue(const IngameItemDataPtr& item);
  int CountItemInQueue();

  void SetCurrentUnlockChest(const std::string& instanceId);
  void CheckCurrentUnlockChest(const std::string& instanceId);

  // True when the id is a discovery not yet paid; it is handed to the discovery panel.
  bool CheckGetReward(const std::string& itemId, int level);
  // Marks a discovery paid; the discovery panel calls it in the same step as its grant.
  void RecordDiscovery(const std::string& itemId);

  void AddListBubbleID(const std::string& itemId);
  void RemoveListBubbleID(const std::string& itemId);
  bool IsContainInListBubbleID(const std::string& itemId);

  void AddListIAP(const std::string& packId);
  void AddListIAPDaily(const std::string& packId);
  bool IsBuyIAPPack(const std::string& packId);
  bool IsBuyIAPDailyPack(const std::string& packId);

  double GetTimeStamp(const std::string& key);

  FreeGiftData& GetFreeGiftData(int id);
  void SetFreeGift(int id, int progress, int quota);
  int GetFreeGiftType();

  std::string PlayerName();
  void PlayerName(const std::string& v);
  std::string PlayerAvatar();
  void PlayerAvatar(const std::string& v);
  std::string FacebookID();
  void FacebookID(const std::string& v);
  bool UseFBAvatar();
  void UseFBAvatar(bool v);
  ::LiveopsData& LiveopsData();

  void OnEndEventRanking(bool isResetBoard);
  void OnEndEventCollect(bool isResetBoard);

  // The day change of the game clock: the day's purchases and free gifts are reset.
  void ResetNewDayData();

  // ITimer: the clock's immortal subscriber.
  void OnTick() override;
  void OnAddTime(int sec) override;
  bool IsNull() override;

  // --- task and level rules (TaskRules.cpp) ---
  void AddGameDataCurrentTask(const std::string& taskId);
  bool IsDoneTask(const std::string& taskId);
  bool IsCompleteTask(const std::string& taskId);
  bool CheckTaskCanDone(const GameTask& task);
  void OnFinishTask(const GameTask& task);
  void RemoveCheckFADoneTasks(const std::string& taskId);
  bool TaskConditionContainItem(const std::string& itemId);
  int CountItem(const std::string& itemId);
  IngameItemDataPtr GetRandomIngameItemData(const std::string& itemId);
  IngameItemList GetAllItemsByItemID(const std::vector<std::string>& ids);
  void RemoveIngameItemData(const IngameItemDataPtr& item);
  int GetCurrentUnlockItemLevel(int itemTypeId);
  bool CanLevelUp();
  float GetTaskLevelProgress();
  bool CanPreLoadRanking();
  // The end of ReCheckGameTask: new daily-order kinds, and 100 ms later the board's task marks.
  void AfterReCheckGameTask();

 private:
  GameData& Data();
  // Achievement progress of a balance change (gold gained, gems spent) while that event runs.
  void ReportAchievementGold(int newValue);
  void ReportAchievementGem(int newValue);
  engine::Routine InfinityEnergyRoutine(int duration);
  void RemoveTokens(const std::vector<std::string>& ids, bool isResetBoard);
  void RefreshQueueHead();

  void EnsurePaths();
  // Currency rows of a record read from a file: negative balances become 0 (logged); missing
  // gold, gem or energy rows are reported. Returns what was damaged (empty when nothing).
  static std::string InspectCurrencies(GameData& data);
  // Raises the device's level mark to a level that was just written to the main file.
  void RaiseLevelMark(int level);
  // The backup holds a higher level or a later write than `main` (false without a readable one).
  bool BackUpIsNewer(const GameData& main);
  // Brings "total_spended" and the bought products' flags up to what the record holds.
  void RestorePurchaseMarks();
  // Tells the player on screen that the game cannot be saved (once until a save succeeds).
  void ReportSaveFailure();
  bool saveFailureShown_ = false;
  // A write of the main file reached the disk (or failed).
  void SaveLanded(bool ok, uint64_t seq, int level, double saveTime);
  uint64_t savesAsked_ = 0;
  std::optional<double> landedSaveTime_;  // the save time of the main file on disk
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Moves an unreadable main file aside before the first write over it.
  bool MoveUnreadableMainAside();
  void ApplyOfflineEnergy();
  void RunLoadSteps(bool validate);
  bool LoadItemTable();

  std::string damage_;           // what was damaged in the main file just read (empty when whole)
  bool mainUnreadable_ = false;  // the main file exists but could not be read
  bool itemTableRead_ = false;
  bool levelTableRead_ = false;
  bool infoMaxLevelRead_ = false;
};
