#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/audio/Audio.h"
#include "foundation/ConfigRecords.h"
#include "foundation/KeyValue.h"
#include "foundation/Message.h"

namespace engine {
class GameObject;
class SkeletonAnimation;
}  // namespace engine
class DataController;
class DisplayItem;
class TagDiceController;
class NewTaskUIController;

// Tasks of types 4 and 5 are judged by their unlock requirements (task done, player level).
inline bool IsLevelConditionTask(const GameTask& task) { return task.TaskType == 4 || task.TaskType == 5; }

// One customer card of the order strip: the items the order wants (ticked when the boards hold
// them), its rewards, the event token and dice it pays, and the serve button.
class NewTaskUIItemController : public engine::Component, public IMessageHandle {
 public:
  engine::Ref<engine::SkeletonAnimation> customer;
  std::vector<engine::Ref<DisplayItem>> TaskRequireItems;
  std::vector<engine::Ref<DisplayItem>> TaskRewardItems;
  engine::Ref<DisplayItem> EventToken;
  std::shared_ptr<const GameTask> gameTask;
  engine::AudioClipPtr sfx_task_can_done;
  engine::Ref<engine::GameObject> BtnFinish;
  engine::Ref<engine::GameObject> BtnFastFinish;
  int Score = 0;
  bool PreCheckFinish = false;
  bool isFinish = false;
  bool IsDailyTask = false;
  int TokenAmount = 0;
  std::string tokenID;
  engine::Ref<TagDiceController> tagDice;
  int DiceAmount = 0;
  // The strip the card sits on (set by the strip).
  engine::Ref<NewTaskUIController> strip;

  void Start() override;
  void OnDestroy() override;

  void Handle(const Message& message) override;
  virtual void SetUpData(const KeyValue&) {}
  void SetUpData(std::shared_ptr<const GameTask> task);
  virtual std::string GetCustomerAnimationData(int CustomerIndex);
  virtual void ResetPositionCustomerFigure();
  virtual void CheckCanCompleteTask();
  virtual void DoFinish();
  void OnBtnFinishClick();
  // The tester's fast finish: the order is served without its items.
  void OnBtnFastFinishClick();
  bool IsCompleteTask();
  void OnEndEventRush();
  // True from the serve button until the card is gone (a second tap serves nothing).
  bool IsServing() const { return serving_; }

  // The customer's current looping animation ("" before the first).
  std::string CustomerAnimation() const;
  const std::string& TaskID() const;

 protected:
  // Fills the card from an order (main or daily rules for tokens and dice).
  void FillCard(const GameTask& task);
  // Readiness over both boards: every entry's running need met.
  bool ComputeReady(bool updateCells);
  // Takes the order's items off the boards; false (nothing taken) when they are no longer all there.
  bool TakeItems();
  // Tokens and dice of a serve.
  void PayEventRewards();
  // Counts, pays and saves a served order and takes its card off the strip.
  void CompleteServe(DataController& dc, const GameTask& task);
  void PlayCustomer(const std::string& animation);
  void PlaceDiceBadge(bool ready);
  engine::Routine FinishMain();
  bool serving_ = false;
  bool subscribedShop_ = false;
  int levelSum_ = 0;
};
