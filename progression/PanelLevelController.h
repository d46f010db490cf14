#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

struct MilestonesData;
namespace engine { class GameObject; class Catalogue; }

// The popup behind the top bar's level badge: day milestone, level progress, level-up.
class PanelLevelController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "LevelPanel";
  static void Register(engine::Catalogue& catalogue);

  // Dot status per required level: 1 passed, 2 current, 3 locked.
  static std::vector<int> MilestoneStatuses(const MilestonesData& m, int level);
  static bool CanClaimMilestone(const MilestonesData& m, int level);

  void Start() override;
  void OnBtnClaimMilestoneClick();
  void OnBtnClaimMilestoneX2Click();
  void OnBtnLevelUpClick();
  void OnBtnLevelUpx2Click();
  void OnBtnPlayMergeClick();
  void OnHide();
  void DoLevelUp();

  // What the panel shows after it started.
  enum class View { None, Milestone, Level, LevelUp };
  View view = View::None;
  int done = 0, total = 0;
  float progress = 0;  // done share, 0 when the level lists no task
  std::vector<int> dots;
  bool canClaim = false;

 private:
  void GrantMilestone(int factor);
  bool claimed = false, levelledUp = false, hiding = false;
};
