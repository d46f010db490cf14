#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/KeyValue.h"
#include "foundation/Message.h"

struct MilestonesData;
struct PlayerLevelData;
namespace engine {
class Animator;
class Catalogue;
class GameObject;
class Image;
class SkeletonAnimation;
class Text;
}  // namespace engine

// One dot of the day milestone strip.
class MileStoneItemController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> GoTick, GoLock, GoCurrent;
  // 1 passed, 2 current, 3 locked.
  void SetUpData(int status);
  int status = 0;
};

// The popup behind the top bar's level badge: day milestone, level progress, level-up.
class PanelLevelController : public engine::Component, public IMessageHandle {
 public:
  static constexpr const char* kTemplate = "LevelPanel";
  static constexpr const char* kMilestoneTemplate = "MileStoneItem";
  bool IsHiding() const { return hiding_; }  // closing: on its way out
  static constexpr const char* kRewardTemplate = "LevelRewardItem";
  static constexpr const char* kLevelUpRewardTemplate = "LevelUpRewardItem";
  static void Register(engine::Catalogue& catalogue);

  engine::Ref<engine::Image> imgProgressBar, imgLevelIcon;
  engine::Ref<engine::Text> txtLevel, txtEXP, txtLevelName, txtDay, txtMilestoneTitle, txtLevelTitle;
  engine::Ref<engine::Animator> animator;
  std::string pfItemReward = kRewardTemplate, pfItemMilsstone = kMilestoneTemplate;
  engine::Ref<engine::GameObject> Contain, mlContain, GoLevelInfo, GoMileStone, GoMilestoneReward,
      GrayBtnMilestonReward, BtnMilestonReward, GoBtnPlay, tfContainLevelUp, goLevel, goLevelUp, goLevelUpAds,
      goLevelUpNoAds;
  std::vector<engine::Ref<engine::GameObject>> goTitleLevelUps;
  engine::Ref<engine::Text> txtLevelUp;
  engine::Ref<engine::SkeletonAnimation> levelUpFigure;
  std::string pfItemLevelUpReward = kLevelUpRewardTemplate;

  // Dot status per required level: 1 passed, 2 current, 3 locked.
  static std::vector<int> MilestoneStatuses(const MilestonesData& m, int level);
  static bool CanClaimMilestone(const MilestonesData& m, int level);

  void Start() override;
  void OnDestroy() override;
  void Handle(const Message& message) override;
  void OnBtnClaimMilestoneClick();
  void OnBtnClaimMilestoneX2Click();
  void OnBtnLevelUpClick();
  void OnBtnLevelUpx2Click();
  void OnBtnPlayMergeClick();
  void OnHide();
  void DoLevelUp();
  // What the rewarded ads of the doubling buttons pay once the player earned them.
  void OnMilestoneX2Earned();
  void OnLevelUpx2Earned();

  // What the panel shows after it started.
  enum class View { None, Milestone, Level, LevelUp };
  View view = View::None;
  int done = 0, total = 0;
  float progress = 0;  // done share (1 for a level without tasks)
  std::vector<int> dots;
  bool canClaim = false;
  // The width the progress bar has at full progress.
  float progressBarWidth = 0;

 private:
  void SetUpMilestoneStrip(const MilestonesData& m, int level);
  void ShowMilestoneView(const MilestonesData& m);
  void ShowLevelView(const PlayerLevelData* lv, int level);
  void LoadIcon(const std::string& iconId);
  engine::Routine LevelUpRoutine(std::vector<KeyValue> rewards, int level);
  // Pays the current milestone `factor` times over and moves to the next day; false when the
  // milestone cannot be claimed (already claimed, or its levels are not all passed).
  bool GrantMilestone(int factor);
  void Pop(engine::GameObject* go, float to);
  bool subscribed_ = false, claimed_ = false, levelledUp_ = false, hiding_ = false;
};
