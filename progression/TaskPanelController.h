#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/ConfigRecords.h"
#include "foundation/IngameItemData.h"

namespace engine {
class Animator;
class Catalogue;
class GameObject;
class Text;
}  // namespace engine
class DisplayItem;
class TaskItemController;

// The list of the level's current tasks, opened from the hub and from the board.
class TaskPanelController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "TaskPanel";
  static constexpr const char* kRowTemplate = "TaskItemRow";
  static constexpr const char* kCellTemplate = "TaskConditionCell";
  std::string pfTaskItem = kRowTemplate;
  engine::Ref<engine::GameObject> TaskContent;
  std::vector<engine::Ref<TaskItemController>> taskItemControllers;
  engine::Ref<engine::Animator> animator;
  std::string tutorial12000000Template = "Tutorial12000000";

  void Start() override;
  void SetUpData();
  TaskItemController* GetTaskItemController(const std::string& TaskID);
  void OnHide();

 private:
  bool hiding_ = false;
};

// One row of the task list.
class TaskItemController : public engine::Component {
 public:
  engine::Ref<engine::Text> taskTitle, txtTaskDes;
  std::string pfItem = TaskPanelController::kCellTemplate;
  engine::Ref<engine::GameObject> BtnFinish, BtnGo, goType1, goType4_5, Content;
  GameTask gameTask;
  std::string sfx_task_complete = "sfx_task_complete";
  engine::Ref<TaskPanelController> panel;  // the list the row belongs to
  bool ready = false;

  void SetUpData(const GameTask& task);
  bool IsCompleteTask();
  void OnBtnFinishClick();
  void OnBtnGoClick();

 private:
  bool tapped_ = false;
};

// A task's detail in the hub, with the claim that takes its items off the saved boards.
class TaskDetailPanel : public engine::Component {
 public:
  static constexpr const char* kTemplate = "TaskDetailCanvas";
  static constexpr const char* kRewardCellTemplate = "TaskRewardCell";

  engine::Ref<engine::Text> unlockDescription;
  engine::Ref<engine::GameObject> claimBtn, playBtn, closeBtn, levelCondition;
  std::string itemRewardTemplate = kRewardCellTemplate, itemConditionTemplate = TaskPanelController::kCellTemplate;
  std::string tutorial0_1_1_1Template = "Tutorial0_1_1_1", tutorial13000000Template = "Tutorial13000000",
              tutorial15000000Template = "Tutorial15000000", tutorial17000000Template = "Tutorial17000000",
              removeAdsPopUpTemplate = "RemoveAdsPopUp";
  engine::Ref<engine::GameObject> conditions, rewards, itemInQueuePosition;
  std::string itemPropTemplate = "ItemDoneTask";
  GameTask task;

  // Clones the panel from `address` and gives it the task; null without such a template.
  static TaskDetailPanel* Spawn(const GameTask& task, const std::string& address = kTemplate);
  void Init(const GameTask& t) { task = t; }
  void Start() override;
  void OnClickClaim();
  void OnClickPlay();
  void OnClickClose();
  // The claim; the tutorials start it directly.
  engine::Routine DelayClaimReward();

  bool claiming = false;  // the claim has started (the button reacts once)
  bool claimed = false;   // the items were taken and the task is done

 private:
  // Picks every wanted instance first; empty when the boards do not hold them all.
  bool PickItems(IngameItemList& picks);
  void PayRewards();
  void FlyItem(const std::string& id, engine::GameObject* from);
  bool closing_ = false;
};
