/*
 * Runs a popup that picks one of three views when it starts: a claimable day milestone, progress
 * through the current level, or the level-up scene. Start reads the game data, fills the milestone
 * strip and then chooses in that order of priority. The buttons lead to GrantMilestone, which pays
 * and moves the day on, or to DoLevelUp, which loads the hub and pays nothing itself; the rewarded
 * videos reach the same two methods through callbacks. The flags claimed_, levelledUp_ and hiding_
 * are set once and never cleared, so one panel claims, levels up and closes at most once.
 */
#include "progression/PanelLevelController.h"

#include <algorithm>
#include <charconv>

#include "ads/AdsController.h"
#include "engine/Catalogue.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Skeleton.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "progression/MainMenuState.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/DisplayItem.h"
#include "shell/SceneController.h"
#include "shell/TopBarController.h"
#include "shell/UIController.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.Get()) g->SetActive(on);
}

void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (auto* text = t.Get()) text->text = s;
}

// A localized format with one argument in place of "{0}".
std::string Format1(const std::string& key, const std::string& fallback, const std::string& arg) {
  // Only the first "{0}" is replaced, and a pattern without one comes back unchanged. With no
  // translation, "Day {0}" and "4" give "Day 4".
  std::string pattern = engine::Localization::Has(key) ? engine::Localization::Text(key) : fallback;
  if (auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, arg);
  return pattern;
}

// Accepts an amount only when the whole text is a number of zero or more: "12" gives 12, while
// "12a", "-3", an empty text or a value too large for int is logged and counts as 0, so the other
// rewards are still paid.
int Count(const KeyValue& kv) {
  int n = 0;
  const char* b = kv.Value.data();
  auto r = std::from_chars(b, b + kv.Value.size(), n);
  if (r.ec != std::errc() || r.ptr != b + kv.Value.size() || n < 0) {
    engine::Log::Error("reward count is not a number: " + kv.Key + " " + kv.Value);
    return 0;
  }
  return n;
}

// Turns a button off so a second tap does nothing.
void Disable(const engine::Ref<engine::GameObject>& go) {
  if (auto* g = go.Get())
    if (auto* b = g->GetComponent<engine::Button>()) b->interactable = false;
}

void DestroyChildren(engine::GameObject* parent) {
  if (!parent) return;
  std::vector<engine::GameObject*> kids;
  for (const auto& child : parent->Children()) kids.push_back(child.get());
  for (auto* child : kids) engine::World::Current().Destroy(child);
}

// Reward cells stand in one row inside the panel: the gaps close up to fit a long list, and a
// list too long even without gaps is scaled down. The row keeps the builder's gap as its widest.
void FitRewardRow(engine::GameObject* row) {
  if (!row) return;
  auto* layout = row->GetComponent<engine::HorizontalLayoutGroup>();
  auto* rt = row->GetComponent<engine::RectTransform>();
  if (!layout || !rt) return;
  static constexpr float kWidestGap = 44;
  float cells = 0;
  int n = 0;
  for (const auto& child : row->Children()) {
    // Cells cleared by DestroyChildren may still be listed here; counting them, or hidden ones,
    // would squeeze the row for no reason.
    if (child->IsDestroying() || !child->ActiveSelf()) continue;
    if (auto* c = child->GetComponent<engine::RectTransform>()) cells += c->sizeDelta.x;
    ++n;
  }
  const float width = rt->sizeDelta.x;
  // With 72-wide cells in a 440-wide row, four cells need 288 + 3 * 44 = 420 and keep the widest
  // gap. Five would need 536, so the gap drops to (440 - 360) / 4 = 20.
  float gap = kWidestGap;
  if (n > 1 && cells + gap * static_cast<float>(n - 1) > width)
    gap = std::max(0.0f, (width - cells) / static_cast<float>(n - 1));
  layout->spacing = gap;
  // Seven such cells take 504 even with the gap at 0, so the row is scaled by 440 / 504, about
  // 0.87. An empty row needs 0 and keeps scale 1.
  const float needed = cells + gap * static_cast<float>(std::max(0, n - 1));
  const float scale = needed > width && needed > 0 ? width / needed : 1.0f;
  row->localScale = {scale, scale, 1};
}

}  // namespace

void MileStoneItemController::SetUpData(int s) {
  status = s;
  Show(GoTick, s == 1);
  Show(GoCurrent, s == 2);
  Show(GoLock, s == 3);
}

std::vector<int> PanelLevelController::MilestoneStatuses(const MilestonesData& m, int level) {
  std::vector<int> out;
  for (int r : m.LevelRequire) out.push_back(r < level ? 1 : r == level ? 2 : 3);
  return out;
}

// A required level must lie below the player's, because being at a level does not mean it is
// finished. Requirements 2, 4 and 6 fail at level 6 and pass from level 7; an empty list passes.
bool PanelLevelController::CanClaimMilestone(const MilestonesData& m, int level) {
  for (int r : m.LevelRequire)
    if (r >= level) return false;
  return true;
}

void PanelLevelController::Start() {
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnTutorialFocus, this);
  subscribed_ = true;
  if (auto* ads = TryInstance<AdsController>()) ads->HideBannerAds();
  // The full width has to be read before ShowLevelView resizes the bar, or the shortened width
  // would be taken for the full one.
  if (auto* bar = imgProgressBar.Get())
    if (auto* rt = bar->gameObject()->GetComponent<engine::RectTransform>()) progressBarWidth = rt->sizeDelta.x;
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return;
  const int level = dc->Level();
  auto lv = dc->GetPlayerLevelData(level);
  auto m = dc->GetCurrentMilestonesData();
  if (m) {
    SetUpMilestoneStrip(*m, level);
  } else {
    Show(GoMilestoneReward, false);
  }
  Show(GoLevelInfo, false);
  Show(goLevelUpAds, false);
  Show(goLevelUpNoAds, false);
  // canClaim turns true only in SetUpMilestoneStrip, which ran with a valid m, so m can be
  // dereferenced here without another test.
  if (canClaim) {
    ShowMilestoneView(*m);
    return;
  }
  total = lv ? static_cast<int>(lv->TaskRequire.size()) : 0;
  if (lv)
    for (const auto& id : lv->TaskRequire)
      if (dc->IsDoneTask(id)) ++done;
  // A level without tasks is complete: the hub completes it on the next arrival.
  progress = !lv ? 0.f : total > 0 ? static_cast<float>(done) / static_cast<float>(total) : 1.f;
  // Missing level data also leaves done and total at 0, so the test on lv keeps it from passing
  // for a finished level; it gets the level view instead.
  if (lv && done == total) {
    view = View::LevelUp;
    // The routine takes its own copy of the rewards, since it goes on running after Start has
    // returned and the local lv is gone.
    StartRoutine(LevelUpRoutine(lv->Rewards, level));
    return;
  }
  ShowLevelView(lv.get(), level);
}

void PanelLevelController::SetUpMilestoneStrip(const MilestonesData& m, int level) {
  SetText(txtDay, std::to_string(m.ID));
  Show(GoMilestoneReward, true);
  dots = MilestoneStatuses(m, level);
  canClaim = CanClaimMilestone(m, level);
  if (auto* parent = mlContain.Get()) {
    for (int s : dots) {
      engine::GameObject* go = GetWorld().Instantiate(pfItemMilsstone, parent);
      if (!go) break;
      auto* dot = go->GetComponent<MileStoneItemController>();
      if (!dot) dot = go->AddComponent<MileStoneItemController>();
      dot->SetUpData(s);
    }
    // More than five dots share the strip's width.
    if (auto* layout = parent->GetComponent<engine::HorizontalLayoutGroup>())
      layout->childForceExpandWidth = dots.size() > 5;
  }
  Show(BtnMilestonReward, canClaim);
  Show(GrayBtnMilestonReward, !canClaim);
}

void PanelLevelController::ShowMilestoneView(const MilestonesData& m) {
  view = View::Milestone;
  Show(GoMileStone, true);
  if (auto* parent = Contain.Get()) {
    // Clearing first keeps a refill from doubling the list. FitRewardRow comes last because it
    // measures the finished row.
    DestroyChildren(parent);
    for (const auto& kv : m.Rewards)
      if (auto* go = GetWorld().Instantiate(pfItemReward, parent))
        if (auto* d = go->GetComponent<DisplayItem>())
          d->SetUpData("icon_" + kv.Key, engine::Localization::Text("name_" + kv.Key), false);
    FitRewardRow(parent);
  }
  if (auto* t = txtMilestoneTitle.Get()) {
    // The holder around the title is built hidden, so activating the text alone would leave it
    // unseen.
    if (auto* p = t->gameObject()->Parent()) p->SetActive(true);
    t->text = Format1("txt_milestone_title", "Day {0}", std::to_string(m.ID));
  }
  SetText(txtLevelName, engine::Localization::Text("name_day_" + std::to_string(m.ID)));
  LoadIcon(m.IconID);
}

// lv may be null: the level number and counts still appear, the reward row stays empty and the
// icon is left as it was.
void PanelLevelController::ShowLevelView(const PlayerLevelData* lv, int level) {
  view = View::Level;
  Show(GoLevelInfo, true);
  SetText(txtLevelTitle, Format1("txt_player_level", "Level {0}", std::to_string(level)));
  if (auto* t = txtMilestoneTitle.Get())
    if (auto* p = t->gameObject()->Parent()) p->SetActive(false);
  if (auto* t = txtLevelName.Get()) {
    t->text = engine::Localization::Text("name_level_" + std::to_string(level));
    t->gameObject()->SetActive(true);
  }
  Show(GoMileStone, false);
  // The width comes from the stored full width and not the current one, so a repeated call does
  // not shrink the bar further. A full width of 360 at progress 0.5 gives 180.
  if (auto* bar = imgProgressBar.Get())
    if (auto* rt = bar->gameObject()->GetComponent<engine::RectTransform>())
      rt->sizeDelta = {progressBarWidth * progress, rt->sizeDelta.y};
  SetText(txtLevel, std::to_string(level));
  SetText(txtEXP, std::to_string(done) + "/" + std::to_string(total));
  if (auto* parent = Contain.Get()) {
    DestroyChildren(parent);
    if (lv)
      for (const auto& kv : lv->Rewards)
        if (auto* go = GetWorld().Instantiate(pfItemReward, parent))
          if (auto* d = go->GetComponent<DisplayItem>())
            d->SetUpData("icon_" + kv.Key, engine::Localization::Text("name_" + kv.Key), false);
    FitRewardRow(parent);
  }
  if (lv) LoadIcon(lv->IconID);
}

void PanelLevelController::LoadIcon(const std::string& iconId) {
  if (auto* img = imgLevelIcon.Get()) img->sprite = engine::SpriteAtlas::Load("Task Icon").GetSprite(iconId);
}

void PanelLevelController::Pop(engine::GameObject* go, float to) {
  if (!go) return;
  go->SetActive(true);
  go->localScale = {1, 1, 1};
  auto seq = engine::Tweens::NewSequence();
  seq.Append(engine::Tweens::Scale(go, to, 0.25f)).Append(engine::Tweens::Scale(go, 1.0f, 0.25f));
  seq.SetTarget(go);
}

// Counted from the start, the titles appear at 2.2 seconds, the rewards at 2.7, the first button
// at 3.2 and, from level 5 on, the second at 3.4. The level shown is one above the stored one,
// which is still the finished level: finishing 4 shows 5.
engine::Routine PanelLevelController::LevelUpRoutine(std::vector<KeyValue> rewards, int level) {
  if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay("sfx_lv_up");
  Show(goLevel, false);
  Show(goLevelUp, true);
  SetText(txtLevelUp, std::to_string(level + 1));
  if (auto* figure = levelUpFigure.Get()) figure->AddAnimation(0, "idle", true, 3.33f);
  if (auto* parent = tfContainLevelUp.Get()) {
    parent->SetActive(false);
    for (const auto& kv : rewards)
      if (auto* go = GetWorld().Instantiate(pfItemLevelUpReward, parent))
        if (auto* d = go->GetComponent<DisplayItem>())
          d->SetUpData("icon_" + kv.Key, engine::Localization::Text("name_" + kv.Key), false);
    FitRewardRow(parent);
  }
  co_await engine::WaitForSeconds(2.2);
  // The entries are used by position: banner, star, left ribbon, right ribbon. With fewer than
  // four the title animation is skipped.
  if (goTitleLevelUps.size() >= 4) {
    Show(goTitleLevelUps[0], true);
    if (auto* g = goTitleLevelUps[1].Get()) Pop(g, 1.3f);
    if (auto* g = goTitleLevelUps[2].Get()) engine::Tweens::MoveLocalX(g, 300, 0.25f);
    if (auto* g = goTitleLevelUps[3].Get()) engine::Tweens::MoveLocalX(g, -300, 0.25f);
  }
  co_await engine::WaitForSeconds(0.5);
  Pop(tfContainLevelUp.Get(), 1.3f);
  co_await engine::WaitForSeconds(0.5);
  // Up to level 4 the doubled reward is not offered, and the plain button moves up from -650 to
  // -600 into the free room.
  if (level < 5) {
    if (auto* g = goLevelUpNoAds.Get()) {
      g->localPosition = {0, -600, 0};
      Pop(g, 1.1f);
    }
  } else {
    Pop(goLevelUpAds.Get(), 1.1f);
    co_await engine::WaitForSeconds(0.2);
    Pop(goLevelUpNoAds.Get(), 1.1f);
  }
}

void PanelLevelController::Handle(const Message& message) {
  if (message.type != PimMessageType::OnTutorialFocus) return;
  if (message.TryGet<int>(0).value_or(-1) != 2) return;  // the level panel's play button
  auto* play = GoBtnPlay.Get();
  if (!play) return;
  auto* canvas = play->GetComponent<engine::Canvas>();
  if (!canvas) canvas = play->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = 220;
}

void PanelLevelController::OnDestroy() {
  // A panel destroyed before Start ran has nothing to remove. Otherwise the manager must drop this
  // pointer, or it could call a destroyed panel.
  if (subscribed_) MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnTutorialFocus, this);
  subscribed_ = false;
}

namespace {
// A reward icon's wind-up and flight to the top bar.
constexpr float kRewardFlightSeconds = 1.3f;
}  // namespace

// All checks come before the first change, so a refusal leaves the day, the rewards and claimed_
// untouched and the claim can be tried again.
bool PanelLevelController::GrantMilestone(int factor) {
  auto* dc = TryInstance<DataController>();
  if (claimed_ || !dc || !dc->GetGameData()) return false;
  auto m = dc->GetCurrentMilestonesData();
  // The levels are tested again: the view may be older than the state.
  if (!m || !CanClaimMilestone(*m, dc->Level())) {
    engine::Log::Warning("milestone of day " + std::to_string(dc->GetGameData()->Day) + " cannot be claimed");
    return false;
  }
  auto* ui = TryInstance<UIController>();
  if (!ui) {
    engine::Log::Error("milestone claim: no interface controller to pay through; nothing claimed");
    return false;
  }
  claimed_ = true;  // a second tap must not pay twice or skip a day
  Disable(BtnMilestonReward);
  for (const auto& kv : m->Rewards) {
    // Each unit is spawned by its own call: a count of 3 with factor 2 makes six calls, and an
    // unreadable count makes none.
    const int n = Count(kv) * factor;
    for (int i = 0; i < n; ++i) ui->SpawnReward(kv.Key, gameObject(), true);
  }
  // The grant sends no bus message: the counters here show the new balances as the icons land.
  if (auto* top = TryInstance<TopBarController>()) top->UpdateStatusAfter(kRewardFlightSeconds);
  // m was fetched before this step, so the rewards above belong to the day being claimed. Saving
  // follows the increment so that the new day is what gets stored.
  dc->GetGameData()->Day += 1;
  dc->SaveData(false);
  return true;
}

void PanelLevelController::OnBtnClaimMilestoneClick() {
  if (claimed_) return;
  if (GrantMilestone(1)) OnHide();
}

void PanelLevelController::OnBtnClaimMilestoneX2Click() {
  if (claimed_) return;
  // The panel may be gone when the video ends, so the callback holds a Ref and checks it. claimed_
  // stays false until then; GrantMilestone tests it again, so a plain claim made in the meantime
  // is not paid a second time.
  engine::Ref<PanelLevelController> self(this);
  if (auto* ads = TryInstance<AdsController>())
    ads->ShowVideoReward(
        [self] {
          if (auto* p = self.Get()) p->OnMilestoneX2Earned();
        },
        nullptr);
  APIController::TrackingAdsClick("MilestoneX2");
}

void PanelLevelController::OnBtnLevelUpClick() {
  if (levelledUp_) return;
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  auto* ads = TryInstance<AdsController>();
  if (ads) ads->currentDoneLevelCount += 1;
  // The factor is handed over through the data controller and must be set before DoLevelUp asks
  // for the hub. Writing 1 also replaces a 2 left from earlier.
  dc->x2Rewards = 1;
  // levelledUp_ is set only in DoLevelUp, which may have to wait for an interstitial, so the
  // buttons are turned off here already.
  Disable(goLevelUpNoAds);
  Disable(goLevelUpAds);
  engine::Ref<PanelLevelController> self(this);
  if (ads && ads->IsInterstitialReady())
    ads->ShowInterstitial([self] {
      if (auto* p = self.Get()) p->DoLevelUp();
    });
  else
    DoLevelUp();
}

void PanelLevelController::OnBtnLevelUpx2Click() {
  if (levelledUp_) return;
  engine::Ref<PanelLevelController> self(this);
  if (auto* ads = TryInstance<AdsController>())
    ads->ShowVideoReward(
        [self] {
          if (auto* p = self.Get()) p->OnLevelUpx2Earned();
        },
        nullptr);
  APIController::TrackingAdsClick("LevelUpx2");
}

void PanelLevelController::OnMilestoneX2Earned() {
  // Granting comes first, so a refused claim neither reports a completed ad nor closes the panel.
  if (!GrantMilestone(2)) return;
  if (auto* a = TryInstance<AdsController>()) a->OnWatchAdsCompleted("MilestoneX2");
  OnHide();
}

void PanelLevelController::OnLevelUpx2Earned() {
  auto* dc = TryInstance<DataController>();
  // Tested before the factor is written, so a level-up already under way keeps the factor it began
  // with.
  if (!dc || levelledUp_) return;
  dc->x2Rewards = 2;
  DoLevelUp();
  if (auto* a = TryInstance<AdsController>()) a->OnWatchAdsCompleted("LevelUpx2");
}

void PanelLevelController::OnBtnPlayMergeClick() {
  auto* hub = GetWorld().FindObjectOfType<MainMenuState>();
  if (!hub) {
    OnHide();
    return;
  }
  // With the day's milestone still to claim the hub's play would open this panel again, one
  // more on top each tap: Play leaves the claim for later and goes to the board.
  if (view == View::Milestone) {
    OnHide();
    if (auto* sc = TryInstance<SceneController>(); sc && !sc->isLoading) sc->LoadScene("Merge", true, true);
    return;
  }
  hub->OnClickStartBtn();
}

void PanelLevelController::DoLevelUp() {
  if (levelledUp_) return;  // one hub load per level-up
  levelledUp_ = true;
  Disable(goLevelUpNoAds);
  Disable(goLevelUpAds);
  // Reads 0 without a data controller, which matches none of the level events below. The level has
  // not been raised yet, so finishing level 2 logs "11_claim_level2".
  const int level = TryInstance<DataController>() ? TryInstance<DataController>()->Level() : 0;
  FirebaseServiceController::LogLevelComplete();
  switch (level) {
    case 1: FirebaseServiceController::LogUserGuideByStep("6_claim_level1"); break;
    case 2: FirebaseServiceController::LogUserGuideByStep("11_claim_level2"); break;
    case 3: FirebaseServiceController::LogUserGuideByStep("18_claim_level3"); break;
    default: break;
  }
  if (level == 6) FirebaseServiceController::LogTutorialComplete();
  if (level == 11 || level == 15 || level == 18)
    FirebaseServiceController::LogEventLevel(
        engine::Settings::GetString("attribution_token_level_" + std::to_string(level)));
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnBackToMergeScene));
  if (auto* sc = TryInstance<SceneController>()) sc->LoadScene("Decoration", true, true);
}

void PanelLevelController::OnHide() {
  if (hiding_) return;
  hiding_ = true;
  if (auto* a = animator.Get()) a->Play("Disappear");
  if (auto* ads = TryInstance<AdsController>()) ads->ShowBannerAds();
  // The delay of 0.5 seconds leaves room for the 0.3-second "Disappear" clip to play out.
  GetWorld().Destroy(gameObject(), 0.5f);
}
