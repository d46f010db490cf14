/*
 * Declares a panel row that is tied to its mission by ID and redraws itself from table and save
 * through SetUpData.
 */
#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine
struct DailyMissionsData;
class DailyMissionPanelController;

// One row of the daily-missions panel.
class DailyMissionUIItem : public engine::Component {
 public:
  engine::Ref<engine::GameObject> goInfo;
  engine::Ref<engine::GameObject> goClaimed;
  engine::Ref<engine::GameObject> btnClaim;
  engine::Ref<engine::GameObject> btnFind;
  engine::Ref<engine::Image> imgIcon;
  engine::Ref<engine::Text> txtName;
  engine::Ref<engine::Text> txtReward;
  engine::Ref<engine::Text> txtCount;
  std::string grayMat = "Gray";
  engine::Ref<engine::GameObject> iconEnergy;
  engine::Ref<engine::GameObject> iconGem;
  engine::Ref<engine::GameObject> iconCash;
  int ID = 0;
  // Points into DailyMissionsController's table, so it is valid only until that table is replaced;
  // SetUpData looks it up again. Null means the ID has no mission, and claiming then does nothing.
  const DailyMissionsData* data = nullptr;
  engine::Ref<DailyMissionPanelController> panel;

  void SetUpData();
  void OnBtnClaimClick();
  void OnBtnFindClick();
};
