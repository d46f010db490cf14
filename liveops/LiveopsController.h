#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "foundation/KeyValue.h"
#include "foundation/Singleton.h"
#include "liveops/Event1001Config.h"

// A reward threshold of the collect and achievement events.
struct EventRewardThreshold {
  int Point = 0;
};

struct EventCollectConfigData {
  std::vector<EventRewardThreshold> RewardThresholds;
};

struct EventAchievementConfigData {
  std::vector<EventRewardThreshold> RewardThresholds;
};

// The live-ops hub. The event calendar, tables and panels are not built yet: no event runs,
// so every "is running" flag stays false and the event operations do nothing.
class LiveopsController : public Singleton<LiveopsController> {
 public:
  bool IsInCollectEvent = false;
  bool IsInAchievementEvent = false;
  bool IsInLBEvent = false;
  bool IsInRushEvent = false;
  bool IsInEvent1001 = false;
  std::string CollectItem;
  float CollectMergePercent = 0;
  float CollectSpawnPercent = 0;
  engine::DateTime CollectEndTime, AchievementEndTime, Event1001EndTime;  // local
  engine::DateTime LBEndTime, RushEndTime;                                // server UTC
  engine::DateTime LBStartTime, RushStartTime;                            // server UTC
  bool IsCheatShowCollect = false;
  bool IsCheatShowAchievement = false;
  bool IsShowEndCollect = false;
  bool IsShowEndRush = false;
  bool IsShowEndAchievement = false;
  int Event1001DecorationID = 0;
  int Event1001BackFocus = 0;
  bool IsBackFromEvent1001 = false;
  std::vector<KeyValue> ListCurrentItem1001;
  EventCollectConfigData EventCollectConfig;
  EventAchievementConfigData EventAchievementConfig;
  int Event1001EndPoints = 0;  // dice-event end points waiting for the end panel
  std::string sceneBeforeEvent1001;

  void Init();
  void CheckEvent();
  void OnAddAchievementDataValue(int ID, int value);
  bool IsEndCollect() const;
  bool IsEndAchievement() const;
  bool IsEndRush() const;
  bool IsEndEvent1001() const;
  bool IsPreLeaderboard() const { return false; }
  bool IsPreRush() const { return false; }
  bool CheckAchievementDone() const { return false; }
  bool CanShowEndLeaderboard(std::function<void()> callBack);
  void ShowEventPopups(int index);
  void ShowEventEndPopups();
  void ShowEndEvent1001(std::function<void()> callBack);
  bool ShowFinishEvent1001();
  void OnClickEventLBBtn();
  void OnClickEventRushBtn();
  void OnClickEventCollectBtn();
  void OnClickEventAchievementBtn();
  void OnClickEvent1001Btn();
  int GetItem1001Focus() const;
  // Dice board: the shop table, its current-zone entry, and the way back from the board.
  std::vector<Event1001ShopZoneConfig> event1001ShopZoneConfigs;
  std::optional<Event1001ShopZoneConfig> Event1001ShopConfig;
  void UpdateShopConfig();
  void UpdateLisCurrentItem1001();
  void OnClickBack1001Btn(const std::string& scene = "");
};
