#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "foundation/KeyValue.h"
#include "liveops/LiveopsTemplates.h"

struct LeaderboardData;
struct LBUserData;

// Score type -> race token and theme.
struct EventRushTheme {
  // "3001_4_1".."3004_4_1" for "RU01".."RU04"; "" for another type.
  static std::string TokenOf(const std::string& scoreType);
  // 0..3 for "RU01".."RU04"; -1 for another type.
  static int ThemeOf(const std::string& scoreType);
};

// A rival's row with its place.
struct RushUserData {
  int top = 0;
  const LBUserData* userData = nullptr;
};

// One racer of the race panel.
class EventRushLaneController : public engine::Component {
 public:
  engine::Ref<engine::Text> txtScore, txtName;
  engine::Ref<engine::Image> imgAvatar;
  engine::Ref<engine::GameObject> racer, road, btnGift;
  std::vector<engine::Ref<engine::GameObject>> medals;  // places 1..5
  float length = 474;
  int rank = 0, score = 0;
  std::string username;
  std::optional<std::map<std::string, int>> rewards;
  float racerY = 0, roadHeight = 0;
  bool scoreShown = true;

  std::string avatar;  // the racer's avatar id
  bool isMe = false;

  void Init(int rank, const std::string& name, const std::string& avatar, int score, const std::string& reward,
            bool isMe);
  // The racer's picture as the bridge has it now.
  void RefreshAvatar();
  void OnClickGiftBtn();
};

// The race panel: the player's lane and the rivals' lanes to the 1000-point line.
class EventRushPanelController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> loading, contents, btnPlay, btnClaim, info;
  engine::Ref<engine::Text> txtTime, ifScore;
  std::vector<engine::Ref<engine::Text>> txtTargets;
  engine::Ref<EventRushLaneController> myLane;
  std::vector<engine::Ref<EventRushLaneController>> rivalLanes;
  std::string pfEndPanel = LiveopsTemplates::RushEndPanel;
  bool isLoaded = false;

  // Fills in the place's reward text when the leaderboard lacks it.
  void Init(LeaderboardData* leaderboard);
  void OnClickPlay();
  void OnClose();
  // Opens the race end panel with the player's place and its reward.
  void OnClickClaim();
  void OnClickInfo(bool active);
  void OnCheat();

 private:
  void Fill(LeaderboardData& lb);
  engine::Routine LoadingRoutine();
  engine::Routine CountdownRoutine();
  bool closing_ = false;
};

// The race's end panel: the place, its rewards, the local claim.
class EventRushEndPanelController : public engine::Component {
 public:
  engine::Ref<engine::Text> txtTop, txtDescription, txtName;
  engine::Ref<engine::Image> imgAvatar;
  std::function<void()> callBack;
  int top = 0;
  std::vector<KeyValue> rewards;
  bool hasReward = false;
  bool claimed = false;

  void Init(int top, const std::string& rewardText);
  void OnClickClaim();
  void OnClose();

 private:
  bool closing_ = false;
};
