/*
 * Runs one card of a daily order, from binding it to a saved entry until it is served or its time
 * is up. The clock drives the countdown, and both endings first replace the saved order, then take
 * the card off the strip, leave the clock and destroy the card. The card holds its own copy of the
 * entry, and that copy is what the replacement is asked for.
 */
#include "progression/DailytaskUIController.h"

#include "board/GamePlayController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Skeleton.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/ResourceHelper.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "progression/DailyMissionsController.h"
#include "progression/DailyTasksManager.h"
#include "progression/NewTaskUIController.h"
#include "services/APIController.h"
#include "shell/UIController.h"

void DailytaskUIController::Start() {
  NewTaskUIItemController::Start();
  GlobalTimer::Instance()->SubcribeITimer(this);
  // Remembers the subscription, so LeaveClock unsubscribes once although both the card's end and
  // OnDestroy call it.
  ticking_ = true;
}

void DailytaskUIController::OnDestroy() {
  LeaveClock();
  NewTaskUIItemController::OnDestroy();
}

void DailytaskUIController::LeaveClock() {
  if (ticking_) GlobalTimer::Instance()->UnSubcribeITimer(this);
  ticking_ = false;
}

bool DailytaskUIController::IsNull() { return !gameObject() || IsDestroying(); }

void DailytaskUIController::SetUpData(const KeyValue& entry) {
  kv = entry;
  try {
    timeStamp = kv.GetValueToDouble();
  } catch (...) {
    // An unreadable start time counts as 0, so the order expires on the next tick.
    timeStamp = 0;
  }
  DailyGameTask = DailyTasksManager::GetDailyGameTaskData(kv.Key);
  if (!DailyGameTask) return;
  // Points at the task inside the row while sharing ownership of the whole row, so nothing is
  // copied and the row outlives a table reload.
  gameTask = std::shared_ptr<const GameTask>(DailyGameTask, &DailyGameTask->GameTask);
  FillCard(*gameTask);
  // Lets the impatient animation play again for a newly bound order.
  unHappy = false;
  CheckCanCompleteTask();
}

std::string DailytaskUIController::GetCustomerAnimationData(int CustomerIndex) {
  auto* res = TryInstance<ResourceHelper>();
  if (res && !res->SDACustomerDaily.empty()) return res->GetCustomerAnimationDataDaily(CustomerIndex);
  return "customer_daily";
}

void DailytaskUIController::CheckCanCompleteTask() {
  NewTaskUIItemController::CheckCanCompleteTask();
  if (auto* c = Clock.Get()) c->SetActive(!isFinish);
}

void DailytaskUIController::OnTick() {
  // No countdown while the order is being served, so it cannot expire halfway.
  if (!DailyGameTask || serving_) return;
  const double now = GlobalTimer::Instance()->GetUnixTimeStampNow(false);
  const double limit = DailyGameTask->TimeLimit;
  // With a limit of 600 s and 150 s elapsed, 450 s remain and the bar is filled to 0.25.
  const double remaining = limit - (now - timeStamp);
  if (auto* t = txtTimeCountDown.Get()) t->text = ToolHelper::GetTextTime(remaining);
  if (auto* img = imgProgressTimeCOuntDown.Get()) img->fillAmount = limit > 0 ? static_cast<float>(1 - remaining / limit) : 1;
  // The flag makes the animation start once instead of restarting on each tick.
  if (remaining < 30 && !unHappy) {
    unHappy = true;
    if (auto* figure = customer.Get()) figure->SetAnimation(0, "frustrating", true);
  }
  if (remaining <= 0) {
    // The saved order is replaced before the strip is rebuilt below, so the strip reads the new
    // entry.
    DailyTasksManager::ResetDailyTask1Type(kv, false);
    auto* s = strip.Get();
    if (s) {
      s->RemoveCard(this);
      s->CheckFinishAllTask();
    }
    LeaveClock();
    GetWorld().Destroy(gameObject());
    if (s) s->ResetCurrentDailyTasks();
    if (auto* board = GamePlayController::instance.Get()) board->CheckItemOnBoardTask();
  }
}

void DailytaskUIController::DoFinish() {
  auto* dc = TryInstance<DataController>();
  // TakeItems stands last in the test, so no items are taken when the data or the task is missing.
  if (!dc || !dc->gameData || !gameTask || !TakeItems()) {
    engine::Log::Warning("daily order " + TaskID() + " is no longer ready: not served");
    // Reopens the card: the countdown goes on and the ready state is worked out again.
    serving_ = false;
    CheckCanCompleteTask();
    return;
  }
  DailyMissionsController::OnAddDailyMissionsDataValue(5, 1);
  std::shared_ptr<const GameTask> task = gameTask;
  if (auto* ui = TryInstance<UIController>()) ui->SpawnTaskReward(*task, gameObject());
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
  // Moves the order one step up in the saved list; the strip rebuild and the save below depend on
  // it.
  DailyTasksManager::ResetDailyTask1Type(kv, true);
  PayEventRewards();
  if (auto* s = strip.Get()) {
    s->RemoveCard(this);
    s->ResetCurrentDailyTasks();
  }
  LeaveClock();
  APIController::TrackTask(task->TaskID, TaskQuestStatus::done);
  // Saved after the items, rewards and replacement, so one save covers them all.
  dc->SaveData(false);
  if (auto* board = GamePlayController::instance.Get()) board->CheckItemOnBoardTask();
  GetWorld().Destroy(gameObject(), 0.1);
}

void DailytaskUIController::OnBtnInfoClick() {
  if (!GetWorld().Instantiate(infoDailyTask)) engine::Log::Warning("no template " + infoDailyTask);
}
