/*
 * Shows the running leaderboard, pays out a finished one and plays a reward chest. Board data
 * comes straight through Init or later through the loading routine; both lead to Fill, which puts
 * places 1 to 3 on the podium and the rest in a scrolled list. That list is drawn from one shared
 * value, position, which SelectCell sets or tweens and Redraw turns into reused rows and a pinned
 * own row. When the player's place differs from the saved one, PlaceChange may animate the move,
 * and closing waits for it. A claim is posted first and granted only on success.
 */
#include "liveops/LeaderboardPanelController.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsController.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/LiveopsData.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "liveops/EventRewardGrant.h"
#include "liveops/LiveopsController.h"
#include "liveops/LiveopsUi.h"
#include "liveops/RewardTooltipController.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/RewardPanelController.h"

using namespace liveops_ui;

namespace {

APIController* Api() { return TryInstance<APIController>(); }
void PlaySfx(const engine::AudioClipPtr& clip) {
  if (auto* audio = AudioController::Instance()) audio->PlaySfx(clip);
}
// Null also while the game data is not there yet, so callers need just one check before reading
// it.
DataController* Data() {
  auto* dc = TryInstance<DataController>();
  return dc && dc->GetGameData() ? dc : nullptr;
}

LeaderboardElementData RowData(const LBUserData& u, int rank) {
  return {rank, u.username, u.avatar, u.score, ReadRewardDictionary(u.reward)};
}

// Malformed text, a wrong type and an empty list all fall back to the default milestones, so the
// result is never empty.
std::vector<int> ReadMilestones(const std::string& text) {
  try {
    auto v = engine::OrderedJson::parse(text).get<std::vector<int>>();
    if (!v.empty()) return v;
  } catch (const std::exception&) {
  }
  return {1, 2, 3, 10, 20};
}

}  // namespace

// All or nothing: one value that is not an integer rejects the whole dictionary. An empty object
// gives an empty map rather than nullopt, but the cell hides its gift button for both.
std::optional<std::map<std::string, int>> ReadRewardDictionary(const std::string& text) {
  try {
    auto j = engine::OrderedJson::parse(text);
    if (!j.is_object()) return std::nullopt;
    std::map<std::string, int> out;
    for (auto it = j.begin(); it != j.end(); ++it) {
      if (!it.value().is_number_integer()) return std::nullopt;
      out[it.key()] = it.value().get<int>();
    }
    return out;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// ---- cell ----

void LeaderboardElementController::Init(const LeaderboardElementData& d) {
  data = d;
  auto* api = Api();
  // A cell with hasPositionAnim off counts as the player's own whatever its rank. The moving row
  // needs this, because it is filled with the old place, which no longer equals the running top.
  isOwn = (api && d.rank == api->LeaderboardRunningData.top) || !hasPositionAnim;
  SetText(txtRank, std::to_string(d.rank));
  SetText(txtName, d.username);
  SetText(txtScore, std::to_string(d.score));
  // The own row prefers the local player name and the running score to the values passed in; an
  // empty player name keeps the board's username.
  if (isOwn) {
    if (auto* dc = Data()) SetText(txtName, dc->PlayerName().empty() ? d.username : dc->PlayerName());
    if (api) SetText(txtScore, std::to_string(api->LeaderboardRunningData.score));
  }
  Show(btnGift, d.reward && !d.reward->empty());
  Show(goOwn, isOwn);
  RefreshAvatar();
  for (auto& g : giftIcons) Show(g, false);
  // Group 2 shows giftIcons[1]; with three icons, group 5 is cut to 3 and shows giftIcons[2].
  giftGroup = api ? api->GetRewardIndex(d.rank) : 0;
  // A group beyond the icons shows the last one; group 0 (no milestones) shows none.
  if (giftGroup > 0 && !giftIcons.empty())
    Show(giftIcons[std::min<size_t>(static_cast<size_t>(giftGroup), giftIcons.size()) - 1], true);
}

void LeaderboardElementController::RefreshAvatar() {
  auto* api = Api();
  if (auto* img = imgAvatar.Get()) img->sprite = api ? (isOwn ? api->GetPlayerAvatar() : api->GetAvatar(data.avatar)) : "";
}

void LeaderboardElementController::UpdatePosition(float p) {
  if (hasPositionAnim) position = p;
}

void LeaderboardElementController::OnClickGiftBtn() {
  auto* panel = GetWorld().FindObjectOfType<LeaderboardPanelController>();
  if (!panel || !data.reward || !btnGift.Get()) return;
  if (auto* tip = RewardTooltipController::Spawn(panel->gameObject()))
    tip->Init(*data.reward, btnGift.Get()->WorldPosition());
}

// ---- panel ----

float LeaderboardPanelController::GetTopPos(int place, int count) {
  // Height of the moving row for a place, matching the scroll window Fill picks. With 50 rows,
  // place 10 gives 230, place 49 gives 36 and place 50 gives -160. Places 4 and 5 are tested
  // first, so they keep their own heights even on a board of five.
  if (place == 4) return 622;
  if (place == 5) return 429;
  if (count == place + 1) return 36;
  if (place == count) return -160;
  return 230;
}

void LeaderboardPanelController::Init(const LeaderboardData* lb) {
  if (auto* ads = TryInstance<AdsController>()) ads->HideBannerAds();
  // Ends a loader or countdown left from an earlier Init, so that two never run side by side.
  StopAllRoutines();
  if (!lb) {
    Show(loading, true);
    Show(contents, false);
    StartRoutine(LoadingRoutine());
    return;
  }
  Fill(*lb);
}

void LeaderboardPanelController::Fill(const LeaderboardData& lb) {
  isLoaded = true;
  const int count = static_cast<int>(lb.userDatas.size());
  if (count < 3) engine::Log::Warning("leaderboard with " + std::to_string(count) + " rows: podium places left empty");
  for (int i = 0; i < static_cast<int>(podium.size()); ++i) {
    auto* cell = podium[i].Get();
    if (!cell) continue;
    cell->gameObject()->SetActive(i < count);
    if (i < count) cell->Init(RowData(lb.userDatas[i], i + 1));
  }
  std::vector<LeaderboardElementData> items;
  // Rows are taken to be sorted by place: index i holds place i + 1, so the list starts at place
  // 4.
  for (int i = 3; i < count; ++i) items.push_back(RowData(lb.userDatas[i], i + 1));
  UpdateData(items);

  top = lb.top;
  auto* dc = Data();
  saved = dc ? dc->LiveopsData().LBTop : 0;
  // Only a move within the list is animated; both places must be 4 or more, since the podium has
  // no moving row.
  const bool animate = top >= 4 && saved >= 4 && top != saved;
  ownCell = (top >= 1 && top <= count) ? top : -1;
  LeaderboardElementData own{top, lb.username, lb.avatar, lb.score, ReadRewardDictionary(lb.reward)};
  // The flag must be cleared before Init, which derives isOwn from it.
  for (auto* pinned : {pinnedTop.Get(), pinnedBottom.Get()})
    if (pinned) {
      pinned->hasPositionAnim = false;
      pinned->Init(own);
    }
  // Scrolls so the player's row is third from the top, or shows the last five rows near the end.
  // With 20 rows, place 10 gives index 7, so the list starts at place 8; place 19 gives 15, so it
  // starts at place 16.
  const int target = std::max((count - 3 < top) ? count - 5 : top - 3, 0);
  if (animate) {
    if (auto* moving = movingRow.Get()) {
      moving->hasPositionAnim = false;
      LeaderboardElementData from = own;
      from.rank = saved;
      moving->Init(from);
      moving->gameObject()->SetActive(true);
    }
    movingFrom = GetTopPos(saved, count);
    movingTo = GetTopPos(top, count);
    if (auto* moving = movingRow.Get())
      if (auto* rt = moving->gameObject()->GetComponent<engine::RectTransform>()) rt->SetAnchoredPosition({0, movingFrom});
    // The same window for the old place, so the list starts from where the player last stood.
    const int i = std::max((count - 3 < saved) ? count - 5 : saved - 3, 0);
    SelectCell(i, 0);
    // Half a second plus 0.1 s for each row scrolled: from index 27 to 17 takes 1.5 s.
    const float d = static_cast<float>(std::abs(i - target)) * 0.1f + 0.5f;
    animating = true;
    Show(blocker, true);
    StartRoutine(PlaceChange(target, d));
  } else {
    SelectCell(target, 0);
  }
  Show(loading, false);
  Show(contents, true);
  StartRoutine(CountdownRoutine());
  auto* api = Api();
  Show(cheatBlock, api && api->isTester);
}

// PlaceChange passes cells itself, so items may alias the member; clearing cells before the copy
// would lose the rows.
void LeaderboardPanelController::UpdateData(const std::vector<LeaderboardElementData>& items) {
  cells = items;
  itemCount = static_cast<int>(cells.size()) - 4;
  Redraw();
}

// The index counts from the top of the whole board, so 3 is the first list row. Indices below 3 or
// past the end are ignored and leave position as it was.
void LeaderboardPanelController::SelectCell(int index, float time) {
  const int j = index - 3;
  if (j < 0 || j >= static_cast<int>(cells.size())) return;
  lastSelect = index;
  lastSelectTime = time;
  Redraw();
  if (time <= 0) {
    position = static_cast<float>(j);
    Redraw();
    return;
  }
  // The tween holds a Ref because it can still tick after the panel is gone.
  engine::Ref<LeaderboardPanelController> self(this);
  engine::Tweens::Value(position, static_cast<float>(j), time,
                        [self](float v) {
                          if (auto* p = self.Get()) {
                            p->position = v;
                            p->Redraw();
                          }
                        })
      .SetEase(engine::Ease::OutCubic)
      .SetTarget(gameObject());
}

// Returns 1 to pin the own row at the bottom when it lies below the window, 2 to pin it at the top
// when it lies above, and 0 for neither. With startCell 3 and position 8, place 20 gives 12 > 8,
// hence 1.
int LeaderboardPanelController::PinState() const {
  if (ownCell < 0) return 0;
  if (ownCell - startCell - 5 > position) return 1;
  if (ownCell - startCell - 1 < position) return 2;
  return 0;
}

// Position may be fractional during a scroll. At 2.5 the first row drawn is cell 2, half a row
// height above the list's origin, and cell 3 sits half a row below it.
void LeaderboardPanelController::Redraw() {
  auto* list = tfList.Get();
  if (list) {
    // One row object per cell shown; rows are reused as the list scrolls.
    const int first = std::max(static_cast<int>(std::floor(position)), 0);
    const int shown = std::min(kVisibleRows, static_cast<int>(cells.size()) - first);
    // The pool only grows; surplus rows are switched off below. The break on a failed Instantiate
    // keeps this loop from running forever.
    while (static_cast<int>(rows_.size()) < std::max(shown, 0)) {
      auto* go = GetWorld().Instantiate(CellTemplate, list);
      if (!go) break;
      rows_.emplace_back(go->GetComponentInChildren<LeaderboardElementController>(true));
    }
    for (int r = 0; r < static_cast<int>(rows_.size()); ++r) {
      auto* row = rows_[r].Get();
      if (!row) continue;
      const bool on = r < shown;
      row->gameObject()->SetActive(on);
      if (!on) continue;
      row->Init(cells[first + r]);
      row->UpdatePosition(position);
      if (auto* rt = row->gameObject()->GetComponent<engine::RectTransform>())
        rt->SetAnchoredPosition({0, -(first + r - position) * kRowHeight});
    }
  }
  const int pin = PinState();
  if (auto* p = pinnedBottom.Get()) p->gameObject()->SetActive(pin == 1);
  if (auto* p = pinnedTop.Get()) p->gameObject()->SetActive(pin == 2);
}

// Moves the player's row from the old place to the new one while the list scrolls beneath it. The
// row is fetched again after the waits, as it may have been destroyed meanwhile.
engine::Routine LeaderboardPanelController::PlaceChange(int target, float d) {
  co_await engine::WaitForSeconds(0.3);
  auto* moving = movingRow.Get();
  if (moving) {
    auto* go = moving->gameObject();
    engine::Tweens::Scale(go, 1.15f, 0.3f).SetTarget(go);
    engine::Tweens::MoveLocalY(go, movingTo, d).SetTarget(go);
  }
  // SelectCell ignores indices under 3, so small targets are raised to the first list row. Sharing
  // d makes the scroll and the row's move end together.
  SelectCell(target < 4 ? 3 : target, d);
  PlaySfx(acScroll);
  co_await engine::WaitForSeconds(d);
  UpdateData(cells);
  co_await engine::WaitForSeconds(0.15);
  if ((moving = movingRow.Get())) engine::Tweens::Scale(moving->gameObject(), 1.f, 0.3f).SetTarget(moving->gameObject());
  co_await engine::WaitForSeconds(0.3);
  PlaySfx(acChangeTop);
  if ((moving = movingRow.Get())) moving->gameObject()->SetActive(false);
  // Saving the new place makes the next Fill with the same top skip the animation.
  if (auto* dc = Data()) {
    dc->LiveopsData().LBTop = top;
    dc->SaveData(false);
  }
  animating = false;
  Show(blocker, false);
}

engine::Routine LeaderboardPanelController::LoadingRoutine() {
  return liveops_ui::LoadRunningBoard(&APIController::HasEventRanking, [this](LeaderboardData& lb) { Fill(lb); });
}

engine::Routine LeaderboardPanelController::CountdownRoutine() {
  return liveops_ui::CountDownTo(txtTime, &LiveopsController::LBEndTime, &LiveopsController::SecondsToUtc);
}

void LeaderboardPanelController::OnClose() {
  // Closing during the place change would stop PlaceChange before it stores the new place. The
  // closing_ flag keeps a second tap from restarting the close.
  if (closing_ || animating) return;
  closing_ = true;
  StopAllRoutines();
  StartRoutine(CloseRoutine());
}

engine::Routine LeaderboardPanelController::CloseRoutine() {
  if (auto* anim = gameObject()->GetComponentInChildren<engine::Animator>(true)) anim->Play("Disappear");
  // Gives the Disappear animation time to play before the object is destroyed.
  co_await engine::WaitForSeconds(0.2);
  auto* scene = GetWorld().GetActiveScene();
  if (scene && scene->Name() == "Decoration")
    if (auto* ads = TryInstance<AdsController>()) ads->ShowBannerAds();
  GetWorld().Destroy(gameObject());
}

void LeaderboardPanelController::OnClickInfo(bool active) { Show(info, active); }

void LeaderboardPanelController::OnCheat() {
  auto* api = Api();
  auto* input = ifScore.Get();
  if (!api || !api->isTester || !input) return;
  int score = 0;
  try {
    size_t used = 0;
    score = std::stoi(input->text, &used);
    // Rejects trailing text: "12a" parses as 12 but uses only two of three characters. Empty or
    // out-of-range input throws instead.
    if (used != input->text.size()) return;
  } catch (const std::exception&) {
    return;  // not a whole number: nothing posted
  }
  api->PostScore(score);
  if (api->IsLoadedLBData) Fill(api->LeaderboardRunningData);
}

// ---- end panel ----

void LeaderboardEndPanelController::Setup() {
  auto* api = Api();
  // Without a finished event, eventId keeps its value; if that is empty, a later claim fails at
  // once and closes the panel.
  if (!api || !api->EventFinishData) return;
  const auto& e = *api->EventFinishData;
  eventId = e.id;
  top = e.top;
  rewards = ParseRewardText(e.reward);
  hasReward = !rewards.empty();
  SetText(txtTop, std::to_string(top));
  std::string text = engine::Localization::Has("end_event_ranking")
                         ? engine::Localization::Text("end_event_ranking")
                         : "You placed {0} and get the following rewards!";
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(top));
  SetText(txtDescription, text);
  if (auto* dc = Data()) SetText(txtName, dc->PlayerName());
  if (auto* img = imgAvatar.Get()) img->sprite = api->GetPlayerAvatar();
}

void LeaderboardEndPanelController::OnClickClaim() {
  if (claimed) return;
  // Set before posting, so repeated taps send one claim. A failure does not reset it; the panel
  // closes instead.
  claimed = true;
  engine::Ref<LeaderboardEndPanelController> self(this);
  PostClaim(
      [self] {
        if (auto* p = self.Get()) p->Grant();
      },
      [self] {
        if (auto* p = self.Get()) p->OnClose();
      });
}

void LeaderboardEndPanelController::PostClaim(std::function<void()> onSuccess, std::function<void()> onFail) {
  // This failure calls onFail before PostClaim returns, unlike an answer that arrives later.
  if (eventId.empty()) {
    engine::Log::Warning("Claim reward failed: no finished event");
    if (onFail) onFail();
    return;
  }
  VeskEventTimeline::ClaimReward(
      eventId,
      [onSuccess] {
        engine::Log::Info("Claim reward succeeded");
        if (onSuccess) onSuccess();
      },
      [onFail](int64_t code, const std::string&) {
        engine::Log::Warning("Claim reward failed (" + std::to_string(code) + ")");
        if (onFail) onFail();
      });
}

void LeaderboardEndPanelController::Grant() {
  auto* dc = Data();
  auto* api = Api();
  // A second "1" for the same event pays nothing.
  const bool already = dc && dc->LiveopsData().LBClaimedEventID == eventId;
  // Has to follow the comparison above, or every claim would look already paid.
  if (dc) dc->LiveopsData().LBClaimedEventID = eventId;
  // Cleared only if it is still the claimed event, so a newer finished event is kept.
  if (api && api->EventFinishData && api->EventFinishData->id == eventId) api->EventFinishData.reset();
  if (hasReward && !already && !granted) {
    granted = true;
    GrantEventRewards(rewards, "event_ranking");
    if (dc) dc->SaveDataAndWait(false);  // the backend has answered the claim: on disk before it shows
    Pack pack;
    pack.Items = rewards;
    RewardPanelController::Spawn(pack, true);  // granted with the claim
  } else {
    // Nothing to pay, but the claimed id is still written to disk. callBack runs on this path
    // only.
    if (dc) dc->SaveDataAndWait(false);
    if (callBack) callBack();
  }
  OnClose();
}

void LeaderboardEndPanelController::OnClose() {
  if (closing_) return;
  closing_ = true;
  Close(gameObject(), 0.2f);
}

// ---- reward chest ----

void ChestRewardAnimController::Start() { StartRoutine(Play()); }

// Takes place and milestones from a finished event that has them, else from the running board,
// then picks the chest skin and steps through the opening states.
engine::Routine ChestRewardAnimController::Play() {
  auto* api = Api();
  std::vector<int> milestones{1, 2, 3, 10, 20};
  bool finished = false;
  if (api && api->EventFinishData && !api->EventFinishData->milestones.empty()) {
    finished = true;
    place = api->EventFinishData->top;
    milestones = ReadMilestones(api->EventFinishData->milestones);
    // Must come after place and milestones are read, since it drops the event they come from.
    api->EventFinishData.reset();
  } else if (api) {
    place = api->LeaderboardRunningData.top;
    if (!api->LBRunningMileStones.empty()) milestones = api->LBRunningMileStones;
  }
  static const char* kSkins[] = {"red", "green", "blue", "purple"};
  skin = "wood";
  for (size_t i = 0; i < milestones.size(); ++i) {
    // The first milestone at or beyond the place decides. With {1, 2, 3, 10, 20}, place 7 stops at
    // 10 and gets purple, and place 15 stops at 20 and gets wood. Place 25 matches none, so it
    // stays wood and nothing is tracked.
    if (milestones[i] < place) continue;
    skin = i < 4 ? kSkins[i] : "wood";
    const std::string status = "reward_threshold_" + std::to_string(place);
    if (finished)
      FirebaseServiceController::TrackingEventRanking(status);
    else
      FirebaseServiceController::TrackingEventRush(status);
    break;
  }
  state = "start";
  co_await engine::WaitForSeconds(0.67);
  state = "start_idle";
  co_await engine::WaitForSeconds(0.5);
  state = "open";
}
