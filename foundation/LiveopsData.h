#pragma once
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "foundation/Event1001Data.h"
#include "foundation/KeyValue.h"

// The live-ops part of the save.
struct LiveopsData {
  double TimeStamp = 0;  // local time stamp of the last event check
  bool IsShowLBTut = false;
  bool IsShowRushTut = false;
  bool IsShowCollectTut = false;
  bool IsShowAchievementTut = false;
  int LBPoint = 0;
  int LBTop = 0;
  bool IsEndRush = false;
  int CollectPoint = 0;
  int CollectThreshold = 0;
  std::vector<KeyValue> ListAchievement;  // mission id -> progress, "-1" once claimed
  int AchievementPoint = 0;
  int AchievementThreshold = 0;
  double LBEndTime = 0;
  double CollectEndTime = 0;
  double AchievementEndTime = 0;
  Event1001Data Event1001;
  double TimeStampUtc = 0;      // UTC 2000-epoch stamp of the last event check (the clock-back guard)
  std::string LBClaimedEventID;  // the finished ranking event whose reward was claimed
  PV_FIELDS(TimeStamp, IsShowLBTut, IsShowRushTut, IsShowCollectTut, IsShowAchievementTut, LBPoint, LBTop, IsEndRush,
            CollectPoint, CollectThreshold, ListAchievement, AchievementPoint, AchievementThreshold, LBEndTime,
            CollectEndTime, AchievementEndTime, Event1001, TimeStampUtc, LBClaimedEventID)
};
