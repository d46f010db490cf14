/*
 * Runs the panel that pays one ladder step per rewarded watch, and the scene button that opens it.
 * The watch count held by the ads controller is the only position: it marks steps as taken, sizes
 * the bar and indexes the next pack to pay. A tap leads through the ad to RewardRoutine, which
 * grants the step, reports the watch and calls Init to redraw. Init also restarts the countdown
 * routines, which in turn refresh the buttons.
 */
#include "shop/RelaxCorner.h"

#include <algorithm>

#include "ads/AdsController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/DataController.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "services/APIController.h"
#include "shell/RewardPanelController.h"
#include "shop/ShopAdCell.h"
#include "shop/ShopRewards.h"
#include "shop/StarterPackIcon.h"

namespace {

int RelaxCount() {
  auto* ads = TryInstance<AdsController>();
  return ads ? ads->GetAdsDataByName("Ad_Relax").adsCount : 0;
}

bool AdAvailable(const std::string& name) {
  auto* ads = TryInstance<AdsController>();
  return ads && ads->CanShowAds(name) && ads->IsRewardVideoAdsReady();
}

double SecondsToMidnight() {
  const engine::DateTime now = engine::Wall::LocalNow();
  return 86400.0 - (now.hour * 3600.0 + now.minute * 60.0 + now.second);
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.Get()) g->SetActive(on);
}

}  // namespace

// ---- step ----

bool RelaxRewardElement::Taken() const { return tickIcon && tickIcon->ActiveSelf(); }

// The count is compared with a zero-based index: after 3 watches steps 0 to 2 are ticked and step
// 3 is the next to pay. Only the pack's first item is drawn, though the grant pays all of them. A
// pack without items leaves the element untouched.
void RelaxRewardElement::Init(const Pack& packdata, int currentRewardIndex) {
  if (packdata.Items.empty()) return;
  const KeyValue& first = packdata.Items.front();
  if (auto* t = rewardAmount.Get()) t->text = "x" + first.Value;
  const bool taken = index < currentRewardIndex;
  Show(tickIcon, taken);
  if (auto* bg = indexBackground.Get(); bg && indexSprites.size() >= 2) bg->sprite = indexSprites[taken ? 1 : 0];
  if (auto* t = indexText.Get()) t->text = std::to_string(index + 1);
  if (auto* icon = rewardIcon.Get()) icon->sprite = engine::SpriteAtlas::Load("Icon_Item").GetSprite("icon_" + first.Key);
}

// ---- panel ----

RelaxCornerController* RelaxCornerController::Spawn(const std::string& address) {
  auto& world = engine::World::Current();
  if (!world.GetCatalogue().HasTemplate(address)) {
    engine::Log::Info("relax corner requested, but there is no template \"" + address + "\"");
    return nullptr;
  }
  auto* go = world.Instantiate(address);
  auto* panel = go->GetComponent<RelaxCornerController>();
  return panel ? panel : go->AddComponent<RelaxCornerController>();
}

// The smaller of the two sizes keeps an index valid in both vectors: 20 elements and a ladder of
// 18 packs give 18 steps.
int RelaxCornerController::StepCount() const {
  const int layout = static_cast<int>(activeElements.size());
  const int ladder = static_cast<int>(rewardsData.packs.size());
  return std::min(layout, ladder);
}

int RelaxCornerController::CurrentRewardIndex() const { return RelaxCount(); }

void RelaxCornerController::Start() {
  rewardsData = IAPPackHelper::Read("relax_corner");
  if (rewardsData.packs.size() < activeElements.size()) {
    engine::Log::Error("relax corner: the ladder has " + std::to_string(rewardsData.packs.size()) + " steps for " +
                       std::to_string(activeElements.size()) + " in the layout; the extra steps are hidden");
    for (size_t k = rewardsData.packs.size(); k < activeElements.size(); ++k)
      if (auto* e = activeElements[k].Get()) e->gameObject()->SetActive(false);
  }
  // The full width has to be taken before Init, which resizes this same bar; BarWidth scales from
  // it on every later redraw.
  if (auto* bar = progressBar.Get()) originWidth = bar->sizeDelta.x;
  InitSteps();
  Init();
}

void RelaxCornerController::InitSteps() {
  const int c = CurrentRewardIndex();
  for (int k = 0; k < StepCount(); ++k)
    if (auto* e = activeElements[static_cast<size_t>(k)].Get()) {
      e->index = k;
      e->Init(rewardsData.packs[static_cast<size_t>(k)], c);
    }
}

// The bar spans the gaps between steps, not the steps: with 5 steps, 1 watch gives 0, 3 give half
// and 5 the full width. The early return avoids dividing by zero on a ladder of one step.
float RelaxCornerController::BarWidth() const {
  const int s = StepCount();
  if (s <= 1) return originWidth;
  return originWidth * static_cast<float>(CurrentRewardIndex() - 1) / static_cast<float>(s - 1);
}

void RelaxCornerController::Init() {
  // Init runs again after each reward and cooldown, so the old countdowns are stopped before new
  // ones start; otherwise they would pile up. Routines that call Init do so as their last act.
  StopAllRoutines();
  if (auto* mini = miniPack.Get(); mini && mini->ChildCount() > 0) GetWorld().Destroy(mini->Child(0));
  auto* ads = TryInstance<AdsController>();
  const int c = ads ? ads->GetAdsCooldownSecond(adsName) : 0;
  StartRoutine(DayCountdown());
  if (c > 0) StartRoutine(AdCountdown());
  InitAdsBtn();
  // A negative width (before the first watch of the day) is drawn as an empty bar.
  if (auto* bar = progressBar.Get()) bar->sizeDelta.x = std::max(0.f, BarWidth());
  InitSteps();
  if (auto* content = rewardContent.Get()) {
    const int s = std::max(1, StepCount());
    // Scrolls the next step into view with one and a half steps kept before it. With a width of
    // 2000, 20 steps and 5 watches, x is 2000 * -3.5 / 20 = -350. Counts 0 and 1 give a positive
    // x, which the next line clamps to 0.
    float x = content->sizeDelta.x * -(static_cast<float>(CurrentRewardIndex()) - 1.5f) / static_cast<float>(s);
    x = std::min(x, 0.f);
    content->SetAnchoredPosition({x, content->anchoredPosition().y});
  }
  // Without a StarterPackIcon the slot is hidden. When the icon declines to fill it, the slot
  // keeps its current visibility.
  if (auto* mini = miniPack.Get()) {
    auto* icon = TryInstance<StarterPackIcon>();
    if (!icon)
      mini->SetActive(false);
    else if (icon->SpwanMiniPack(mini))
      mini->SetActive(true);
  }
}

// Exactly one of the three objects is on: the watch button, the wait button, or the come-back
// message once the ladder is used up. A missing ads controller counts as no ad available.
void RelaxCornerController::InitAdsBtn() {
  const bool available = AdAvailable(adsName);
  const bool open = CurrentRewardIndex() < StepCount();
  Show(watchAdsBtn, open && available);
  Show(waitBtn, open && !available);
  Show(comebackLateMessage, !open);
  // Outside a cooldown (whose countdown the label shows) the greyed button waits for an ad.
  auto* ads = TryInstance<AdsController>();
  if (open && !available && ads && ads->GetAdsCooldownSecond(adsName) <= 0)
    if (auto* t = rewardCountDownText.Get()) t->text = ads->NoAdText();
}

void RelaxCornerController::ClickWatchAd() { WatchRewardedAd(this); }

void RelaxCornerController::OnEarnReward() { StartRoutine(RewardRoutine()); }

engine::Routine RelaxCornerController::RewardRoutine() {
  co_await engine::WaitForSeconds(0.15);
  // The watch button goes first, so that it can't be tapped again while this reward is being paid.
  Show(watchAdsBtn, false);
  Show(waitBtn, true);
  // The step is read before the watch is reported: the first watch of the day finds count 0 and
  // pays packs[0]. Reporting it earlier would risk skipping a step.
  const int step = CurrentRewardIndex();
  if (step < 0 || step >= StepCount()) {
    engine::Log::Warning("relax corner: watch " + std::to_string(step) + " is past the ladder; nothing paid");
    co_return;
  }
  const Pack pack = rewardsData.packs[static_cast<size_t>(step)];
  ShopRewards::Grant(pack.Items, "relax");
  if (auto* ads = TryInstance<AdsController>()) ads->OnWatchAdsCompleted(adsName);
  if (auto* dc = TryInstance<DataController>()) dc->SaveData(false);
  RewardPanelController::Spawn(pack, true, rewardPanel);
  co_await engine::WaitForSeconds(0.15);
  Init();
}

engine::Routine RelaxCornerController::DayCountdown() {
  // The post-decrement lets the counter run from 7 down to 0, so the buttons are checked again on
  // every eighth tick, which catches an ad that became ready meanwhile.
  int counter = 7;
  for (;;) {
    co_await engine::WaitForSeconds(1);
    const double left = SecondsToMidnight();
    if (auto* t = countDownText.Get()) t->text = ToolHelper::GetTextTime(left);
    if (counter-- <= 0) {
      InitAdsBtn();
      counter = 7;
    }
    if (!(left > 0)) {
      Init();
      co_return;
    }
  }
}

engine::Routine RelaxCornerController::AdCountdown() {
  for (;;) {
    auto* ads = TryInstance<AdsController>();
    const int c = ads ? ads->GetAdsCooldownSecond(adsName) : 0;
    if (c <= 0) {
      if (auto* t = rewardCountDownText.Get()) t->text = "Watch";
      // "Watch" stays up for a second before Init swaps the buttons and stops the remaining
      // routines.
      co_await engine::WaitForSeconds(1);
      Init();
      co_return;
    }
    if (auto* t = rewardCountDownText.Get()) t->text = ToolHelper::GetTextTime(c);
    co_await engine::WaitForSeconds(1);
  }
}

void RelaxCornerController::OnClickClose() {
  if (closing_) return;
  closing_ = true;
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->Play("Disappear");
  // The delay leaves the closing animation half a second to play; closing_ keeps a second tap from
  // restarting it.
  GetWorld().Destroy(gameObject(), 0.5);
}

// ---- button ----

int RelaxCornerIcon::CurrentRewardIndex() { return RelaxCount(); }

// The button loads no ladder, so it bounds the count by kSteps, not by StepCount: the badge can
// show at 19 watches but not at 20.
bool RelaxCornerIcon::CanShowAds() const { return AdAvailable(adsName) && RelaxCount() < kSteps; }

bool RelaxCornerIcon::CanShowRelaxCornerAds() {
  auto* dc = TryInstance<DataController>();
  return AdAvailable(adsName) && dc && dc->GetGameData() && dc->IsDoneTask("0_1_9");
}

void RelaxCornerIcon::Start() {
  auto* dc = TryInstance<DataController>();
  const bool shown = dc && dc->Level() > 4;
  gameObject()->SetActive(shown);
  Show(notification, CanShowAds());
  // The badge is polled each second, and only for a button that is shown, since an ad may become
  // ready or a cooldown may end at any time.
  if (shown) StartRoutine(Badge());
}

engine::Routine RelaxCornerIcon::Badge() {
  for (;;) {
    co_await engine::WaitForSeconds(1);
    Show(notification, CanShowAds());
  }
}

void RelaxCornerIcon::OnClick() { RelaxCornerController::Spawn(relaxCornerPanel); }

// Unlike OnClick, which opens the panel even when every step is taken, a link does nothing once
// the count reaches kSteps.
void RelaxCornerIcon::OnLinkClick() {
  if (RelaxCount() < kSteps) RelaxCornerController::Spawn(relaxCornerPanel);
}
