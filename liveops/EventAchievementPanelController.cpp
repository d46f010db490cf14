/*
 * Runs the achievement event's panel, where claimed missions add points and reached thresholds pay
 * rewards. The panel's UpdateData is the central refresh: it has the rows and markers reread the
 * save, sorts the rows by the score they computed, then resizes the bars and moves the strip. Both
 * kinds of claim change the save data in memory first, then refresh the screen and write the save.
 * Rows and markers reach the panel through a plain pointer that Start sets, so Start has to run
 * before their clicks can refresh or claim through it.
 */
#include "liveops/EventAchievementPanelController.h"

#include <algorithm>
#include <cmath>

#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "foundation/DataController.h"
#include "foundation/LiveopsData.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "liveops/EventRewardGrant.h"
#include "liveops/EventTaskButtons.h"
#include "liveops/LiveopsController.h"
#include "liveops/LiveopsUi.h"
#include "progression/MainMenuState.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"

using namespace liveops_ui;

namespace {

LiveopsController* Live() { return TryInstance<LiveopsController>(); }
// Gives null until the game data is loaded, so callers need only one check before touching the
// save.
DataController* Data() {
  auto* dc = TryInstance<DataController>();
  return dc && dc->GetGameData() ? dc : nullptr;
}
// Only the first placeholder is replaced, and a text without one comes back unchanged.
std::string Format1(std::string text, int arg) {
  auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, std::to_string(arg));
  return text;
}

}  // namespace

// Finds the first threshold above the points and measures from the one before it. With thresholds
// 50 and 120, 70 points give index 1, size 70 and progress 20; exactly 50 points already count as
// index 1 with progress 0.
AchievementStep AchievementStep::Of(int ap, const std::vector<RewardsThreshold>& t) {
  for (size_t k = 0; k < t.size(); ++k) {
    if (ap >= t[k].Point) continue;
    if (k == 0) return {0, t[0].Point, ap};
    return {static_cast<int>(k), t[k].Point - t[k - 1].Point, ap - t[k - 1].Point};
  }
  return {0, 0, 0};
}

// ---- mission row ----

bool EventAchievementElementController::CanClaim() const {
  auto* lc = Live();
  const auto* m = lc ? lc->GetEventAchievementMission(ID) : nullptr;
  const auto* e = lc ? lc->GetAchievementSave(ID) : nullptr;
  if (!m || !e || !lc->IsInAchievementEvent) return false;
  const int v = LiveopsController::ProgressOf(*e);
  // A progress of -1 means already claimed and blocks even the cheat, which otherwise stands in
  // for a reached count.
  return v != -1 && (v >= m->Count || cheat);
}

void EventAchievementElementController::SetUpData() {
  auto* lc = Live();
  const auto* m = lc ? lc->GetEventAchievementMission(ID) : nullptr;
  const auto* e = lc ? lc->GetAchievementSave(ID) : nullptr;
  if (!m || !e) {
    // A mission the table lacks: the row stays out of the list.
    if (auto* go = gameObject()) go->SetActive(false);
    // One more than a claimed row's 1000, so a hidden row sorts behind the claimed ones.
    Score = 1001;
    return;
  }
  if (auto* go = gameObject()) go->SetActive(true);
  const int v = LiveopsController::ProgressOf(*e);
  const bool claimed = v == -1;
  Show(goClaimed, claimed);
  Show(btnClaim, !claimed && (v >= m->Count || cheat));
  // A claimed row keeps its progress bar, drawn full, while a finished but unclaimed row shows the
  // button instead.
  Show(goProgress, claimed || v < m->Count);
  SetText(txtReward, std::to_string(m->Reward));
  const std::string key = "txt_Event_Achievement_Name_" + std::to_string(ID);
  SetText(txtName, Format1(engine::Localization::Text(key), m->Count));
  // Progress can exceed the count, so the share is capped at 1 to keep the bar within its 200
  // width; a count of zero reads as full rather than dividing by zero.
  const float frac = claimed ? 1.f : (m->Count > 0 ? std::min(static_cast<float>(v) / m->Count, 1.f) : 1.f);
  SetText(txtCount, claimed ? std::to_string(m->Count) + "/" + std::to_string(m->Count)
                            : e->Value + "/" + std::to_string(m->Count));
  if (auto* f = fill.Get())
    if (auto* rt = f->GetComponent<engine::RectTransform>()) rt->sizeDelta.x = 200 * frac;
  const int percent = m->Count > 0 ? static_cast<int>(std::floor(static_cast<double>(v) / m->Count * 100)) : 100;
  // Lower scores come first, so progress lifts a row and a larger reward lowers it: a reward of 20
  // at 5 of 10 scores 20 - 50 = -30, and at 10 of 10 it scores -80.
  Score = claimed ? 1000 : m->Reward - percent;
}

void EventAchievementElementController::OnBtnClaimClick() {
  if (!CanClaim()) return;
  auto* lc = Live();
  auto* dc = Data();
  const auto* m = lc->GetEventAchievementMission(ID);
  KeyValue* e = lc->GetAchievementSave(ID);
  // CanClaim does not look at the game data, so it is checked here before anything is paid.
  if (!dc || !m || !e) return;
  dc->LiveopsData().AchievementPoint += m->Reward;
  // The claimed mark replaces the progress value itself, which makes a second click fail in
  // CanClaim.
  e->Value = "-1";
  cheat = false;
  SetUpData();
  dc->SaveData(false);
  if (panel) panel->UpdateData();
  if (auto* hub = GetWorld().FindObjectOfType<MainMenuState>()) hub->CheckEvent();
  FirebaseServiceController::TrackingEvenAchievement("completed_mission_" + std::to_string(ID));
}

void EventAchievementElementController::OnCheat() {
  auto* api = TryInstance<APIController>();
  if (!api || !api->isTester) return;
  // Only the row's flag changes, not the saved progress, so the count shown stays the same while
  // the claim button appears.
  cheat = true;
  SetUpData();
}

// ---- threshold marker ----

void EventAchievementRewardController::SetUpData(int i, const std::string& iconName, const std::string& threshold,
                                                 const std::string& amount) {
  index = i;
  if (auto* img = icon.Get()) img->sprite = iconName;
  SetText(txtThreshold, threshold);
  SetText(txtAmount, amount);
}

// Compares the marker's index with the number of thresholds claimed. With 2 claimed, markers 0 and
// 1 are ticked, marker 2 offers its button once the points suffice, and marker 3 waits even if the
// points already reach it.
void EventAchievementRewardController::CheckReward() {
  auto* lc = Live();
  auto* dc = Data();
  if (!lc || !dc) return;
  const auto& t = lc->EventAchievementConfig.RewardThresholds;
  if (index < 0 || index >= static_cast<int>(t.size())) return;
  const auto& l = dc->LiveopsData();
  const int claimed = l.AchievementThreshold;
  SetText(txtThreshold, std::to_string(t[index].Point));
  if (index < claimed) {
    if (auto* a = txtAmount.Get()) a->gameObject()->SetActive(false);
    Show(goTick, true);
    Show(btnClaim, false);
    if (auto* img = icon.Get()) img->gameObject()->SetActive(false);
    grey = true;
  } else if (index == claimed) {
    Show(goTick, false);
    Show(btnClaim, l.AchievementPoint >= t[index].Point);
    grey = false;
  } else {
    Show(goTick, false);
    Show(btnClaim, false);
    grey = true;
  }
}

void EventAchievementRewardController::OnClick() {
  // The index is not passed on: the panel claims the next threshold in order, whichever marker was
  // clicked.
  if (panel) panel->OnClaimThreshold();
}

// ---- panel ----

void EventAchievementPanelController::Start() {
  auto* api = TryInstance<APIController>();
  Show(cheatBlock, api && api->isTester);
  auto* lc = Live();
  if (!lc) return;
  for (auto& e : elements)
    if (auto* el = e.Get()) el->panel = this;
  const auto& t = lc->EventAchievementConfig.RewardThresholds;
  const int n = static_cast<int>(t.size());
  markers.clear();
  for (int i = 0; i < n; ++i) {
    EventAchievementRewardController* m = nullptr;
    // The last threshold uses the marker already placed in the scene; the others are made from the
    // template.
    if (i == n - 1) {
      if (auto* last = lastMarker.Get()) m = last->GetComponent<EventAchievementRewardController>();
    } else if (auto* go = GetWorld().Instantiate(markerTemplate, tfStrip.Get())) {
      // Markers are spread evenly whatever their point values: with four thresholds the first
      // stands at 400 and the third at 1200.
      if (auto* rt = go->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({1600.f / n * (i + 1), -19});
      m = go->GetComponent<EventAchievementRewardController>();
    }
    // A missing template or component costs only this marker; the remaining ones are still built.
    if (!m) continue;
    m->panel = this;
    const auto& rewards = t[i].Rewards;
    m->SetUpData(i, RewardIcon(rewards), std::to_string(t[i].Point), rewards.empty() ? "" : "x" + rewards[0].Value);
    markers.emplace_back(m);
  }
  // Comes after the markers are stored, because the refresh also sets their ticks and buttons.
  UpdateData();
  StartRoutine(CountdownRoutine());
  auto* dc = Data();
  if (dc && lc->IsInAchievementEvent && !dc->LiveopsData().IsShowAchievementTut) {
    // The flag is set before the template is tried, so the tutorial gets one attempt even if the
    // template is missing.
    dc->LiveopsData().IsShowAchievementTut = true;
    if (!GetWorld().Instantiate(tutorialTemplate)) engine::Log::Info("no template " + tutorialTemplate);
    dc->SaveData(false);
  }
}

std::vector<int> EventAchievementPanelController::Order() const {
  std::vector<int> ids;
  for (const auto& e : elements)
    if (auto* el = e.Get()) ids.push_back(el->ID);
  return ids;
}

void EventAchievementPanelController::UpdateData() {
  auto* lc = Live();
  auto* dc = Data();
  if (!lc || !dc) return;
  for (auto& e : elements)
    if (auto* el = e.Get()) el->SetUpData();
  // A stable sort keeps rows with equal scores from swapping places between refreshes, and empty
  // references, at 2000, end up last.
  std::stable_sort(elements.begin(), elements.end(), [](const auto& a, const auto& b) {
    return (a.Get() ? a.Get()->Score : 2000) < (b.Get() ? b.Get()->Score : 2000);
  });
  // Sorting the list alone does not move anything on screen; the scene objects must take the same
  // order.
  for (size_t i = 0; i < elements.size(); ++i)
    if (auto* el = elements[i].Get()) el->gameObject()->SetSiblingIndex(static_cast<int>(i));
  for (auto& m : markers)
    if (auto* mk = m.Get()) mk->CheckReward();

  const auto& t = lc->EventAchievementConfig.RewardThresholds;
  const auto& l = dc->LiveopsData();
  const int n = static_cast<int>(t.size());
  const int ap = l.AchievementPoint;
  const auto step = AchievementStep::Of(ap, t);
  if (n > 0) {
    const float a = 1630.f / n;
    if (ap < t.back().Point) {
      Show(progressBar, true);
      // Whole steps plus the share of the current one. With five thresholds a step is 326 wide, so
      // index 2 at half progress gives 652 + 39 + 163 = 854.
      SetSize(progressBar, a * step.s + 39 + (step.c > 0 ? static_cast<float>(step.p) / step.c * a : 0), 50);
      SetSize(pointsBar, ap > 0 ? 212.215f : 0, 50);
    } else {
      Show(progressBar, false);
      SetSize(pointsBar, 746, 50);
    }
    // The strip moves left one step for each claimed threshold after the first: with five
    // thresholds, 0 or 1 claimed gives -85 and 3 claimed gives -737.
    SetPos(tfStrip, -a * std::max(l.AchievementThreshold - 1, 0) - 85, -79.13f);
    SetText(txtPoints, std::to_string(ap) + "/" + std::to_string(t.back().Point));
  }
  if (auto* card = GetWorld().FindObjectOfType<EventAchievementTaskController>()) card->UpdateData();
  // The finished case is settled first because the other branch indexes the table by the claimed
  // count, which has no entry once all are claimed.
  if (lc->CheckAchievementDone() || lc->IsEndAchievement())
    characterState = "smile";
  else
    characterState = ap < t[std::max(l.AchievementThreshold, 0)].Point ? "idle" : "smile";
}

void EventAchievementPanelController::OnClaimThreshold() {
  auto* lc = Live();
  auto* dc = Data();
  if (!lc || !dc || !lc->IsInAchievementEvent) return;
  auto& l = dc->LiveopsData();
  const auto& t = lc->EventAchievementConfig.RewardThresholds;
  // The panel's own guard: the next threshold exists and the points reach it.
  if (l.AchievementThreshold < 0 || l.AchievementThreshold >= static_cast<int>(t.size())) return;
  if (l.AchievementPoint < t[l.AchievementThreshold].Point) return;
  const auto rewards = t[l.AchievementThreshold].Rewards;
  // Raised before the grant, so a repeated call is tested against the following threshold. The
  // tracking name below then counts from 1: claiming index 0 reports threshold 1.
  l.AchievementThreshold += 1;
  GrantEventRewardsAndShow(rewards, "event_collect");
  FirebaseServiceController::TrackingEvenAchievement("completed_threshold_" + std::to_string(l.AchievementThreshold));
  UpdateData();
  dc->SaveData(false);
  // The hub's dot and countdown follow the claim.
  if (auto* hub = GetWorld().FindObjectOfType<MainMenuState>()) hub->CheckEvent();
}

engine::Routine EventAchievementPanelController::CountdownRoutine() {
  return liveops_ui::CountDownTo(txtTime, &LiveopsController::AchievementEndTime, &LiveopsController::SecondsToLocal);
}

void EventAchievementPanelController::OnClickPlay() {
  if (auto* hub = GetWorld().FindObjectOfType<MainMenuState>()) hub->OnClickStartBtn();
  OnHide();
}

void EventAchievementPanelController::OnHide() {
  // Lets the closing start only once, for example when the play button is followed by the close
  // button.
  if (hiding_) return;
  hiding_ = true;
  Close(gameObject(), 0.5f);
}

void EventAchievementPanelController::OnClickInfo(bool active) { Show(info, active); }

void EventAchievementPanelController::OnScrollValueChange(float x, float) {
  // Each arrow hides within one percent of its own end, so tiny scroll offsets do not leave it
  // showing.
  Show(arrowLeft, x > 0.01f);
  Show(arrowRight, x < 0.99f);
}

void EventAchievementPanelController::OnCheat() {
  for (auto& e : elements)
    if (auto* el = e.Get()) el->OnCheat();
}
