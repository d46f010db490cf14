/*
 * Runs the daily missions panel from opening to its delayed removal. Start subscribes to the
 * global timer and fills the panel; each tick then rewrites the countdown and refills the rows
 * when the local day changes. Mission rows get a pointer back to the panel so that a claim can
 * refresh the chests. Chests depend on two saved values, the missions marked "-1" and the number
 * of chests already taken, and are paid strictly in order.
 */
#include "progression/DailyMissionPanelController.h"

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "progression/DailyMissionUIItem.h"
#include "progression/DailyMissionsController.h"
#include "shell/UIController.h"
#include "shop/StarterPackIcon.h"

namespace {
// Packs the local date into one number that differs for every day; OnTick only tests it for
// change.
int Today() {
  engine::DateTime d = engine::Wall::LocalNow();
  return d.year * 10000 + d.month * 100 + d.day;
}
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.Get()) g->SetActive(on);
}
}  // namespace

void DailyMissionPanelController::Start() {
  GlobalTimer::Instance()->SubcribeITimer(this);
  subscribed_ = true;
  shownDay_ = Today();
  SetUpData();
  WriteCountdown();
}

void DailyMissionPanelController::OnDestroy() {
  // OnHide may already have unsubscribed, and the flag keeps that from happening twice.
  if (subscribed_) GlobalTimer::Instance()->UnSubcribeITimer(this);
  subscribed_ = false;
}

bool DailyMissionPanelController::IsNull() { return !gameObject() || IsDestroying(); }

void DailyMissionPanelController::SetUpData() {
  for (auto& row : DailyMissionUIItems)
    if (auto* r = row.Get()) {
      // Set before the row fills itself, since its claim and find buttons reach the panel through
      // this pointer.
      r->panel = this;
      r->SetUpData();
    }
  CheckDailyMissionMileStone();
  if (auto* icon = TryInstance<StarterPackIcon>()) {
    // Set up again at a day change: the day's mini pack replaces the one shown.
    if (auto* mini = miniPack.Get())
      for (int i = mini->ChildCount() - 1; i >= 0; --i) GetWorld().Destroy(mini->Child(i));
    if (icon->SpwanMiniPack(miniPack.Get())) Show(miniPack, true);
  } else {
    Show(miniPack, false);
  }
}

void DailyMissionPanelController::WriteCountdown() {
  engine::DateTime now = engine::Wall::LocalNow();
  double sinceMidnight = now.hour * 3600.0 + now.minute * 60.0 + now.second + now.millisecond / 1000.0;
  // Counts down to local midnight: at 23:00:00, 82800 seconds have passed and 3600 remain.
  if (auto* t = txtTimeCOuntDown.Get()) t->text = ToolHelper::GetTextTime(86400.0 - sinceMidnight);
}

void DailyMissionPanelController::OnTick() {
  WriteCountdown();
  // The rows follow the day change (the clock has reset the missions at the day's last second).
  if (const int today = Today(); today != shownDay_) {
    shownDay_ = today;
    SetUpData();
  }
}

void DailyMissionPanelController::OnHide() {
  // A second call during the half second of the closing animation must not restart it or queue
  // another removal.
  if (hiding_) return;
  hiding_ = true;
  // Ticks stop at once, not at the removal, so the rows are not refilled while the panel fades.
  if (subscribed_) GlobalTimer::Instance()->UnSubcribeITimer(this);
  subscribed_ = false;
  if (auto* anim = gameObject()->GetComponentInChildren<engine::Animator>()) anim->Play("Disappear");
  GetWorld().Destroy(gameObject(), 0.5);
}

void DailyMissionPanelController::CheckDailyMissionMileStone() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  int claimed = 0;
  for (const auto& kv : dc->gameData->ListDailyMission)
    if (kv.Value == "-1") ++claimed;
  // The bar is full at ten claimed missions, the number the fifth chest needs.
  if (auto* bar = imgBar.Get()) bar->fillAmount = claimed / 10.0f;
  const int m = dc->gameData->DailyMissionMilstone;
  for (int a = 0; a < 5; ++a) {
    const size_t i = static_cast<size_t>(a);
    auto chest = i < List1.size() ? List1[i] : engine::Ref<engine::GameObject>();
    auto tick = i < ListTick.size() ? ListTick[i] : engine::Ref<engine::GameObject>();
    auto claim = i < ListCanClaim.size() ? ListCanClaim[i] : engine::Ref<engine::GameObject>();
    if (a < m) {
      Show(chest, true);
      Show(tick, true);
      Show(claim, false);
    } else if (a == m && claimed >= 2 * (a + 1)) {
      Show(chest, false);
      Show(claim, true);
    } else {
      Show(chest, true);
      Show(tick, false);
      Show(claim, false);
    }
  }
}

void DailyMissionPanelController::OnMilestoneRewardClick(int ID) {
  static const char* kRewards[] = {"209_4_1", "203_7_1", "201_7_1", "205_7_1", "209_4_2"};
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData || ID < 1 || ID > 5) return;
  // Only the chest that is open now pays; a second tap before the rows refresh pays nothing.
  if (ID != dc->gameData->DailyMissionMilstone + 1) return;
  const size_t i = static_cast<size_t>(ID - 1);
  engine::GameObject* from = i < ListCanClaim.size() ? ListCanClaim[i].Get() : gameObject();
  if (auto* ui = TryInstance<UIController>()) ui->SpawnReward(kRewards[i], from, true);
  // Raised before the refresh and the notification check, because both read it to find the next
  // chest.
  dc->gameData->DailyMissionMilstone += 1;
  CheckDailyMissionMileStone();
  dc->SaveData(false);
  DailyMissionsController::CheckNotification();
  if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay("sfx_collect_experience");
}
