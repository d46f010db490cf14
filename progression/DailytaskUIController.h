#pragma once
#include <memory>
#include <string>

#include "foundation/ITimer.h"
#include "progression/NewTaskUIItemController.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The card of a timed daily order: the order card with a countdown; served or timed out, the
// order is replaced by one of the next (or previous) difficulty step.
class DailytaskUIController : public NewTaskUIItemController, public ITimer {
 public:
  engine::Ref<engine::GameObject> Clock;
  engine::Ref<engine::Text> txtTimeCountDown;
  engine::Ref<engine::Image> imgProgressTimeCOuntDown;
  std::string infoDailyTask = "InfoDailyTask";
  std::shared_ptr<const ::DailyGameTask> DailyGameTask;
  KeyValue kv;
  double timeStamp = 0;
  bool unHappy = false;

  DailytaskUIController() { IsDailyTask = true; }

  void Start() override;
  void OnDestroy() override;

  using NewTaskUIItemController::SetUpData;
  void SetUpData(const KeyValue& entry) override;
  std::string GetCustomerAnimationData(int CustomerIndex) override;
  void CheckCanCompleteTask() override;
  void DoFinish() override;
  void OnTick() override;
  void OnAddTime(int) override {}
  bool IsNull() override;
  void OnBtnInfoClick();

 private:
  void LeaveClock();
  bool ticking_ = false;
};
