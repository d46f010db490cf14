#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "foundation/KeyValue.h"
#include "liveops/Event1001Config.h"

// The four event switches of "liveops_config"; a key missing from the text leaves its switch on.
struct LiveopsConfig {
  bool Ranking = true;
  bool Collect = true;
  bool Achievement = true;
  bool Rush = true;
  PV_FIELDS(Ranking, Collect, Achievement, Rush)
};

// One step of a reward ladder: the points it needs and what it pays.
struct RewardsThreshold {
  int Point = 0;
  std::vector<KeyValue> Rewards;
  PV_FIELDS(Point, Rewards)
};

struct EventCollectConfig {
  float SpawnPercent = 0;
  float MergePercent = 0;
  std::vector<RewardsThreshold> RewardThresholds;
  PV_FIELDS(SpawnPercent, MergePercent, RewardThresholds)
};

struct EventAchievementMission {
  int ID = 0;
  int Count = 0;   // the goal
  int Reward = 0;  // achievement points paid on claim
  PV_FIELDS(ID, Count, Reward)
};

struct EventAchievementConfig {
  std::vector<EventAchievementMission> Missions;
  std::vector<RewardsThreshold> RewardThresholds;  // cumulative points, increasing
  PV_FIELDS(Missions, RewardThresholds)
};

// Readers of the live-ops tables. Each drops what it cannot use with a log line and keeps the
// rest, so no caller meets a row it would have to guard against.
namespace LiveopsTables {

// The text of a live-ops table: the remote value when not empty, else the key's test variant,
// else the local resource "Liveops/<key>" ("" when none).
std::string GetText(const std::string& key);

std::optional<LiveopsConfig> ParseSwitches(const std::string& text);
// Thresholds without rewards are dropped.
std::optional<EventCollectConfig> ParseCollect(const std::string& text);
// Missions with an id outside 1..8 or a repeated id are dropped, missing ids are logged;
// thresholds that do not rise are dropped.
std::optional<EventAchievementConfig> ParseAchievement(const std::string& text);
// Stages whose price list does not match their item list are dropped.
std::optional<std::vector<Event1001ShopZoneConfig>> ParseShop(const std::string& text);

}  // namespace LiveopsTables
