#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/ITimer.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
class DailyMissionUIItem;

// The daily-missions panel: the mission rows, the five milestone chests and the day's countdown.
class DailyMissionPanelController : public engine::Component, public ITimer {
 public:
  engine::Ref<engine::Text> txtTimeCOuntDown;
  std::vector<engine::Ref<DailyMissionUIItem>> DailyMissionUIItems;
  engine::Ref<engine::Image> imgBar;
  std::vector<engine::Ref<engine::GameObject>> List1;         // chests
  std::vector<engine::Ref<engine::GameObject>> ListTick;      // ticks of claimed chests
  std::vector<engine::Ref<engine::GameObject>> ListCanClaim;  // chest claim buttons
  engine::Ref<engine::GameObject> miniPack;

  void Start() override;
  void OnDestroy() override;
  void SetUpData();
  void OnTick() override;
  void OnAddTime(int) override {}
  bool IsNull() override;
  void OnHide();
  void OnMilestoneRewardClick(int ID);
  void CheckDailyMissionMileStone();

 private:
  void WriteCountdown();
  int shownDay_ = 0;  // yyyymmdd of the rows' day
  bool subscribed_ = false;
  bool hiding_ = false;
};
