#include "liveops/EventTaskButtons.h"

#include "engine/GameObject.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"

namespace {

void ShowIf(engine::Component& c, bool show) {
  if (c.gameObject()) c.gameObject()->SetActive(show);
}

}  // namespace

void EventCollectTaskController::UpdateData(bool) {
  auto* lc = TryInstance<LiveopsController>();
  bool running = lc && lc->IsInCollectEvent;
  if (!running && lc) lc->CollectMergePercent = lc->CollectSpawnPercent = 0;
  ShowIf(*this, running);
}

void EventAchievementTaskController::UpdateData() {
  auto* lc = TryInstance<LiveopsController>();
  ShowIf(*this, lc && lc->IsInAchievementEvent);
}

void EventLeaderboardTaskController::UpdateData() { ShowIf(*this, false); }

void EventRushTaskController::UpdateData() { ShowIf(*this, false); }

void Event1001TaskController::UpdateData() {
  auto* lc = TryInstance<LiveopsController>();
  ShowIf(*this, lc && lc->IsInEvent1001);
}
