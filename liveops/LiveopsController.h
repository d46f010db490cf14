#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/KeyValue.h"
#include "foundation/Singleton.h"
#include "liveops/Event1001Config.h"
#include "liveops/LiveopsConfig.h"
#include "liveops/LiveopsTemplates.h"
#include "platform/SignInProviders.h"

namespace engine {
class GameObject;
}

// The live-ops hub: the weekly calendar, which events run, the event progress kept in the
// save, and the operations that open the events' panels and popups.
// Local windows (collect, achievement) are local date-times; ranking and race windows are UTC.
class LiveopsController : public Singleton<LiveopsController> {
 public:
  static constexpr int RushTarget = 1000;
  static constexpr int LevelUnlockCollect = 10;
  static constexpr int LevelUnlockAchievement = 10;
  static constexpr int LevelUnlockRush = 11;
  static constexpr int LevelUnlockRanking = 11;
  static constexpr int LevelUnlockEvent1001 = 8;
  static constexpr const char* DiceWhiteID = "1001_1_1";
  static constexpr const char* Event1001Scene = "Event1001";

  // Templates opened on demand.
  std::string pfInternetPanel = "InternetPanel";
  std::string pfEventCollectPanel = LiveopsTemplates::CollectPanel;
  std::string pfEventCollectIntro = LiveopsTemplates::CollectIntro;
  std::string pfEventCollectEnd = LiveopsTemplates::CollectEnd;
  std::string pfEventLBPanel = LiveopsTemplates::LBPanel;
  std::string pfEventLBEndPanel = LiveopsTemplates::LBEndPanel;
  std::string pfEventLBIntro = LiveopsTemplates::LBIntro;
  std::string pfEventLBTeaser = LiveopsTemplates::LBTeaser;
  std::string pfEventRushPanel = LiveopsTemplates::RushPanel;
  std::string pfEventRushPanel1 = LiveopsTemplates::RushPanel1;
  std::string pfEventRushIntro = LiveopsTemplates::RushIntro;
  std::string pfEventRushTeaser = LiveopsTemplates::RushTeaser;
  std::string pfEventRushEnd = LiveopsTemplates::RushEnd;
  std::string pfEventAchievementPanel = LiveopsTemplates::AchievementPanel;
  std::string pfEventAchievementIntro = LiveopsTemplates::AchievementIntro;
  std::string pfEventAchievementEnd = LiveopsTemplates::AchievementEnd;
  std::string pfEvent1001EndPanel = "Event1001EndPanel";
  std::string PfTagDice = LiveopsTemplates::TagDice;

  engine::DateTime LBStartTime, LBEndTime;
  engine::DateTime CollectStartTime, CollectEndTime;
  engine::DateTime RushStartTime, RushEndTime;
  engine::DateTime AchievementStartTime, AchievementEndTime;
  int CollectIndex = 0;
  std::string CollectItem = "2001_4_1";
  float CollectMergePercent = 0;
  float CollectSpawnPercent = 0;
  ::EventCollectConfig EventCollectConfig;
  ::EventAchievementConfig EventAchievementConfig;
  bool IsInLBEvent = false;
  bool IsInCollectEvent = false;
  bool IsInRushEvent = false;
  bool IsInAchievementEvent = false;
  bool IsShowEndCollect = false;
  bool IsShowEndAchievement = false;
  bool IsShowEndRush = false;
  bool IsCheatShowCollect = false;
  bool IsCheatShowAchievement = false;
  LiveopsConfig liveopsConfig;
  int DayOfYear = 0;
  engine::DateTime Event1001EndTime;
  bool IsInEvent1001 = false;

  // Dice board.
  std::vector<Event1001ShopZoneConfig> event1001ShopZoneConfigs;
  std::optional<Event1001ShopZoneConfig> Event1001ShopConfig;
  std::vector<KeyValue> ListCurrentItem1001;
  std::string lastScene1001;
  int event1001EndPoint = 0;  // points of the zone that just ended, for the end panel (not saved)
  int Event1001DecorationID = 0;
  int Event1001BackFocus = 0;  // the furniture the hub focuses when the player comes back from the board
  bool IsBackFromEvent1001 = false;

  // --- hub ---
  // After each load of the save: reads the tables, then checks the events.
  void Init();
  void InitTime();
  void CheckEvent();
  void ResetEventCollect();
  void ResetEventAchievement();
  // Moves the local windows by the tester day shift; a calendar build is shifted once.
  void CheatDay();

  bool IsEndCollect() const;
  bool IsEndAchievement() const;
  bool IsEndRush() const;
  // The dice board opens at this player level.
  static constexpr int kEvent1001OpenLevel = 8;
  bool IsUnlockEvent1001() const;
  bool IsEndEvent1001() const;
  bool IsPreLeaderboard() const;
  bool IsPreRush() const;

  // UTC 2000-epoch stamps of now as the server sees it, and of a UTC window bound.
  static double UtcStampNow();
  static double ServerStampNow();
  static double UtcStamp(const engine::DateTime& utc);
  // Whole seconds left until a UTC window bound on the server's clock.
  static double SecondsToUtc(const engine::DateTime& utc);
  // Whole seconds left until a local window bound.
  static double SecondsToLocal(const engine::DateTime& local);

  // --- achievement bookkeeping ---
  void OnAddAchievementDataValue(int ID, int value);
  KeyValue* GetAchievementSave(int ID);
  const EventAchievementMission* GetEventAchievementMission(int ID) const;
  void ReSetAchievement();
  bool CheckAchievementDone();
  // Progress of a saved entry ("-1" once claimed); 0 for text that is not a number.
  static int ProgressOf(const KeyValue& entry);

  // --- buttons ---
  void OnClickEventCollectBtn();
  void OnClickEventAchievementBtn();
  void OnClickEventLBBtn();
  void OnClickEventRushBtn();
  void OnClickEvent1001Btn();
  void OnClickBack1001Btn(const std::string& scene = "");

  // --- popups ---
  void ShowEventPopups(int index = 0);
  void ShowEventEndPopups();
  bool CanShowEndLeaderboard(std::function<void()> callBack);

  // --- dice board ---
  void ReSetEvent1001();
  void UpdateShopConfig();
  void UpdateLisCurrentItem1001();
  int GetItem1001Focus() const;
  void ShowEndEvent1001(std::function<void()> callBack);
  bool ShowFinishEvent1001();

  // --- social avatar ---
  void InitAvatar();
  // Reads "profile_pic.png" and hands the picture to the backend bridge as the social avatar;
  // a file that is not a picture is removed, so that the next start downloads it again.
  void LoadProfilePicture();
  // The reply to the social id request: stores the id when none is saved.
  void OnUserDataReceived(const platform::SocialSignIn::GraphResult& result);

 protected:
  void Start() override;

 private:
  engine::Routine WaitForProfilePicture();
  engine::GameObject* Open(const std::string& address);
  void OpenEvent1001End(int points, std::function<void()> callBack);
  void OpenIntro(const std::string& address, double endStamp, bool isUTC, int64_t diffTime,
                 std::function<void()> callBack);
  bool IsDiceBoardUp() const;
  // The last default UTC windows built by the calendar (a backend window differs from them).
  engine::DateTime defaultLBStart_, defaultLBEnd_, defaultRushStart_, defaultRushEnd_;
  int cheatDayApplied_ = 0;  // days the current calendar build is already shifted by
};
