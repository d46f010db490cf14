#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/audio/Audio.h"
#include "engine/ui/Graphic.h"
#include "foundation/KeyValue.h"

struct LeaderboardData;

// One displayed leaderboard row.
struct LeaderboardElementData {
  int rank = 0;
  std::string username, avatar;
  int score = 0;
  std::optional<std::map<std::string, int>> reward;  // absent when the reward text cannot be read
};

// The reward text of the backend as a dictionary; nothing when it is not an object of ints.
std::optional<std::map<std::string, int>> ReadRewardDictionary(const std::string& text);

// One leaderboard cell; also the podium places, the pinned own rows and the moving own row.
class LeaderboardElementController : public engine::Component {
 public:
  engine::Ref<engine::Text> txtRank, txtName, txtScore;
  engine::Ref<engine::Image> imgAvatar;
  engine::Ref<engine::GameObject> btnGift, goOwn;
  std::vector<engine::Ref<engine::GameObject>> giftIcons;
  bool hasPositionAnim = true;  // false for the pinned and moving own rows
  LeaderboardElementData data;
  bool isOwn = false;
  int giftGroup = 0;  // 1-based reward group shown, 0 none
  float position = 0;

  void Init(const LeaderboardElementData& d);
  void UpdateContent(const LeaderboardElementData& d) { Init(d); }
  // The row's picture as the bridge has it now.
  void RefreshAvatar();
  void UpdatePosition(float p);
  void OnClickGiftBtn();
};

// The ranking panel: podium, the scrolled list with the pinned own row, and the place-change
// animation from the place last seen to the place now.
class LeaderboardPanelController : public engine::Component {
 public:
  // Rows drawn: five in view and the slot below them, where the own row is pinned.
  static constexpr int kVisibleRows = 6;
  static constexpr float kRowHeight = 96;
  engine::Ref<engine::GameObject> loading, contents, tfList, blocker, cheatBlock, info;
  engine::Ref<engine::Text> txtTime, ifScore;
  std::vector<engine::Ref<LeaderboardElementController>> podium;  // places 1, 2, 3
  engine::Ref<LeaderboardElementController> pinnedTop, pinnedBottom, movingRow;
  std::string CellTemplate = "Liveops/LeaderboardCell";
  int startCell = 3;  // the list's cells begin at place 4
  engine::AudioClipPtr acScroll, acChangeTop;  // the list scrolling to the new place, the place changed

  // The list's state.
  std::vector<LeaderboardElementData> cells;
  int itemCount = 0;
  int ownCell = -1;
  float position = 0;     // index of the first row shown
  int lastSelect = -1;    // last SelectCell index and time
  float lastSelectTime = 0;
  bool animating = false;
  float movingFrom = 0, movingTo = 0;
  int top = 0, saved = 0;
  bool isLoaded = false;

  void Init(const LeaderboardData* leaderboard);
  void UpdateData(const std::vector<LeaderboardElementData>& items);
  void SelectCell(int index, float time = 0.35f);
  // 0 no copy, 1 pinned at the bottom edge, 2 at the top edge.
  int PinState() const;
  static float GetTopPos(int place, int count);
  void OnClickPlay() { OnClose(); }
  void OnClose();
  void OnClickInfo(bool active);
  void OnCheat();

 private:
  void Redraw();
  void Fill(const LeaderboardData& lb);
  engine::Routine LoadingRoutine();
  engine::Routine PlaceChange(int target, float duration);
  engine::Routine CountdownRoutine();
  engine::Routine CloseRoutine();
  std::vector<engine::Ref<LeaderboardElementController>> rows_;
  bool closing_ = false;
};

// The end panel of a finished ranking: the place, the rewards and the backend claim. The
// event it claims is the one it showed when it opened.
class LeaderboardEndPanelController : public engine::Component {
 public:
  engine::Ref<engine::Text> txtTop, txtDescription, txtName;
  engine::Ref<engine::Image> imgAvatar;
  std::function<void()> callBack;
  std::string eventId;
  int top = 0;
  std::vector<KeyValue> rewards;
  bool hasReward = false;
  bool claimed = false;  // the claim button acted
  bool granted = false;

  // Takes the finished event the bridge holds now.
  void Setup();
  void OnClickClaim();
  void PostClaim(std::function<void()> onSuccess, std::function<void()> onFail);
  void OnClose();

 private:
  void Grant();
  bool closing_ = false;
};

// The reward chest of the ranking and race end panels.
class ChestRewardAnimController : public engine::Component {
 public:
  std::string skin;
  std::string state;
  int place = 0;
  void Start() override;

 private:
  engine::Routine Play();
};
