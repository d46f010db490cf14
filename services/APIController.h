#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Routine.h"
#include "foundation/Singleton.h"

namespace engine {
struct Texture2D;
}
#include <optional>

#include "sdk/VeskAnalytics.h"
#include "sdk/VeskEventTimeline.h"
#include "sdk/VeskRecords.h"
#include "shop/Pack.h"
#include "sdk/VeskTypes.h"

// Player fields sent to the backend as user properties.
struct UpdateProfileRequest {
  std::string name;
  std::string avatar;
  std::string facebookId;
  UpdateProfileRequest() = default;
  // avatar: the social id when the player uses the social picture and has one, else the avatar id.
  UpdateProfileRequest(std::string name_, std::string facebookId_);
};

// The tester part of the server configuration's data text.
struct VeskConfigRespone {
  int CheatDay = 0;
  PV_FIELDS(CheatDay)
};

// One leaderboard row; its reward is fixed by its place when the row is built.
struct LBUserData {
  std::string username, avatar;
  int score = 0;
  std::string reward;
  void UpdateLeaderboard(const std::string& name, const std::string& avatar_, int score_) {
    username = name;
    avatar = avatar_;
    score = score_;
  }
};

// The running event's leaderboard: rows by place and the player's own standing.
struct LeaderboardData {
  std::vector<LBUserData> userDatas;
  std::string username, avatar;
  int score = 0;
  int top = 0;  // the player's place (1-based)
  std::string reward;
};

// One built-in avatar: its id and its sprite name.
struct AvatarEntry {
  std::string ID;
  std::string sprite;
};

// The game's bridge to the backend SDK: starts it from the server configuration, waits for the
// login, reads the server time, fetches the ranking events and the running leaderboard, posts
// the event score, keeps the profile in step, redeems gift codes and wraps the SDK's analytics
// with the game's values.
class APIController : public Singleton<APIController> {
 public:
  // Counters of the dice-board event.
  enum class EEvent1001Tracking { Start = 0, Complete = 1, Point_overload = 2, Energy_spend = 3, Gem_spend = 4, IAP = 5 };

  int64_t DiffTime = 0;          // server clock minus the device's UTC clock, seconds
  int CheatDay = 0;              // day shift from the tester configuration
  bool HasEventRanking = false;
  bool HasEventRush = false;
  float eventTimeStamp = -100000;  // unscaled time of the last event fetch
  std::vector<int> LBRunningMileStones{1, 2, 3, 10, 20};
  Environment environment = Environment::Production;
  bool IsLoadedLBData = false;   // the running ranking/rush event and its board have arrived
  std::string ScoreType;         // "TR01" ranking, "RU01".."RU04" rush
  LeaderboardData LeaderboardRunningData;
  std::optional<VeskEventTimeline::EventData> EventRunningData;
  std::optional<VeskEventTimeline::EventFinishedData> EventFinishData;
  int64_t LBEndTime = 0;  // end of the running event, UTC ticks
  bool isLoadingEventsRunning = false, isLoadingEventsFinish = false;
  int loadEventsRunningRetry = 5, loadEventsFinishRetry = 3;
  bool isTester = false;         // the backend's tester flag for this player
  int lastServerScore = 0;       // the running event's score as the server last returned it

  // Built-in avatars in list order, and the fallback sprite.
  std::vector<AvatarEntry> avatars;
  std::string defaultAvatar = "avatar_default";

  bool IsTester() const { return isTester; }

  // On every game-data load: avatar id, event flags, fetch throttle, a new login watch.
  void Init();
  // Refreshes the ranking events: above level 5 only; unless forced, once per 300 s of play.
  void GetListEventRanking(bool force);
  void GetEventsRunning();
  void GetEventsFinish();
  void GetLeaderboardAndPostScore();
  void PostScore(int score);
  // The reward text of a place in the running event; empty when none.
  std::string GetReward(int top) const;
  void ResetEventRanking();
  // The leaderboard reply (rows by place).
  void OnLeaderboard(const std::vector<VeskEventTimeline::UserData>& rows);
  void OnEventsRunning(const std::vector<VeskEventTimeline::EventData>& events);
  void OnEventsFinish(const std::vector<VeskEventTimeline::EventFinishedData>& events);
  // Stores server minus device (UTC seconds); a device up to ten minutes ahead counts as exact.
  void ApplyServerTime(double serverUtcUnixSeconds);
  void RedeemGiftCode(const std::string& code, std::function<void(const Pack&)> onSuccess,
                      std::function<void(const std::string&)> onFail);
  // Asks the social network once per id for a player's picture; it is added to the avatars
  // when it comes.
  void LoadProfilePicture(const std::string& facebookId);
  // A player's picture under its id, scaled to the avatar size; the rows on screen redraw.
  void AddAvatarPicture(const std::string& id, std::shared_ptr<const engine::Texture2D> picture);
  static constexpr int kAvatarPictureSide = 100;
  // 1-based milestone position of a place; the count when the place is beyond the last one.
  int GetRewardIndex(int top) const;
  // The server configuration reply (the start sequence's callback).
  void OnConfig(const ConfigResponse& reply);

  // Analytics wrappers (the SDK's VeskAnalytics with the game's fixed values).
  static void TrackTask(const std::string& task, TaskQuestStatus status);
  static void TrackingFunnel(int priority, const std::string& key);
  static void TrackingLevel(int level);
  static void TrackingAdsClick(const std::string& adsName);
  static void TrackingAdsShow(const std::string& adsName);
  static void TrackingAdsViewed(const std::string& adsName);
  static void LogResourceEarn(const std::string& name, const std::string& source, int amount);
  static void LogResourceSpend(const std::string& name, const std::string& source, int amount);
  // Counters of the dice event (gems and energy spent).
  static void CounterLogEvent1001(EEvent1001Tracking type, int value = 1);
  static void CounterLogEvent1001(const std::string& counter, int amount);  // by the counter's name
  static void TrackInApp(const std::string& packId, int status);
  static void UpdateProfile(const UpdateProfileRequest& rq);

  // Avatar sprites (sprite names).
  std::string GetAvatar(const std::string& id) const;
  // The player's social picture once loaded (drawn under kFBAvatarSprite), else the built-in one.
  std::string FBAvatar() const;
  // Stores the social picture and makes it drawable under kFBAvatarSprite.
  void FBAvatar(std::shared_ptr<const engine::Texture2D> picture);
  bool IsLoadedFBAvatar() const { return fbAvatar != nullptr; }
  std::shared_ptr<const engine::Texture2D> fbAvatar;
  static constexpr const char* kFBAvatarSprite = "fb_avatar";
  std::string GetPlayerAvatar() const;

  bool IsInitCalled() const { return initCalled_; }
  int rankingFetches = 0;
  int LoginWatches() const { return watches_; }
  bool SawLogin() const { return sawLogin_; }

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine LoginWatch();
  std::set<std::string> picturesAsked_;
  bool initCalled_ = false;
  bool sawLogin_ = false;
  int watches_ = 0;
};
