/*
 * Shows the collect event's reward track and pays the reached thresholds as part of a refresh,
 * without waiting for a click. UpdateData rebuilds the track, then shows the finished state, shows
 * progress towards the current threshold, or spends the points and grants the rewards through
 * OnClickClaim. After a grant, ClaimSequence replays the claim from the old level and points and
 * ends by showing lastClaim in the reward panel. The claiming flag holds off hiding and the play
 * button while that replay runs.
 */
#include "liveops/EventCollectPanelController.h"

#include <algorithm>

#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "foundation/DataController.h"
#include "foundation/LiveopsData.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "liveops/EventRewardGrant.h"
#include "liveops/EventTaskButtons.h"
#include "liveops/LiveopsController.h"
#include "liveops/LiveopsUi.h"
#include "liveops/RewardTooltipController.h"
#include "progression/MainMenuState.h"
#include "services/FirebaseServiceController.h"
#include "shell/RewardPanelController.h"

using namespace liveops_ui;

namespace {

const std::vector<RewardsThreshold>& Thresholds() {
  // The static empty list gives the returned reference something lasting to point to when there is
  // no controller; callers then see zero thresholds.
  static const std::vector<RewardsThreshold> none;
  auto* lc = TryInstance<LiveopsController>();
  return lc ? lc->EventCollectConfig.RewardThresholds : none;
}

// The share is capped at 1, and a need of zero counts as full instead of dividing by zero.
float Fill(int point, int need) { return need > 0 ? std::min(static_cast<float>(point) / need, 1.f) : 1.f; }

}  // namespace

void EventCollectPanelController::Start() { UpdateData(); }

void EventCollectPanelController::UpdateData() {
  const auto& t = Thresholds();
  const int n = static_cast<int>(t.size());
  if (auto* parent = tfRewards.Get()) {
    for (auto& c : parent->Children()) GetWorld().Destroy(c.get());
    for (int i = 0; i < n; ++i) {
      auto* icon = GetWorld().Instantiate(rewardIconTemplate, parent);
      if (!icon) break;
      if (auto* rt = icon->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({kTrackWidth / n * (i + 1), 0});
      if (auto* img = icon->GetComponentInChildren<engine::Image>(true)) img->sprite = RewardIcon(t[i].Rewards);
      if (auto* label = icon->GetComponentInChildren<engine::Text>(true)) label->text = std::to_string(i + 1);
      // One icon can picture only one reward, so thresholds with several get a click that lists
      // them in a tooltip.
      if (t[i].Rewards.size() > 1) {
        // The click handler outlives this loop, so it keeps its own copy of the rewards and a
        // reference it can test, not a bare pointer to the icon.
        engine::Ref<engine::GameObject> ref(icon);
        std::vector<KeyValue> rewards = t[i].Rewards;
        if (auto* b = icon->GetComponentInChildren<engine::Button>(true))
          b->onClick.AddListener([ref, rewards] {
            if (auto* tip = RewardTooltipController::Spawn(nullptr))
              tip->Init(rewards, ref.Get() ? ref.Get()->WorldPosition() : engine::Vec3{});
          });
      }
      if (i == n - 1 && icon->ChildCount() > 1) icon->Child(1)->SetActive(false);
    }
  }
  // Each refresh starts a new countdown, so the previous one must stop or both would write the
  // same text.
  StopAllRoutines();
  StartRoutine(CountdownRoutine());
  auto* dc = TryInstance<DataController>();
  auto* lc = TryInstance<LiveopsController>();
  if (!dc || !dc->GetGameData() || !lc) return;
  auto& l = dc->LiveopsData();
  if (l.CollectThreshold >= n) {
    ShowFinished();
    return;
  }
  const int level = std::max(l.CollectThreshold, 0);
  const int point = l.CollectPoint;
  // Outside the event, points stay unspent even when they reach the threshold.
  if (!lc->IsInCollectEvent || point < t[level].Point) {
    ShowThreshold(level, point);
    PlayCharacter(character, characterState, "idle");
    SetSize(pointsBar, Fill(point, t[level].Point) * kPointsWidth, 50);
    return;
  }
  // Every reached threshold is spent and paid now, in one grant; the routine only animates,
  // so leaving the panel halfway loses nothing.
  std::vector<KeyValue> pending;
  int claimed = level, left = point;
  // Each threshold uses up its points, unlike a running total. With needs of 10, 20 and 30 and 35
  // points from level 0, this leaves 25, then 5, and stops with two claimed.
  while (claimed < n && left >= t[claimed].Point) {
    left -= t[claimed].Point;
    pending.insert(pending.end(), t[claimed].Rewards.begin(), t[claimed].Rewards.end());
    ++claimed;
    FirebaseServiceController::TrackingEventCollect("completed_threshold_" + std::to_string(claimed));
  }
  // Stored before OnClickClaim, which writes the save; otherwise the rewards could be saved with
  // the points still unspent.
  l.CollectPoint = left;
  l.CollectThreshold = claimed;
  lastClaim = pending;
  OnClickClaim(pending);
  // The save already holds the new values, so the animation is handed the old level and points to
  // start from.
  StartRoutine(ClaimSequence(level, point, claimed));
}

void EventCollectPanelController::ShowThreshold(int level, int point) {
  const auto& t = Thresholds();
  const int n = static_cast<int>(t.size());
  if (level >= n) return;
  if (auto* img = imgCurrentReward.Get()) img->sprite = RewardIcon(t[level].Rewards);
  SetText(txtPoint, std::to_string(point) + "/" + std::to_string(t[level].Point));
  // The track covers the thresholds already passed: level 2 of 5 fills two fifths.
  SetSize(trackBar, level * kTrackWidth / n, 40);
}

void EventCollectPanelController::ShowFinished() {
  if (auto* img = imgCurrentReward.Get()) img->gameObject()->SetActive(false);
  SetSize(pointsBar, 0, 50);
  SetSize(trackBar, kTrackWidth, 40);
  SetText(txtPoint, "");
  Show(btnPlay, true);
  Show(btnClaim, false);
  Show(effect, false);
  PlayCharacter(character, characterState, "idle");
}

engine::Routine EventCollectPanelController::ClaimSequence(int level, int point, int claimed) {
  // A copy rather than a reference, because the routine pauses between frames and the table must
  // stay the same until it ends.
  const auto t = Thresholds();
  const int n = static_cast<int>(t.size());
  claiming = true;
  PlayCharacter(character, characterState, "happy");
  ShowThreshold(level, point);
  SetSize(pointsBar, 0, 50);
  Show(effect, true);
  Show(blocker, true);
  // Repeats the spending loop for display only: 35 points against 10, 20 and 30 show two full bars
  // and leave 5, without touching the save.
  while (level < claimed && level < n) {
    TweenWidth(pointsBar, Fill(point, t[level].Point) * kPointsWidth, 1);
    co_await engine::WaitForSeconds(0.95);
    if (auto* img = imgCurrentReward.Get()) {
      auto* go = img->gameObject();
      // The icon may be gone when the first scaling ends, so the callback tests the reference
      // before shrinking it back.
      engine::Ref<engine::GameObject> ref(go);
      engine::Tweens::Scale(go, 1.2f, 0.15f).SetTarget(go).OnComplete([ref] {
        if (auto* g = ref.Get()) engine::Tweens::Scale(g, 1.f, 0.1f).SetTarget(g);
      });
    }
    point -= t[level].Point;
    ++level;
    if (level < n) {
      SetText(txtPoint, std::to_string(point) + "/" + std::to_string(t[level].Point));
      TweenWidth(trackBar, level * kTrackWidth / n, 1);
      if (auto* img = imgCurrentReward.Get()) img->sprite = RewardIcon(t[level].Rewards);
      co_await engine::WaitForSeconds(0.25);
      // The bar is emptied before the next pass, so each threshold fills from zero.
      SetSize(pointsBar, 0, 50);
    } else {
      SetSize(trackBar, kTrackWidth, 40);
      SetSize(pointsBar, 0, 50);
    }
  }
  Show(effect, false);
  Show(blocker, false);
  claiming = false;
  Pack pack;
  pack.Items = lastClaim;
  RewardPanelController::Spawn(pack, true);  // granted with the claim
  if (level < n) {
    // The points left over fill part of the next threshold's bar, 5 of 30 being a sixth.
    TweenWidth(pointsBar, Fill(point, t[level].Point) * kPointsWidth, 1);
  } else {
    ShowFinished();
  }
}

// Called by UpdateData once the new level is stored. It grants without a popup, since
// ClaimSequence shows the rewards later, and closes the event if this claim was the last.
void EventCollectPanelController::OnClickClaim(const std::vector<KeyValue>& rewards) {
  auto* dc = TryInstance<DataController>();
  auto* lc = TryInstance<LiveopsController>();
  if (!dc || !lc) return;
  GrantEventRewards(rewards, "event_collect");
  const bool finished = lc->IsEndCollect();
  if (auto* card = GetWorld().FindObjectOfType<EventCollectTaskController>()) {
    // The card is refreshed before the event is ended, and the board is told only after that.
    card->UpdateData(true);
    if (finished) {
      dc->OnEndEventCollect(false);
      EventTaskCards::TellBoardEventEnded();
    }
  } else {
    if (finished) dc->OnEndEventCollect(true);
  }
  // Saving last puts the rewards, the spent points and any end of the event into the same write.
  dc->SaveData(false);
  // The hub's dot and countdown follow the claim.
  if (auto* hub = GetWorld().FindObjectOfType<MainMenuState>()) hub->CheckEvent();
  if (finished) SetText(txtPlay, engine::Localization::Has("txt_end_collect") ? engine::Localization::Text("txt_end_collect") : "Great");
}

engine::Routine EventCollectPanelController::CountdownRoutine() {
  return liveops_ui::CountDownTo(txtTime, &LiveopsController::CollectEndTime, &LiveopsController::SecondsToLocal);
}

void EventCollectPanelController::OnClickPlay() {
  // Leaving for the game has to wait for the replay, since OnHide would refuse to close the panel
  // during it.
  if (claiming) return;
  if (auto* hub = GetWorld().FindObjectOfType<MainMenuState>()) hub->OnClickStartBtn();
  OnHide();
}

void EventCollectPanelController::OnHide() {
  if (hiding_ || claiming) return;
  hiding_ = true;
  Close(gameObject(), 0.5f);
}

void EventCollectPanelController::OnClickInfo(bool active) { Show(info, active); }
