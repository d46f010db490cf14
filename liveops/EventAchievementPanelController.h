#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/ui/Graphic.h"
#include "liveops/LiveopsConfig.h"

// The step of the achievement ladder the points are on: index s, its size c, progress p in it.
// Past the last threshold all three are 0.
struct AchievementStep {
  int s = 0, c = 0, p = 0;
  static AchievementStep Of(int points, const std::vector<RewardsThreshold>& thresholds);
};

class EventAchievementPanelController;

// One mission row of the achievement panel.
class EventAchievementElementController : public engine::Component {
 public:
  int ID = 0;
  int Score = 0;  // sort key: done first, claimed last
  EventAchievementPanelController* panel = nullptr;
  engine::Ref<engine::Text> txtName, txtReward, txtCount;
  engine::Ref<engine::GameObject> goClaimed, btnClaim, goProgress, fill;
  bool cheat = false;

  void SetUpData();
  void OnBtnClaimClick();
  void OnCheat();
  bool CanClaim() const;
};

// One threshold marker of the achievement panel's strip.
class EventAchievementRewardController : public engine::Component {
 public:
  int index = 0;
  EventAchievementPanelController* panel = nullptr;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> txtThreshold, txtAmount;
  engine::Ref<engine::GameObject> goTick, btnClaim;
  bool grey = false;

  void SetUpData(int index, const std::string& iconName, const std::string& threshold, const std::string& amount);
  void CheckReward();
  void OnClick();
};

// The achievement event's panel: the mission list and the threshold strip.
class EventAchievementPanelController : public engine::Component {
 public:
  engine::Ref<engine::Text> txtTime, txtPoints;
  engine::Ref<engine::GameObject> tfMissions, tfStrip, progressBar, pointsBar, lastMarker, cheatBlock, info;
  engine::Ref<engine::GameObject> arrowLeft, arrowRight;
  std::string elementTemplate = "Liveops/AchievementMission";
  std::string markerTemplate = "Liveops/AchievementMarker";
  std::string tutorialTemplate = "Tutorial/EventAchievement";  // its first opening in an event
  std::vector<engine::Ref<EventAchievementElementController>> elements;
  std::vector<engine::Ref<EventAchievementRewardController>> markers;
  std::string characterState = "idle";

  void Start() override;
  void UpdateData();
  // Claims the next threshold when the points reach it.
  void OnClaimThreshold();
  void OnClickPlay();
  void OnHide();
  void OnClickInfo(bool active);
  void OnScrollValueChange(float x, float y);
  void OnCheat();
  // Element order after the last sort (mission ids).
  std::vector<int> Order() const;

 private:
  engine::Routine CountdownRoutine();
  bool hiding_ = false;
};
