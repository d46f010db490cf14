/*
 * Drives the race panel, its lanes and the end panel. The race panel fills at once from a given
 * leaderboard, or shows the loading view until a routine delivers one; filling sets up the
 * player's lane, the rivals' lanes and the play or claim button. Claiming there pays nothing: it
 * opens the end panel with the place and reward text, and that panel grants, saves and shows the
 * rewards. Both panels use flags so that repeated clicks have no further effect.
 */
#include "liveops/EventRushPanelController.h"

#include <algorithm>

#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "foundation/DataController.h"
#include "foundation/LiveopsData.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "liveops/EventRewardGrant.h"
#include "liveops/LeaderboardPanelController.h"
#include "liveops/LiveopsController.h"
#include "liveops/LiveopsUi.h"
#include "liveops/RewardTooltipController.h"
#include "progression/MainMenuState.h"
#include "progression/NewTaskUIController.h"
#include "services/APIController.h"
#include "shell/RewardPanelController.h"

using namespace liveops_ui;

namespace {

APIController* Api() { return TryInstance<APIController>(); }
// Null until game data is loaded, so callers need to test just one pointer.
DataController* Data() {
  auto* dc = TryInstance<DataController>();
  return dc && dc->GetGameData() ? dc : nullptr;
}

}  // namespace

std::string EventRushTheme::TokenOf(const std::string& scoreType) {
  const int theme = ThemeOf(scoreType);
  // The theme index is added to 3001, so "RU03" with index 2 gives "3003_4_1".
  return theme < 0 ? "" : std::to_string(3001 + theme) + "_4_1";
}

int EventRushTheme::ThemeOf(const std::string& scoreType) {
  static const char* kTypes[] = {"RU01", "RU02", "RU03", "RU04"};
  for (int i = 0; i < 4; ++i)
    if (scoreType == kTypes[i]) return i;
  return -1;
}

// ---- lane ----

void EventRushLaneController::Init(int r, const std::string& name, const std::string& avatar_, int s,
                                   const std::string& reward, bool isMe_) {
  rank = r;
  avatar = avatar_;
  isMe = isMe_;
  score = s;
  rewards = ReadRewardDictionary(reward);
  // Text and position use the clamped score while the field keeps the raw one: with a target of
  // 1000, a score of 1250 is drawn at the line as 1000.
  const int shown = std::clamp(s, 0, LiveopsController::RushTarget);
  SetText(txtScore, std::to_string(shown));
  // Medal i stands for place i + 1, so at most one is shown, and none from place 6 on.
  for (int i = 0; i < static_cast<int>(medals.size()); ++i) Show(medals[i], i + 1 == r && r <= 5);
  Show(btnGift, r >= 1 && r <= 5);
  // With the default length of 474, 500 points put the racer at 237 and make the road 287 high.
  racerY = length * shown / 1000.f;
  roadHeight = racerY + 50;
  SetPos(racer, 0, racerY);
  SetSize(road, 142, roadHeight);
  // Near the start the score text is hidden; at the default length it appears from 127 points,
  // where the racer passes 60.
  scoreShown = racerY >= 60;
  if (auto* t = txtScore.Get()) t->gameObject()->SetActive(scoreShown);
  auto* dc = Data();
  username = isMe && dc ? dc->PlayerName() : name;
  SetText(txtName, username);
  RefreshAvatar();
}

void EventRushLaneController::RefreshAvatar() {
  auto* api = Api();
  if (auto* img = imgAvatar.Get()) img->sprite = api ? (isMe ? api->GetPlayerAvatar() : api->GetAvatar(avatar)) : "";
}

void EventRushLaneController::OnClickGiftBtn() {
  // The tooltip is attached to the race panel and opens at the gift button; a lane without a
  // readable reward list opens none.
  auto* panel = GetWorld().FindObjectOfType<EventRushPanelController>();
  if (!panel || !rewards || !btnGift.Get()) return;
  if (auto* tip = RewardTooltipController::Spawn(panel->gameObject())) tip->Init(*rewards, btnGift.Get()->WorldPosition());
}

// ---- panel ----

void EventRushPanelController::Init(LeaderboardData* lb) {
  // Stops a running load or countdown, so a second Init does not leave two routines writing to the
  // same panel.
  StopAllRoutines();
  if (!lb) {
    Show(loading, true);
    Show(contents, false);
    StartRoutine(LoadingRoutine());
    return;
  }
  Fill(*lb);
}

void EventRushPanelController::Fill(LeaderboardData& lb) {
  isLoaded = true;
  for (auto& t : txtTargets) SetText(t, "1000");
  auto* api = Api();
  const int place = lb.top;
  if (lb.reward.empty() && api) {
    // The fetched reward is also written to the API's running leaderboard, where the claim button
    // reads it later.
    lb.reward = api->GetReward(place);
    api->LeaderboardRunningData.reward = lb.reward;
  }
  auto* dc = Data();
  if (auto* me = myLane.Get())
    me->Init(place, dc ? dc->PlayerName() : lb.username, dc ? dc->PlayerAvatar() : lb.avatar, lb.score, lb.reward, true);
  // Reaching the target swaps play for claim; exactly one of the two buttons is visible.
  const bool over = lb.score >= LiveopsController::RushTarget;
  Show(btnPlay, !over);
  Show(btnClaim, over);

  std::vector<RushUserData> rivals;
  // Row i holds place i + 1, so a player in place 3 is left out by skipping row 2. The rows are
  // pointed to, not copied, and must stay put until the lanes are filled.
  for (int i = 0; i < static_cast<int>(lb.userDatas.size()); ++i)
    if (i + 1 != place) rivals.push_back({i + 1, &lb.userDatas[i]});
  // Lanes follow the names, not the places; rivals with equal names stay in place order.
  std::stable_sort(rivals.begin(), rivals.end(),
                   [](const RushUserData& a, const RushUserData& b) { return a.userData->username < b.userData->username; });
  for (size_t i = 0; i < rivalLanes.size(); ++i) {
    auto* lane = rivalLanes[i].Get();
    if (!lane) continue;
    // Lanes beyond the number of rivals are hidden and keep their old contents.
    lane->gameObject()->SetActive(i < rivals.size());
    if (i >= rivals.size()) continue;
    const auto& r = rivals[i];
    lane->Init(r.top, r.userData->username, r.userData->avatar, r.userData->score, r.userData->reward, false);
  }
  Show(loading, false);
  Show(contents, true);
  StartRoutine(CountdownRoutine());
}

engine::Routine EventRushPanelController::LoadingRoutine() {
  return liveops_ui::LoadRunningBoard(&APIController::HasEventRush, [this](LeaderboardData& lb) { Fill(lb); });
}

engine::Routine EventRushPanelController::CountdownRoutine() {
  return liveops_ui::CountDownTo(txtTime, &LiveopsController::RushEndTime, &LiveopsController::SecondsToUtc);
}

void EventRushPanelController::OnClickPlay() {
  if (auto* hub = GetWorld().FindObjectOfType<MainMenuState>()) hub->OnClickStartBtn();
  OnClose();
}

void EventRushPanelController::OnClose() {
  if (closing_) return;
  closing_ = true;
  Close(gameObject(), 0.2f);
}

void EventRushPanelController::OnClickClaim() {
  auto* api = Api();
  if (!api || !api->IsLoadedLBData) return;
  const auto& lb = api->LeaderboardRunningData;
  // The score is checked again here, whatever button was visible.
  if (lb.score < LiveopsController::RushTarget) return;
  auto* go = GetWorld().GetCatalogue().HasTemplate(pfEndPanel) ? GetWorld().Instantiate(pfEndPanel) : nullptr;
  // An empty reward text is fetched again for the place, so the end panel does not take a missing
  // text for a place without reward.
  if (auto* end = go ? go->GetComponentInChildren<EventRushEndPanelController>(true) : nullptr)
    end->Init(lb.top, lb.reward.empty() ? api->GetReward(lb.top) : lb.reward);
  OnClose();
}

void EventRushPanelController::OnClickInfo(bool active) { Show(info, active); }

void EventRushPanelController::OnCheat() {
  auto* api = Api();
  auto* input = ifScore.Get();
  if (!api || !api->isTester || !input) return;
  try {
    size_t used = 0;
    const int score = std::stoi(input->text, &used);
    // std::stoi accepts "12ab" as 12; comparing the used length rejects such input. Empty or too
    // large numbers throw and are dropped below.
    if (used != input->text.size()) return;
    api->PostScore(score);
  } catch (const std::exception&) {
    return;
  }
  if (api->IsLoadedLBData) Fill(api->LeaderboardRunningData);
}

// ---- end panel ----

void EventRushEndPanelController::Init(int t, const std::string& rewardText) {
  top = t;
  // A text that does not parse gives an empty list, which the claim treats as a place without
  // reward.
  rewards = ParseRewardText(rewardText);
  hasReward = !rewards.empty();
  SetText(txtTop, std::to_string(top));
  SetText(txtDescription, engine::Localization::Text("end_event_rush_" + std::to_string(top)));
  if (auto* dc = Data()) SetText(txtName, dc->PlayerName());
  if (auto* api = Api(); api && imgAvatar.Get()) imgAvatar.Get()->sprite = api->GetPlayerAvatar();
}

void EventRushEndPanelController::OnClickClaim() {
  if (claimed) return;
  // Set before anything is granted, so a second click while the panel closes cannot pay again.
  claimed = true;
  auto* lc = TryInstance<LiveopsController>();
  auto* dc = Data();
  // The claim's own guard: the race runs, is unclaimed and the line was crossed.
  const bool may = lc && dc && lc->IsInRushEvent && !lc->IsEndRush() &&
                   dc->LiveopsData().LBPoint >= LiveopsController::RushTarget;
  if (hasReward && may) {
    GrantEventRewards(rewards, "event_ranking");
    // The saved flag must be set before the save below, so that the rewards and the finished race
    // reach the disk together.
    dc->LiveopsData().IsEndRush = true;
    lc->IsInRushEvent = false;
    dc->SaveDataAndWait(false);  // the end reward on disk before it shows
    // The strip is told when it is in the scene; the hub is asked to recheck its events only when
    // there is no strip.
    if (auto* strip = GetWorld().FindObjectOfType<NewTaskUIController>())
      strip->OnEndEventRush();
    else if (auto* hub = GetWorld().FindObjectOfType<MainMenuState>())
      hub->CheckEvent();
    Pack pack;
    pack.Items = rewards;
    RewardPanelController::Spawn(pack, true);  // granted with the claim
  } else if (!hasReward) {
    if (callBack) callBack();
  }
  OnClose();
}

void EventRushEndPanelController::OnClose() {
  if (closing_) return;
  closing_ = true;
  Close(gameObject(), 0.2f);
}
