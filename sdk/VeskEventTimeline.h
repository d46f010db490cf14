#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/JsonUtility.h"

using VeskErrorCallback = std::function<void(int64_t, const std::string&)>;

// Records and parsers shared by the two ranking services.
namespace VeskRanking {

struct RewardTopRawData {
  std::string topRange, reward;
  PV_FIELDS(topRange, reward)
};

struct RewardTopData {
  int32_t fromTop = 0, toTop = 0;
  std::string reward;
};

struct EventRawData {
  std::string id, scoreType, triggerPoint;
  int32_t eventType = 0;
  int64_t endTime = 0, endClaimTime = 0;
  std::string milestones, eventName;
  std::vector<RewardTopRawData> rewards;
  PV_FIELDS(id, scoreType, triggerPoint, eventType, endTime, endClaimTime, milestones, eventName, rewards)
  static constexpr const char* TypeName = "EventRawData";
};

struct EventData {
  std::string id, scoreType, triggerPoint;
  int32_t eventType = 0;
  int64_t endTime = 0, endClaimTime = 0;
  std::string milestones, eventName;
  std::vector<RewardTopData> rewards;
};

struct UserData {
  std::string userId, userName, avatar;
  int32_t score = 0;
  bool isSelf = false;
};

struct EventFinishedRawData {
  std::string id;
  int32_t top = 0;
  std::string reward, milestones;
  std::vector<std::string> topPlayerRawDatas;
  PV_FIELDS(id, top, reward, milestones, topPlayerRawDatas)
};

struct EventFinishedData {
  std::string id;
  int32_t top = 0;
  std::string reward, milestones;
  std::vector<UserData> topPlayerDatas;
};

struct EventScoreUpdateData {
  std::string eventId;
  int32_t score = 0;
  PV_FIELDS(eventId, score)
};

// "from|to": a part that is not a number stays 0. Throws on a text without a second part.
RewardTopData ParseRange(const RewardTopRawData& raw);
// "userId|userName|avatar|score[|...]": a fifth field marks the player's own row. Throws on
// fewer than four fields.
UserData ParseUserRow(const std::string& row);
// Conversions; a row or range that cannot be read is skipped with a log line.
EventData Convert(const EventRawData& raw);
EventFinishedData Convert(const EventFinishedRawData& raw);
std::vector<UserData> ParseUserRows(const std::vector<std::string>& rows);

}  // namespace VeskRanking

// Ranking events of type 1, selected by a rating point.
struct VeskEventTimeline {
  using EventData = VeskRanking::EventData;
  using EventFinishedData = VeskRanking::EventFinishedData;
  using UserData = VeskRanking::UserData;
  static void GetActiveEventsData(double ratingPoint, std::function<void(const std::vector<EventData>&)> onComplete,
                                  VeskErrorCallback errorCallback);
  static void GetFinishEvents(std::function<void(const std::vector<EventFinishedData>&)> onComplete,
                              VeskErrorCallback errorCallback);
  // Throttled: within the window the latest score waits and goes out when it opens.
  static void UpdateScore(const std::string& eventId, int score);
  static void UpdateScoreAndGetLeaderBoard(const std::string& eventId, int score,
                                           std::function<void(const std::vector<UserData>&)> onComplete,
                                           VeskErrorCallback errorCallback);
  static void ClaimReward(const std::string& eventId, std::function<void()> onSuccess, VeskErrorCallback errorCallback);
};

// Ranking events of type 2, selected by a trigger point.
struct VeskEventProgress {
  using EventData = VeskRanking::EventData;
  using EventFinishedData = VeskRanking::EventFinishedData;
  static void GetEventData(const std::string& triggerPoint, std::function<void(const EventData&)> onEventExist,
                           VeskErrorCallback errorCallback);
  static void GetFinishEvents(std::function<void(const std::vector<EventFinishedData>&)> onComplete,
                              VeskErrorCallback errorCallback);
  static void UpdateScore(const std::string& eventId, int score);
  static void ClaimReward(const std::string& eventId, std::function<void()> onSuccess, VeskErrorCallback errorCallback);
};

// The global all-time leaderboard.
struct VeskLeaderboard {
  struct LeaderboardItem {
    std::string countryCode, country, userId, userName, avatar;
    int64_t score = 0;
    bool isSelf = false;
  };
  struct LeaderboardInfoRaw {
    std::string username, avatar, countryCode, countryName;
    int64_t score = 0;
    int32_t rank = 0, limit = 0;
    std::vector<std::string> leaderboard;
    PV_FIELDS(username, avatar, countryCode, countryName, score, rank, limit, leaderboard)
    static constexpr const char* TypeName = "LeaderboardInfoRaw";
  };
  struct LeaderboardInfo {
    std::string username, avatar, countryCode, countryName;
    int64_t score = 0;
    int32_t rank = 0, limit = 0;
    std::vector<LeaderboardItem> leaderboard;
  };
  struct LeaderboardUpdateScoreRequest {
    int64_t score = 0;
    PV_FIELDS(score)
  };
  // Throws on fewer than six fields.
  static LeaderboardItem ParseRow(const std::string& row);
  // Rows that cannot be read are skipped with a log line.
  static LeaderboardInfo Convert(const LeaderboardInfoRaw& raw);
  static void GetLeaderBoardGlobal(std::function<void(const LeaderboardInfo&)> onComplete,
                                   VeskErrorCallback errorCallback);
  static void UpdateScore(int64_t score, std::function<void()> onComplete, VeskErrorCallback errorCallback);
};
