#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Routine.h"
#include "foundation/Singleton.h"

struct GameData;
namespace platform {
class CloudAuth;
class CloudDatabase;
}  // namespace platform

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
  static std::string GetLiveopsConfig();
  static std::string GetEventCollectConfig();
  static std::string GetEventAchievementConfig();
  static std::string GetShop1001Config();
  static std::string GetBoard1001Config();
  // Remote "EnableGiftCodeIOS" is exactly "1" (read in test mode too).
  static bool GetEnableGiftCodeIOS();

  // The text of a table key through the whole fallback chain: the remote value when not empty
  // (outside test mode), else the key's test variant, else the local resource ("" when none).
  static std::string GetConfigText(const std::string& key);
  // The same with a remote key and a fallback id that differ ("liveops_config" and
  // "Liveops/liveops_config").
  static std::string GetConfigText(const std::string& remoteKey, const std::string& fallbackId);
  // The local text resource named like the key.
  static std::optional<std::string> GetLocalText(const std::string& key);
  // The remote-configuration value of a key; "" while the remote service gives none. From the
  // load on, values come from the snapshot taken when the load began, so every table of a run
  // comes from one configuration version.
  static std::string GetRemoteValue(const std::string& key);
  // Takes the snapshot of the active remote values (the load does it).
  static void TakeRemoteSnapshot();
  // Seconds the load waits for the activation of fetched values before it goes on without.
  static constexpr double kActivationTimeout = 2.0;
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

  // --- cloud sign-in ---
  using TextCallback = std::function<void(const std::string&)>;
  // Cloud sign-in with a social access token.
  static void SignInWithFBToken(const std::string& token, TextCallback successCallback, TextCallback failCallback);
  // Interactive Google sign-in, then the cloud sign-in and the cloud sync.
  static void LoginGoogle();
  // Silent Google sign-in and cloud sign-in; no sync, no preference change.
  static void LogInGoogleSilently();
  static void SignOutAuth();

  // --- cloud copy ---
  using SyncSuccess = std::function<void(const std::string& message, bool isFirstTimeLoggedIn)>;
  // The cloud sync after an interactive sign-in. The copy with more finished orders wins. With
  // equal progress a later local save replaces only this device's own earlier upload; any other
  // difference is a conflict that the player decides (`conflictCallback`, then ResolveConflict).
  // The copy that loses is kept in the persistent folder. A cloud copy that cannot be read fails
  // the sync and changes nothing.
  static void SaveDataToDatabase(SyncSuccess successCallback, TextCallback failCallback,
                                 std::function<void()> conflictCallback = nullptr);
  // Uploads the save when forced or signed in. The first unforced upload of a cloud session that
  // was restored (not synced in this run) compares with the cloud copy first and holds the
  // uploads on a conflict.
  static void PostData(bool force = false);
  // Removes the cloud copy, then wipes the device's data, signs out everywhere and restarts.
  static void DeleteAccount();
  // The player's choice in a conflict: keep this device's save (uploaded) or the cloud's. False
  // when the cloud's was refused (it lacks purchases granted here): nothing changed.
  static bool ResolveConflict(bool keepLocal);
  static constexpr const char* kCloudLacksPurchases =
      "The cloud copy lacks purchases made on this device: this device's save is kept";
  static bool HasConflict();
  static bool UploadsHeld();

  enum class CloudChoice { UploadLocal, UseRemote, Same, Conflict };
  static CloudChoice Compare(const GameData& local, const GameData& remote, bool remoteIsOwnCopy);
  // Where the losing copies are kept.
  static constexpr const char* kLocalCopyKept = "dataLocalBeforeCloud.dat";
  static constexpr const char* kCloudCopyKept = "dataCloudBeforeUpload.dat";

  // Takes the cloud handles (the start routine's first second, once the SDK is ready).
  void TakeHandles();
  platform::CloudAuth* auth = nullptr;          // taken at the start routine's first second
  platform::CloudDatabase* database = nullptr;  // likewise
  int postDataRequests = 0;                     // unforced uploads that passed the sign-in test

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
  // Cloud-session state of this run.
  std::string checkedUser_;  // the cloud user whose copy was compared in this run
  bool uploadsHeld_ = false;
  std::shared_ptr<GameData> pendingRemote_;
  std::string pendingUser_;
  bool checking_ = false;
  friend struct CloudSync;
  engine::Routine StartRoutine_();
};
