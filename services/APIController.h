#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Singleton.h"

// Player fields sent to the backend as user properties.
struct UpdateProfileRequest {
  std::string name;
  std::string avatar;
  std::string facebookId;
  UpdateProfileRequest() = default;
  UpdateProfileRequest(std::string name_, std::string facebookId_)
      : name(std::move(name_)), facebookId(std::move(facebookId_)) {}
};

// Backend task-quest status.
enum class TaskQuestStatus { start = 0, candone = 1, done = 2 };

// The running event's leaderboard as far as the game core reads it.
struct LeaderboardData {
  int top = 0;  // the player's place
};

// One built-in avatar: its id and its sprite name.
struct AvatarEntry {
  std::string ID;
  std::string sprite;
};

// The game's bridge to the backend SDK. Until the SDK is in, the backend calls are logged
// and nothing is sent; no login happens, so no ranking event ever arrives.
class APIController : public Singleton<APIController> {
 public:
  int64_t DiffTime = 0;          // server clock minus the device's UTC clock, seconds
  bool IsLoadedLBData = false;   // the running ranking/rush event and its board have arrived
  std::string ScoreType;         // "TR01" ranking, "RU01".."RU04" rush
  LeaderboardData LeaderboardRunningData;
  bool isTester = false;         // the backend's tester flag for this player
  int lastServerScore = 0;       // the running event's score as the server last returned it

  // Built-in avatars in list order, and the fallback sprite.
  std::vector<AvatarEntry> avatars;
  std::string defaultAvatar = "avatar_default";

  void Init();
  // Backend logs: fire and forget, logged until the SDK is in.
  // Refreshes the ranking events: above level 5 only; unless forced, once per 300 s of play.
  void GetListEventRanking(bool force);
  void PostScore(int score);
  static void TrackTask(const std::string& task, TaskQuestStatus status);
  static void TrackingFunnel(int priority, const std::string& key);
  static void TrackingLevel(int level);
  static void TrackingAdsClick(const std::string& adsName);
  static void TrackingAdsShow(const std::string& adsName);
  static void TrackingAdsViewed(const std::string& adsName);
  static void LogResourceEarn(const std::string& name, const std::string& source, int amount);
  static void LogResourceSpend(const std::string& name, const std::string& source, int amount);
  // Counters of the dice event (gems and energy spent).
  static void CounterLogEvent1001(const std::string& counter, int amount);
  static void UpdateProfile(const UpdateProfileRequest& rq);

  // Avatar sprites (sprite names).
  std::string GetAvatar(const std::string& id) const;
  std::string FBAvatar() const;
  bool IsLoadedFBAvatar() const { return false; }
  std::string GetPlayerAvatar() const;

  bool IsInitCalled() const { return initCalled_; }
  int rankingFetches = 0;

 protected:
  void Awake() override;

 private:
  bool initCalled_ = false;
  double lastRankingFetch_ = -1;
};
