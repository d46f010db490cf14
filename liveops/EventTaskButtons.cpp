/*
 * Runs the event cards for collect, achievement, ranking, race and dice. The first four share a
 * card that builds its missing parts once and listens to the global timer while enabled. Their
 * updates read event state and points, show or hide the card, and, except for ranking, switch
 * progress to claim and focus the strip when a reward is ready. Their ticks write the remaining
 * time and, past the end, hide the card and pass the end on. The dice card manages its own parts
 * and subscriptions and also refreshes its count on data changes.
 */
#include "liveops/EventTaskButtons.h"

#include <algorithm>

#include "board/BaseItemController.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/LiveopsData.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "liveops/EventAchievementPanelController.h"
#include "liveops/EventCollectThemeController.h"
#include "liveops/EventRushPanelController.h"
#include "liveops/EventRushThemeController.h"
#include "liveops/LiveopsController.h"
#include "liveops/LiveopsUi.h"
#include "progression/NewTaskUIController.h"
#include "services/APIController.h"

using namespace liveops_ui;

namespace {

void ShowIf(engine::Component& c, bool show) {
  if (c.gameObject()) c.gameObject()->SetActive(show);
}

engine::GameObject* Part(engine::GameObject* parent, const std::string& name, engine::Vec2 size, engine::Vec2 pos) {
  auto* go = engine::World::Current().CreateObject(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(pos);
  return go;
}

engine::Text* TextPart(engine::GameObject* parent, const std::string& name, engine::Vec2 pos, int size) {
  auto* t = Part(parent, name, {116, 30}, pos)->AddComponent<engine::Text>();
  t->fontSize = size;
  t->color = {0.3f, 0.18f, 0.12f, 1};
  return t;
}

LiveopsController* Live() { return TryInstance<LiveopsController>(); }
// Null until game data is loaded, so one test covers both the controller and its data.
DataController* Data() {
  auto* dc = TryInstance<DataController>();
  return dc && dc->GetGameData() ? dc : nullptr;
}
// Looked up at each call and null when the scene has no strip, so callers test the result.
NewTaskUIController* Strip() { return engine::World::Current().FindObjectOfType<NewTaskUIController>(); }

}  // namespace

// ---- shared ----

void EventTaskCard::OnEnable() {
  // The flag pairs each subscription with one removal, so a repeated enable does not register the
  // card twice.
  if (!subscribed_) {
    GlobalTimer::Instance()->SubcribeITimer(this);
    subscribed_ = true;
  }
}

void EventTaskCard::OnDisable() {
  if (subscribed_) GlobalTimer::Instance()->UnSubcribeITimer(this);
  subscribed_ = false;
}

bool EventTaskCard::IsNull() { return !gameObject() || IsDestroying(); }

void EventTaskCard::EnsureParts() {
  auto* go = gameObject();
  // The bar marks a finished build, which lets every update call this at little cost. Texts
  // assigned beforehand are kept, and so are an existing background and button.
  if (!go || bar.Get()) return;
  if (!go->GetComponent<engine::RectTransform>()) go->AddComponent<engine::RectTransform>()->sizeDelta = {120, 210};
  auto* bg = go->GetComponent<engine::Image>();
  if (!bg) {
    bg = go->AddComponent<engine::Image>();
    bg->color = {1, 0.93f, 0.8f, 1};
  }
  if (!go->GetComponent<engine::Button>()) {
    // The listener holds a Ref instead of a bare pointer, so a click that arrives after the card
    // is gone does nothing.
    engine::Ref<EventTaskCard> self(this);
    go->AddComponent<engine::Button>()->onClick.AddListener([self] {
      auto* c = self.Get();
      if (!c) return;
      // The click is sent on by concrete type; a new kind of card needs its own branch here to
      // react.
      if (auto* a = dynamic_cast<EventCollectTaskController*>(c)) a->OnClick();
      else if (auto* b = dynamic_cast<EventAchievementTaskController*>(c)) b->OnClick();
      else if (auto* l = dynamic_cast<EventLeaderboardTaskController*>(c)) l->OnClick();
      else if (auto* r = dynamic_cast<EventRushTaskController*>(c)) r->OnClick();
    });
  }
  // The backdrops cover nearly the whole card, so they are created before the icon and texts that
  // have to stay visible on top.
  AddThemeParts(*go);
  auto* img = Part(go, "Icon", {80, 80}, {0, 40})->AddComponent<engine::Image>();
  // The parts take no clicks themselves, which leaves them to the button on the card.
  img->raycastTarget = false;
  icon = img;
  if (!txtTime.Get()) txtTime = TextPart(go, "Time", {0, 90}, 18);
  if (!txtTop.Get()) txtTop = TextPart(go, "Top", {40, 80}, 18);
  auto* progress = Part(go, "Progress", {110, 24}, {0, -40});
  goProgress = progress;
  auto* back = progress->AddComponent<engine::Image>();
  back->color = {0.8f, 0.75f, 0.7f, 1};
  back->raycastTarget = false;
  auto* fill = Part(progress, "Bar", {0, 24}, {0, 0});
  auto* fillImg = fill->AddComponent<engine::Image>();
  fillImg->color = {0.4f, 0.75f, 0.35f, 1};
  fillImg->raycastTarget = false;
  bar = fill;
  if (!txtPoint.Get()) txtPoint = TextPart(go, "Point", {0, -40}, 18);
  auto* claim = Part(go, "Claim", {100, 30}, {0, -75});
  auto* claimImg = claim->AddComponent<engine::Image>();
  claimImg->color = {0.98f, 0.7f, 0.35f, 1};
  claimImg->raycastTarget = false;
  // Hidden until an update finds a reward ready.
  claim->SetActive(false);
  goClaim = claim;
}

void EventTaskCard::ShowCard(bool show) {
  if (auto* go = gameObject()) go->SetActive(show);
}

// Builds the parts if needed, so it can be called first. When need is zero or less it leaves the
// text alone, and the caller writes its own.
void EventTaskCard::SetProgress(int point, int need) {
  EnsureParts();
  if (need <= 0) {
    // Nothing left to reach: a full bar, no "0/0".
    SetSize(bar, 110, 24);
    return;
  }
  // 30 of 40 gives 0.75 and a bar 82.5 wide; 50 of 40 is capped at the full 110 while the text
  // still reads "50/40".
  const float fill = std::min(static_cast<float>(point) / need, 1.f);
  if (auto* b = bar.Get())
    if (auto* rt = b->GetComponent<engine::RectTransform>()) rt->sizeDelta = {fill * 110, 24};
  SetText(txtPoint, std::to_string(point) + "/" + std::to_string(need));
}

// Converts the drawn width back to the kBarWidth scale: a bar 55 wide is half of it. Gives 0
// before the parts exist.
float EventTaskCard::BarWidth() const {
  auto* b = bar.Get();
  auto* rt = b ? b->GetComponent<engine::RectTransform>() : nullptr;
  return rt ? rt->sizeDelta.x / 110 * kBarWidth : 0;
}

void EventTaskCard::Pulse() {
  auto* i = icon.Get();
  if (!i) return;
  auto* go = i->gameObject();
  engine::Ref<engine::GameObject> ref(go);
  // Three steps of 0.1 seconds each: up to 1.1, down to 0.95, back to 1. Each step starts when the
  // one before completes and checks the Ref again, since the icon may be destroyed in between.
  engine::Tweens::Scale(go, 1.1f, 0.1f).SetTarget(go).OnComplete([ref] {
    if (auto* g = ref.Get())
      engine::Tweens::Scale(g, 0.95f, 0.1f).SetTarget(g).OnComplete([ref] {
        if (auto* h = ref.Get()) engine::Tweens::Scale(h, 1.f, 0.1f).SetTarget(h);
      });
  });
}

// Theme backdrops "<prefix>0".."<prefix>3" over the whole card, all hidden until the theme picks one.
static std::vector<engine::Ref<engine::GameObject>> ThemeBackdrops(engine::GameObject& card, const std::string& prefix) {
  std::vector<engine::Ref<engine::GameObject>> out;
  for (int i = 0; i < 4; ++i) {
    auto* go = Part(&card, "Theme" + std::to_string(i), {116, 206}, {0, 0});
    auto* img = go->AddComponent<engine::Image>();
    img->sprite = prefix + std::to_string(i);
    img->raycastTarget = false;
    go->SetActive(false);
    out.emplace_back(go);
  }
  return out;
}

// ---- collect ----

void EventCollectTaskController::AddThemeParts(engine::GameObject& card) {
  auto* theme = card.AddComponent<EventCollectThemeController>();
  // The theme controller reads its themes and character in Start, so both are assigned right here,
  // as soon as it is added.
  theme->themes = ThemeBackdrops(card, "event_collect_card_theme_");
  auto* figure = Part(&card, "Character", {34, 34}, {40, -12});
  figure->AddComponent<engine::Image>()->raycastTarget = false;
  auto* skeleton = figure->AddComponent<engine::SkeletonAnimation>();
  skeleton->skeletonName = "event_collect";
  // The first animation is taken from characterState, so the remembered state and the figure agree
  // from the start.
  skeleton->startingAnimation = characterState;
  character = skeleton;
  theme->character = skeleton;
}

void EventCollectTaskController::UpdateData(bool isUpdateAnim) {
  auto* lc = Live();
  auto* dc = Data();
  if (!lc || !dc || !lc->IsInCollectEvent || lc->IsEndCollect()) {
    // Without a running, unfinished event the merge and spawn percentages drop to 0 along with the
    // card.
    if (lc) lc->CollectMergePercent = lc->CollectSpawnPercent = 0;
    ShowCard(false);
    return;
  }
  ShowCard(true);
  EnsureParts();
  const auto& l = dc->LiveopsData();
  // A negative threshold index counts as the first threshold.
  const auto& t = lc->EventCollectConfig.RewardThresholds[std::max(l.CollectThreshold, 0)];
  SetProgress(l.CollectPoint, t.Point);
  if (auto* i = icon.Get()) i->sprite = RewardIcon(t.Rewards);
  const bool ready = l.CollectPoint >= t.Point;
  // Claim and progress share the card and are never shown together.
  Show(goClaim, ready);
  Show(goProgress, !ready);
  // The arrival animation passes false because it sets the character itself.
  if (isUpdateAnim) PlayCharacter(character, characterState, ready ? "happy" : "idle");
  if (ready) {
    focused = true;
    if (auto* s = Strip()) s->FocusEventCollect();
  }
}

void EventCollectTaskController::OnAddPoint() {
  // One arrival animation at a time; the routine clears the flag when it finishes.
  if (animating_) return;
  animating_ = true;
  StartRoutine(ArrivalAnim());
}

engine::Routine EventCollectTaskController::ArrivalAnim() {
  UpdateData(false);
  Pulse();
  PlayCharacter(character, characterState, "happy");
  co_await engine::WaitForSeconds(2);
  // Everything is looked up again after the wait, because the event or its data may have gone in
  // those two seconds.
  auto* lc = Live();
  auto* dc = Data();
  if (lc && dc && !lc->IsEndCollect()) {
    const auto& l = dc->LiveopsData();
    // Back to idle only while the threshold is still out of reach; with a reward ready the
    // character stays happy.
    if (l.CollectPoint < lc->EventCollectConfig.RewardThresholds[std::max(l.CollectThreshold, 0)].Point)
      PlayCharacter(character, characterState, "idle");
  }
  animating_ = false;
}

void EventCollectTaskController::OnTick() {
  auto* lc = Live();
  if (!lc) return;
  const double left = LiveopsController::SecondsToLocal(lc->CollectEndTime);
  // Exactly 0 seconds left still counts as running; the end steps begin below zero.
  if (left >= 0) {
    SetText(txtTime, ToolHelper::GetTextTime(left));
    return;
  }
  // The cheat flag keeps the card up past the end and skips the end steps.
  if (lc->IsCheatShowCollect) return;
  ShowCard(false);
  // The data closes the event first, then the items on the board are told, and last the end panel
  // is requested if the event was not finished.
  if (auto* dc = Data()) dc->OnEndEventCollect(false);
  EventTaskCards::TellBoardEventEnded();
  if (!lc->IsEndCollect()) lc->IsShowEndCollect = true;
}

void EventCollectTaskController::OnClick() {
  if (auto* lc = Live()) lc->OnClickEventCollectBtn();
}

// ---- achievement ----

void EventAchievementTaskController::UpdateData() {
  auto* lc = Live();
  auto* dc = Data();
  if (!lc || !dc || !lc->IsInAchievementEvent || lc->IsEndAchievement()) {
    ShowCard(false);
    return;
  }
  ShowCard(true);
  EnsureParts();
  const auto& l = dc->LiveopsData();
  const auto& t = lc->EventAchievementConfig.RewardThresholds;
  const auto step = AchievementStep::Of(l.AchievementPoint, t);
  // Inside a step the bar shows progress within that step, not the total.
  if (step.c > 0) {
    SetProgress(step.p, step.c);
  } else {
    // A need of 0 fills the bar without touching the text, so the next line has to write the total
    // points.
    SetProgress(0, 0);
    SetText(txtPoint, std::to_string(l.AchievementPoint));
  }
  const auto& next = t[std::max(l.AchievementThreshold, 0)];
  if (auto* i = icon.Get()) i->sprite = RewardIcon(next.Rewards);
  // Ready through either the controller's own check or saved points that reach the next threshold.
  const bool ready = lc->CheckAchievementDone() || l.AchievementPoint >= next.Point;
  Show(goClaim, ready);
  Show(goProgress, !ready);
  PlayCharacter(character, characterState, ready ? "smile" : "idle");
  if (ready) {
    focused = true;
    if (auto* s = Strip()) s->FocusEventAchievement();
  }
}

void EventAchievementTaskController::OnTick() {
  auto* lc = Live();
  if (!lc) return;
  const double left = LiveopsController::SecondsToLocal(lc->AchievementEndTime);
  if (left >= 0) {
    SetText(txtTime, ToolHelper::GetTextTime(left));
    return;
  }
  if (lc->IsCheatShowAchievement) return;
  ShowCard(false);
  // Read before CheckEvent, so that the decision rests on the state from before that call.
  const bool unfinished = !lc->IsEndAchievement();
  lc->CheckEvent();
  if (unfinished) lc->IsShowEndAchievement = true;
}

void EventAchievementTaskController::OnClick() {
  if (auto* lc = Live()) lc->OnClickEventAchievementBtn();
}

// ---- ranking ----

void EventLeaderboardTaskController::UpdateData() {
  auto* lc = Live();
  auto* api = TryInstance<APIController>();
  // The card shows a place, so it stays hidden until the leaderboard has loaded, even while the
  // event runs.
  if (!lc || !api || !lc->IsInLBEvent || !api->IsLoadedLBData) {
    ShowCard(false);
    return;
  }
  ShowCard(true);
  EnsureParts();
  if (auto* i = icon.Get()) i->sprite = "icon_5001_4_5";
  SetText(txtTop, std::to_string(api->LeaderboardRunningData.top));
  // A ranking has no threshold to fill, so the progress bar is hidden and the place stands alone.
  Show(goProgress, false);
  Pulse();
}

void EventLeaderboardTaskController::OnTick() {
  auto* lc = Live();
  if (!lc) return;
  const double left = LiveopsController::SecondsToUtc(lc->LBEndTime);
  if (left >= 0) {
    SetText(txtTime, ToolHelper::GetTextTime(left));
    return;
  }
  ShowCard(false);
  lc->CheckEvent();
  // The data and the board hear of the end only if the event flag is off after CheckEvent.
  if (!lc->IsInLBEvent) {
    if (auto* dc = Data()) dc->OnEndEventRanking(false);
    EventTaskCards::TellBoardRankingEnded();
  }
}

void EventLeaderboardTaskController::OnClick() {
  if (auto* lc = Live()) lc->OnClickEventLBBtn();
}

// ---- race ----

void EventRushTaskController::AddThemeParts(engine::GameObject& card) {
  card.AddComponent<EventRushThemeController>()->themes = ThemeBackdrops(card, "event_rush_card_theme_");
}

void EventRushTaskController::UpdateData() {
  auto* lc = Live();
  auto* dc = Data();
  auto* api = TryInstance<APIController>();
  if (!lc || !dc || !api || !lc->IsInRushEvent || lc->IsEndRush() || !api->IsLoadedLBData) {
    ShowCard(false);
    return;
  }
  ShowCard(true);
  EnsureParts();
  // Points come from the saved data and the place from the loaded leaderboard, so the two can be
  // of different age.
  const int points = dc->LiveopsData().LBPoint;
  SetProgress(points, LiveopsController::RushTarget);
  SetText(txtTop, std::to_string(api->LeaderboardRunningData.top));
  // Score type "RU02" gives the token "3002_4_1" and so the sprite "icon_3002_4_1".
  if (auto* i = icon.Get()) i->sprite = "icon_" + EventRushTheme::TokenOf(api->ScoreType);
  const bool done = points >= LiveopsController::RushTarget;
  Show(goClaim, done);
  Show(goProgress, !done);
  if (done) {
    focused = true;
    if (auto* s = Strip()) s->FocusEventRush();
  }
  Pulse();
}

void EventRushTaskController::OnTick() {
  auto* lc = Live();
  if (!lc) return;
  const double left = LiveopsController::SecondsToUtc(lc->RushEndTime);
  if (left >= 0) {
    SetText(txtTime, ToolHelper::GetTextTime(left));
    return;
  }
  ShowCard(false);
  // The controller rechecks its events before the strip is told; the end panel is then requested
  // unless the race is already finished.
  lc->CheckEvent();
  if (auto* s = Strip()) s->OnEndEventRush();
  if (!lc->IsEndRush()) lc->IsShowEndRush = true;
}

void EventRushTaskController::OnClick() {
  if (auto* lc = Live()) lc->OnClickEventRushBtn();
}

// ---- dice board ----

void Event1001TaskController::Awake() {
  // The card's look: a dice icon with the count and the countdown under it.
  if (!txtDice) {
    auto& w = GetWorld();
    if (!gameObject()->GetComponent<engine::Image>()) gameObject()->AddComponent<engine::Image>()->sprite = "1001_1_1";
    auto* dice = w.CreateObject("Dice", gameObject());
    dice->AddComponent<engine::RectTransform>()->sizeDelta = {110, 30};
    dice->localPosition = {0, -40, 0};
    txtDice = dice->AddComponent<engine::Text>();
    txtDice->fontSize = 22;
    auto* time = w.CreateObject("Time", gameObject());
    time->AddComponent<engine::RectTransform>()->sizeDelta = {110, 26};
    time->localPosition = {0, -75, 0};
    txtTime = time->AddComponent<engine::Text>();
    txtTime->fontSize = 18;
  }
}

void Event1001TaskController::OnEnable() {
  // Timer and message bus are joined and left together under one flag, so repeated enables or
  // disables change nothing.
  if (subscribed_) return;
  subscribed_ = true;
  if (auto* t = GlobalTimer::Instance()) t->SubcribeITimer(this);
  if (auto* bus = MessageManager::Instance()) bus->AddSubcriber(PimMessageType::OnDataChange, this);
}

void Event1001TaskController::OnDisable() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (auto* t = GlobalTimer::Instance()) t->UnSubcribeITimer(this);
  if (auto* bus = MessageManager::Instance()) bus->RemoveSubcriber(PimMessageType::OnDataChange, this);
}

void Event1001TaskController::ShowDice() {
  auto* dc = TryInstance<DataController>();
  if (dc && dc->gameData)
    if (auto* t = txtDice.Get()) t->text = std::to_string(dc->LiveopsData().Event1001.GetDiceAmount(EEvent1001Dice::White));
}

void Event1001TaskController::UpdateData() {
  auto* lc = TryInstance<LiveopsController>();
  // Visibility follows the event flag, and the count is refreshed only while the card is shown.
  ShowIf(*this, lc && lc->IsInEvent1001);
  if (lc && lc->IsInEvent1001) ShowDice();
}

// Any data change may have altered the dice, so the count is read again whatever the message
// holds; visibility is left alone.
void Event1001TaskController::Handle(const Message&) { ShowDice(); }

void Event1001TaskController::OnClick() {
  if (auto* lc = TryInstance<LiveopsController>()) lc->OnClickEvent1001Btn();
}

void Event1001TaskController::OnTick() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  endTime = dc->LiveopsData().Event1001.EndTime;
  // The cast drops a fraction toward zero: -0.4 becomes 0 and still shows, and the card hides from
  // -1 on.
  deltaTime = static_cast<int>(endTime - ToolHelper::ConvertToUnixTimeNow());
  if (deltaTime < 0) {
    ShowIf(*this, false);
    return;
  }
  if (auto* t = txtTime.Get()) t->text = ToolHelper::GetTextTime(deltaTime);
}

namespace EventTaskCards {

// Goes through the item controllers found in the scene at this moment and lets each do its own end
// handling.
void TellBoardEventEnded() {
  for (auto* item : engine::World::Current().FindObjectsOfType<BaseItemController>()) item->OnEndEventCollect();
}

void TellBoardRankingEnded() {
  for (auto* item : engine::World::Current().FindObjectsOfType<BaseItemController>()) item->OnEndEventRanking();
}

}  // namespace EventTaskCards
