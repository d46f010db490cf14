/*
 * Repeats asynchronous work: Round starts a pass, and the pass's completion callback schedules the
 * next Round. The callback shares the busy and alive flags, so it may arrive after the runner is
 * destroyed.
 */
#include "sdk/ScheduledTaskRunnerService.h"

#include "engine/Component.h"
#include "engine/World.h"

ScheduledTaskRunnerService::~ScheduledTaskRunnerService() {
  *alive_ = false;
  RequestStop();
}

void ScheduledTaskRunnerService::StartAsync(engine::Component* owner, Work work) {
  owner_ = owner;
  world_ = owner ? &owner->GetWorld() : nullptr;
  work_ = std::move(work);
  running_ = true;
  busy_ = std::make_shared<bool>(false);
  Round();
}

void ScheduledTaskRunnerService::RequestStop() {
  running_ = false;
  if (pending_ && world_ && !world_->TearingDown()) world_->CancelDelayCall(pending_);
  pending_ = 0;
}

void ScheduledTaskRunnerService::Round() {
  // The delayed call that led here has been used up, so RequestStop must not cancel its id.
  pending_ = 0;
  if (!running_ || !owner_) return;
  auto schedule = [this] {
    if (!running_) return;
    pending_ = owner_->GetWorld().DelayCall(_delayMilliseconds / 1000.0, [this] { Round(); }, true, owner_);
  };
  if (*busy_) {
    schedule();  // a pass is still running: skip this round
    return;
  }
  *busy_ = true;
  auto busy = busy_;
  auto alive = alive_;
  work_([busy, alive, schedule] {
    *busy = false;
    if (*alive) schedule();
  });
}
