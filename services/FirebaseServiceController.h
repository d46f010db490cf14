#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/Routine.h"
#include "foundation/Singleton.h"

// The services singleton: configuration tables (remote value, test variant, local resource),
// analytics and attribution events, and the cloud copy of the save.
class FirebaseServiceController : public Singleton<FirebaseServiceController> {
 public:
  // --- configuration tables: the JSON text of one table ---
  static std::string GetItemData();
  static std::string GetTaskData();
  static std::string GetLevelData();
  static std::string GetMilestonesData();
  static std::string GetDiscoveryList();
  static std::string GetDiscoveryRewards();
  static std::string GetDoubleBubbleConfig();
  static std::string GetFreeGiftData();
  static std::string GetTipSpawnConfig();
  static std::string GetMultiplierConfig();
  static std::string GetInfoMaxLevel();
  static std::string GetItemType8Config();
  static std::string GetFirstBoardData();
  static std::string GetFirstBoardData1();
  static std::string GetFirstDropsData();
  static std::string GetDailygameTask();
  static std::string GetShopItemConfig();

  // The text of a table key through the whole fallback chain: the remote value when not empty
  // (outside test mode), else the key's test variant, else the local resource ("" when none).
  static std::string GetConfigText(const std::string& key);
  // The local text resource named like the key.
  static std::optional<std::string> GetLocalText(const std::string& key);
  // The remote-configuration value of a key; "" while the remote service gives none.
  static std::string GetRemoteValue(const std::string& key);
  // The variant of a key in the test-variant list "AB_test_config"; "" when none.
  static std::string GetABTestVariant(const std::string& key);
  // A variant name is used in a resource path only when it is made of [A-Za-z0-9_].
  static bool IsSafeVariantName(const std::string& variant);
  // Forgets the test-variant list read so far (a new run or a test).
  static void ClearCache();

  // Test mode skips remote values.
  static bool IsTestMode;
  // Where remote values come from when set (tests script it); otherwise the remote service.
  static std::function<std::string(const std::string&)> RemoteValueSource;

  // --- analytics (fire and forget) ---
  static void LogEvent(const std::string& name);
  static void LogErrorBoard();
  static void LogErrorDeserializeData(const std::string& data, const std::string& err);
  static void LogUsingBackUpData(const std::string& data);
  static void LogEventTaskStart(const std::string& taskId);
  static void LogEventLevelStartDay(int level, int day);
  static void LogEventLevelEndDay(int level, int day);
  static void LogEarn(const std::string& name, int amount, const std::string& source);
  static void LogSpend(const std::string& name, int amount, const std::string& source);
  // Counts one spent energy; reports the count at most once per 15 s and saves.
  static void LogSpendEnergy();
  static void LogAdsShow(const std::string& adsName);
  static void LogAdsView(const std::string& adsName);
  static void LogEventLevelAdReward();
  static void LogStartDailyMission();
  static void LogFinishDailyMission(int index);
  static void LogUserGuideByStep(const std::string& step);
  static void LogSkipStory(const std::string& KeyText);
  static void LogEventTaskEnd(const std::string& taskID);
  static void TrackingEventCollect(const std::string& status);
  static void TrackingEventRanking(const std::string& status);
  static void TrackingEvenAchievement(const std::string& status);
  static void TrackingEventRush(const std::string& status);
  static void LogEventLevelAdInter();
  static void LogEventLevelRecharge();
  static void LogEventLevelBubble();
  static void LogEventBoosterUsed(const std::string& boosterID);
  static void LogEventIAPOnTask(const std::string& packID);

  // --- attribution (event tokens are settings "attribution_token_<role>") ---
  static void LogEventLevel(const std::string& eventToken);
  static void LogLevelComplete();
  static void LogTutorialComplete();
  static void LogFirstIAPAttribution();
  static void LogAdsFull5();
  static void LogAdsFull10();

  // --- cloud copy ---
  // Uploads the save when forced or signed in; there is no cloud database yet, so a request
  // that passes the sign-in test is only counted and logged.
  static void PostData(bool force);
  int postDataRequests = 0;

  // --- start-up: the remote-configuration fetch and the one game-data load ---
  static std::string GetPlayerClassifyData();
  void Awake() override;
  void Start() override;
  bool isFirebaseInited = false;
  bool isLoadedGame = false;
  bool isStarted = false;
  bool isPreLoadGame = false;
  float timeStampLogEnergy = -1000;

 private:
  void OnFetchCompleted(bool ok, const std::string& error);
  void LoadStep();
  void LoadGame();
  engine::Routine StartRoutine_();
};
