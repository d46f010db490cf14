// The hub's live-ops event buttons, their countdowns and red dots, and the dice-event tutorial.
#include <string>

#include "engine/Catalogue.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"
#include "progression/CameraFurnitureFocus.h"
#include "progression/MainMenuState.h"
#include "services/APIController.h"
#include "shell/InteractionWidgets.h"
#include "shell/UIController.h"

namespace {

// A reference that resolves to null is skipped, so the callers below need no check of their own.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.Get()) g->SetActive(on);
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& text) {
  if (auto* x = t.Get()) x->text = text;
}

// The badge a place text sits on.
void ShowBadge(const engine::Ref<engine::Text>& t, bool on) {
  if (auto* x = t.Get())
    if (auto* badge = x->gameObject()->Parent()) badge->SetActive(on);
}

// The fallback covers both an empty lookup and one that hands back the key itself, so a raw key
// such as txt_completed does not reach a button.
std::string Localized(const char* key, const char* fallback) {
  std::string s = engine::Localization::Text(key);
  return s.empty() || s == key ? fallback : s;
}

// Reaching the threshold exactly counts. An index outside the list gives false: with three
// thresholds, index 3 has nothing left to reach.
bool ReachedThreshold(const std::vector<RewardsThreshold>& list, int index, int points) {
  return index >= 0 && index < static_cast<int>(list.size()) && points >= list[static_cast<size_t>(index)].Point;
}

// Whole seconds left until an end time (fraction dropped).
long long SecondsLeft(const engine::DateTime& end, const engine::DateTime& now, double shift = 0) {
  // The cast truncates toward zero, so half a second past the end (-0.5) still gives 0. The
  // countdown treats 0 as running and ends a full second past the end, at -1. A positive shift
  // shortens the time left.
  return static_cast<long long>(end.ToSeconds() - now.ToSeconds() - shift);
}

}  // namespace

// Works in layers: the flags are copied from the live-ops controller, the buttons follow the
// flags, then the blocks for upcoming and finished events override both. The copies belong to this
// state because the countdown switches them off on its own. Without a controller everything stays
// as it was.
void MainMenuState::CheckEvent() {
  auto* lo = TryInstance<LiveopsController>();
  if (!lo) return;
  isInCollectEvent = lo->IsInCollectEvent;
  isInLBEvent = lo->IsInLBEvent;
  isInRushEvent = lo->IsInRushEvent;
  isInAchievementEvent = lo->IsInAchievementEvent;
  isInEvent1001 = lo->IsInEvent1001;

  auto* dc = TryInstance<DataController>();
  const int level = dc ? dc->Level() : 0;
  Show(goBtnEventCollect, isInCollectEvent && !lo->IsEndCollect());
  Show(goBtnEventLB, isInLBEvent);
  Show(goBtnEventRush, isInRushEvent);
  Show(goBtnEventAchievement, isInAchievementEvent && !lo->IsEndAchievement());
  Show(goBtnEvent1001, isInEvent1001);
  // The lock shows only while the event is off and not yet ended, from level 2 on, so the open
  // button and the lock are not both switched on here.
  Show(goBtnEvent1001Lock, !isInEvent1001 && level >= 2 && !lo->IsEndEvent1001());
  // The locked event button is drawn gray.
  if (auto* lock = goBtnEvent1001Lock.Get(); lock && lock->ActiveSelf())
    if (auto* gray = lock->GetComponent<GrayAllImage>()) gray->DoGray();

  auto* api = TryInstance<APIController>();
  const bool boardLoaded = api && api->IsLoadedLBData;
  if (isInLBEvent && boardLoaded) {
    SetText(txtLBTop, std::to_string(api->LeaderboardRunningData.top));
  } else if (lo->IsPreLeaderboard()) {
    // This reverses the hiding done above for an event that has not started. While isInLBEvent is
    // off, the countdown leaves the "Coming soon" text alone.
    Show(goBtnEventLB, true);
    SetText(txtEventLBTime, Localized("txt_btn_coming", "Coming soon"));
    ShowBadge(txtLBTop, false);
  }
  if (isInRushEvent && boardLoaded) {
    SetText(txtRushTop, std::to_string(api->LeaderboardRunningData.top));
    if (lo->IsEndRush()) {
      SetText(txtEventRushTime, Localized("txt_completed", "Completed"));
      // Clearing the flag takes the rush out of the countdown, whose next pass would otherwise
      // write a time over "Completed". The collect and achievement blocks below rely on the same
      // step.
      isInRushEvent = false;
    }
  } else if (lo->IsPreRush()) {
    Show(goBtnEventRush, true);
    SetText(txtEventRushTime, Localized("txt_btn_coming", "Coming soon"));
    ShowBadge(txtRushTop, false);
  }
  if (lo->IsEndCollect()) {
    SetText(txtEventCollectTime, Localized("txt_completed", "Completed"));
    isInCollectEvent = false;
  }
  if (lo->IsEndAchievement()) {
    SetText(txtEventAchievementTime, Localized("txt_completed", "Completed"));
    isInAchievementEvent = false;
  }
  // Has to come after the button changes above: for a running rush it sets the button again from
  // the saved IsEndRush.
  CheckEventNotif();
}

// Reads the controller's flags, not this state's copies, which may already be off for a finished
// event. The dot of an event that is not running is left untouched.
void MainMenuState::CheckEventNotif() {
  auto* lo = TryInstance<LiveopsController>();
  auto* dc = TryInstance<DataController>();
  if (!lo || !dc || !dc->GetGameData()) return;
  const auto& data = dc->LiveopsData();
  if (lo->IsInCollectEvent)
    Show(goEventCollectNotif, !lo->IsEndCollect() && ReachedThreshold(lo->EventCollectConfig.RewardThresholds,
                                                                       data.CollectThreshold, data.CollectPoint));
  if (lo->IsInRushEvent) {
    // The dot needs at least 1000 points and an unfinished rush: 999 points keep it dark.
    Show(goEventRushNotif, !data.IsEndRush && data.LBPoint >= 1000);
    Show(goBtnEventRush, !data.IsEndRush);
  }
  if (lo->IsInAchievementEvent)
    Show(goEventAchievementNotif,
         !lo->IsEndAchievement() &&
             (lo->CheckAchievementDone() || ReachedThreshold(lo->EventAchievementConfig.RewardThresholds,
                                                             data.AchievementThreshold, data.AchievementPoint)));
}

void MainMenuState::OnEndEventRush() {
  auto* dc = TryInstance<DataController>();
  if (dc && dc->GetGameData()) Show(goBtnEventRush, !dc->LiveopsData().IsEndRush);
}

// CheckEvent must run first because it sets the flags that the countdown pass tests. The first
// pass follows at once, so the texts do not wait a second to fill in. The loop has no exit of its
// own and runs until the routine is stopped.
engine::Routine MainMenuState::DisplayTime() {
  CheckEvent();
  while (true) {
    UpdateEventTimes();
    co_await engine::WaitForSeconds(1);
  }
}

// Collect, achievement and 1001 end times are compared with local time, while leaderboard and rush
// end times are compared with UTC shifted by the API's DiffTime. Mixing the two would move an end
// by the time zone offset.
void MainMenuState::UpdateEventTimes() {
  auto* lo = TryInstance<LiveopsController>();
  if (!lo) return;
  const engine::DateTime local = engine::Wall::LocalNow();
  const engine::DateTime utc = engine::Wall::UtcNow();
  auto* api = TryInstance<APIController>();
  const double diff = api ? static_cast<double>(api->DiffTime) : 0;
  // Each running countdown: its text, or, once past the end, the button hidden and the flag off.
  auto run = [](bool& flag, long long left, const engine::Ref<engine::Text>& text,
                const engine::Ref<engine::GameObject>& button) {
    // The result is true only on the pass that finds the end crossed. That pass turns the flag
    // off, so later passes stop here and the end marks below are set once, until CheckEvent raises
    // the flag again.
    if (!flag) return false;
    if (left >= 0) {
      SetText(text, ToolHelper::GetTextTime(static_cast<double>(left)));
      return false;
    }
    Show(button, false);
    flag = false;
    return true;
  };
  // The end mark is raised only when the countdown ran out by itself, not when the event is shown
  // by the cheat flag or is already finished.
  if (run(isInCollectEvent, SecondsLeft(lo->CollectEndTime, local), txtEventCollectTime, goBtnEventCollect))
    if (!lo->IsCheatShowCollect && !lo->IsEndCollect()) lo->IsShowEndCollect = true;
  run(isInLBEvent, SecondsLeft(lo->LBEndTime, utc, diff), txtEventLBTime, goBtnEventLB);
  if (run(isInRushEvent, SecondsLeft(lo->RushEndTime, utc, diff), txtEventRushTime, goBtnEventRush))
    if (!lo->IsEndRush()) lo->IsShowEndRush = true;
  if (run(isInAchievementEvent, SecondsLeft(lo->AchievementEndTime, local), txtEventAchievementTime,
          goBtnEventAchievement))
    if (!lo->IsCheatShowAchievement && !lo->IsEndAchievement()) lo->IsShowEndAchievement = true;
  run(isInEvent1001, SecondsLeft(lo->Event1001EndTime, local), txtEvent1001, goBtnEvent1001);
}

void MainMenuState::OnClickEventLBBtn() {
  if (auto* lo = TryInstance<LiveopsController>()) lo->OnClickEventLBBtn();
}
void MainMenuState::OnClickEventCollectBtn() {
  if (auto* lo = TryInstance<LiveopsController>()) lo->OnClickEventCollectBtn();
}
void MainMenuState::OnClickEventRushBtn() {
  if (auto* lo = TryInstance<LiveopsController>()) lo->OnClickEventRushBtn();
}
void MainMenuState::OnClickEventAchievementBtn() {
  if (auto* lo = TryInstance<LiveopsController>()) lo->OnClickEventAchievementBtn();
}
void MainMenuState::OnClickEvent1001Btn() {
  if (auto* lo = TryInstance<LiveopsController>()) lo->OnClickEvent1001Btn();
}

// Only the first {0} is replaced, by the opening level; a text without the placeholder is shown
// unchanged.
void MainMenuState::OnClickEvent1001BtnLock() {
  std::string text = engine::Localization::Text("txt_lock_event");
  if (auto at = text.find("{0}"); at != std::string::npos)
    text.replace(at, 3, std::to_string(LiveopsController::kEvent1001OpenLevel));
  if (auto* ui = TryInstance<UIController>()) ui->ShowNotification(text);
}

// ---- the dice-event tutorial ----

bool MainMenuState::CheckEvent1001Tutorial(bool force) {
  auto* lo = TryInstance<LiveopsController>();
  auto* dc = TryInstance<DataController>();
  if (!lo || !dc || !dc->GetGameData()) return false;
  // Unless forced, the tutorial needs a running event still at step 0. Otherwise the finish popup
  // gets its chance, and its result tells the caller whether something was shown.
  if (!force && (!lo->IsInEvent1001 || dc->LiveopsData().Event1001.Step != 0)) return lo->ShowFinishEvent1001();
  engine::Ref<MainMenuState> self(this);
  lo->ShowEndEvent1001([self] {
    // The callback may run after the hub has closed, so it holds a reference and starts the
    // routine only if the state still exists and is active.
    if (self && self->IsActiveAndEnabled()) self->StartRoutine(self->IShowTutEvent1001());
  });
  return true;
}

engine::Routine MainMenuState::IShowTutEvent1001() {
  auto& world = GetWorld();
  if (world.GetCatalogue().HasTemplate(pfTutBtnEvent1001)) world.Instantiate(pfTutBtnEvent1001, gameObject()->Parent());
  engine::Vec3 spot{};
  if (!listPosEvent1001.empty()) spot = listPosEvent1001[0];
  auto* dc = TryInstance<DataController>();
  // Zone counts from 1 and the list from 0: zone 3 gives index 2. Zone 1, or a zone beyond the
  // list, keeps the first spot, and an empty list keeps the default position.
  const int z = dc && dc->GetGameData() ? dc->LiveopsData().Event1001.Zone - 1 : 0;
  if (z > 0 && z < static_cast<int>(listPosEvent1001.size())) spot = listPosEvent1001[static_cast<size_t>(z)];
  co_await engine::WaitForSeconds(0.2);
  ZoomCamera(14, 0.5f);
  // Waits slightly longer than the 0.5 seconds given to the zoom, so the camera is moved to the
  // spot after the zoom has had its time.
  co_await engine::WaitForSeconds(0.55);
  if (auto* cam = GetWorld().FindObjectOfType<CameraFurnitureFocus>()) cam->FocusPosition(spot);
}

void MainMenuState::CheckTutDecorationEvent1001Tutorial() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData() || dc->IsDoneTutorial("tut_decor_event_1001")) return;
  // Recorded before the template is looked up, so a later call returns early whether or not
  // anything was created.
  dc->AddDoneTutorial("tut_decor_event_1001");
  auto& world = GetWorld();
  if (world.GetCatalogue().HasTemplate(pfTutDecorationEvent1001))
    world.Instantiate(pfTutDecorationEvent1001, gameObject()->Parent());
}
