#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "foundation/KeyValue.h"
#include "foundation/Message.h"
#include "foundation/Singleton.h"

namespace engine {
class GameObject;
class ScrollRect;
}  // namespace engine
class NewTaskUIItemController;
class EventLeaderboardTaskController;
class EventCollectTaskController;
class EventRushTaskController;
class EventAchievementTaskController;
class Event1001TaskController;

// The order strip of the merge scene: one card per current order of the board on show and one
// per current daily order, kept ready-sorted as the boards change.
class NewTaskUIController : public Singleton<NewTaskUIController>, public IMessageHandle {
 public:
  engine::Ref<engine::GameObject> TaskContainer;
  std::vector<engine::Ref<NewTaskUIItemController>> taskItemControllers;
  std::string pfTaskItem = "TaskItem";
  std::string pfDailyTaskItem = "DailyTaskItem";
  engine::Ref<engine::ScrollRect> scrollRect;
  engine::Ref<engine::GameObject> LuckyGift;
  engine::Ref<engine::GameObject> GOQueue;
  engine::Ref<engine::GameObject> BtnFinishAll;
  engine::Ref<EventLeaderboardTaskController> EventLBTask;
  engine::Ref<EventCollectTaskController> EventCollectTask;
  engine::Ref<EventRushTaskController> EventRushTask;
  engine::Ref<EventAchievementTaskController> EventAchievementTask;
  engine::Ref<Event1001TaskController> Event1001Task;
  float diff = 0;
  float pos = 0;
  bool IsFocusTask = false;
  bool isFinishAllTask = false;

  void OnDestroy() override;
  void Handle(const Message& message) override;

  void SetUpData();
  void RemoveSubcriber();
  void CheckCanCompleteTask();
  void CheckFinishAllTask();
  void ResetCurrentDailyTasks();
  void InitDailyTaskItem(const KeyValue& kv);
  NewTaskUIItemController* GetNewTaskUIItemController(const std::string& ID);
  void UpdateGameTask();
  void OnEndEventRush();
  void FocusEventCollect();
  void FocusEventAchievement();
  void FocusEventRush();
  bool TaskCanDoneConditionContainItem(const std::string& itemId) const;
  bool DailyTaskCanDoneConditionContainItem(const std::string& itemId) const;
  void OnBtnFinishAllTaskCick() {}

  // A card leaves the list (served or timed out).
  void RemoveCard(NewTaskUIItemController* card);
  // The live cards, in list order.
  std::vector<NewTaskUIItemController*> Cards() const;

 private:
  NewTaskUIItemController* AddCard(const std::string& templateAddress);
  void FocusOn(engine::GameObject* target);
  // Sets the scroll to want(view width, content scale, current offset), kept inside the strip.
  void ClampScroll(const std::function<float(float, float, float)>& want);
  bool subscribed_ = false;
};
