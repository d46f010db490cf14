/*
 * Runs the free gift panel, where a row pays its reward after a set number of ads and can do so
 * for a set number of rounds, and builds both templates in code. The panel picks the gift set,
 * creates the rows and ticks the countdown; each row loads its counters from the save by its
 * index. Watched ads come in through OnEarnReward and claims through OnClickClaim, and both redraw
 * the row and write the counters back. The pair tmpProgress and tmpQuota holds a row's whole
 * state.
 */
#include "shop/FreeGiftPanel.h"

#include "ads/AdsController.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "progression/MainMenuState.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/RewardPanelController.h"
#include "shop/ShopAdCell.h"
#include "shop/ShopRewards.h"
#include "shell/ShellScenes.h"

namespace {

constexpr float kBarWidth = 293;

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.Get()) g->SetActive(on);
}

// At 23:59:30 this gives 30; at midnight itself it gives a full 86400.
double SecondsToMidnight() {
  const engine::DateTime now = engine::Wall::LocalNow();
  return 86400.0 - (now.hour * 3600.0 + now.minute * 60.0 + now.second);
}

}  // namespace

// ---- row ----

void FreeGiftElementController::Init(int id, const KeyValue& r, const std::string& description, int p, int q) {
  reward = r;
  ID = id;
  if (auto* icon = imgIcon.Get()) icon->sprite = engine::SpriteAtlas::Load("Icon_Item").GetSprite("icon_" + r.Key);
  if (auto* t = txtAmount.Get()) t->text = "x" + r.Value;
  // A description without a translation shows a fixed text instead of its key.
  if (auto* t = txtDescription.Get())
    t->text = engine::Localization::Has(description) ? engine::Localization::Text(description) : "Free Gift";
  // The progress is a divisor in UpdateDisplay, so 0 must not get through. A quota of 0 would
  // leave a row on which no ad could count.
  if (p < 1) {
    engine::Log::Error("free gift " + std::to_string(id) + ": progress " + std::to_string(p) + " read as 1");
    p = 1;
  }
  if (q < 1) {
    engine::Log::Error("free gift " + std::to_string(id) + ": quota " + std::to_string(q) + " read as 1");
    q = 1;
  }
  progress = p;
  quota = q;
  // A single-ad gift needs no bar, so the description moves to height 5.
  if (progress == 1) {
    Show(progressBar, false);
    if (auto* t = txtDescription.Get()) t->gameObject()->localPosition = {t->gameObject()->localPosition.x, 5, 0};
  }
  // Read before the first UpdateDisplay, which draws from these counters.
  auto* dc = TryInstance<DataController>();
  if (dc && dc->GetGameData()) {
    const FreeGiftData& saved = dc->GetFreeGiftData(id);
    tmpProgress = saved.Progress;
    tmpQuota = saved.Quota;
  }
  UpdateDisplay();
}

// Draws one of three states: used up (tmpQuota above quota), collecting ads, or ready to claim.
void FreeGiftElementController::UpdateDisplay() {
  if (auto* mask = progressMask.Get())
    mask->sizeDelta.x = static_cast<float>(std::min(tmpProgress, progress)) * kBarWidth / static_cast<float>(progress);
  // A used-up row shows no button, no rounds left and full progress.
  if (tmpQuota > quota) {
    Show(watchAdsBtn, false);
    Show(claimBtn, false);
    if (auto* t = txtQuota.Get()) t->text = "0/" + std::to_string(quota);
    if (auto* t = txtProgress.Get()) t->text = std::to_string(progress) + "/" + std::to_string(progress);
    return;
  }
  if (auto* t = txtProgress.Get()) t->text = std::to_string(tmpProgress) + "/" + std::to_string(progress);
  // A round is counted when its last ad is watched, not when it is claimed: with a quota of 2 the
  // text already reads "1/2" while the first reward waits.
  if (auto* t = txtQuota.Get()) t->text = std::to_string(quota - tmpQuota) + "/" + std::to_string(quota);
  if (tmpProgress < progress) {
    Show(watchAdsBtn, true);
    Show(claimBtn, false);
  } else if (tmpProgress == progress) {
    Show(watchAdsBtn, false);
    Show(claimBtn, true);
  }
}

void FreeGiftElementController::OnClickWatch() { WatchRewardedAd(this); }

void FreeGiftElementController::OnEarnReward() { StartRoutine(RewardRoutine()); }

// Reports the watch to the ads controller whether or not it still advances the row, then counts it
// and saves.
engine::Routine FreeGiftElementController::RewardRoutine() {
  co_await engine::WaitForSeconds(0.1);
  if (auto* ads = TryInstance<AdsController>()) ads->OnWatchAdsCompleted(adsName);
  // Progress stops at the target until it is claimed, and the ad that reaches it also uses up one
  // round.
  if (tmpQuota < quota && tmpProgress < progress) {
    tmpProgress += 1;
    if (tmpProgress == progress) tmpQuota += 1;
  }
  UpdateDisplay();
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) co_return;
  dc->SetFreeGift(ID, tmpProgress, tmpQuota);
  dc->SaveData(false);
}

// Refuses a claim before the target is reached and one on a used-up row.
void FreeGiftElementController::OnClickClaim() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData() || tmpProgress < progress || tmpQuota > quota) return;
  Show(claimBtn, false);
  // After the last round tmpQuota goes one past the quota as the used-up mark; earlier rounds
  // start again from 0. With 3 ads and a quota of 2, the counters (progress, quota) run (3,1),
  // claim to (0,1), then (3,2), claim to (3,3).
  if (tmpQuota == quota)
    tmpQuota += 1;
  else
    tmpProgress = 0;
  UpdateDisplay();
  // The claim and its grant go to the save together.
  dc->SetFreeGift(ID, tmpProgress, tmpQuota);
  ShopRewards::Grant({reward}, "free_gift");
  dc->SaveData(false);
  Pack pack;
  pack.Items = {reward};
  RewardPanelController::Spawn(pack, true, rewardPanel);
}

// ---- panel ----

FreeGiftPanelController* FreeGiftPanelController::Spawn(const std::string& address) {
  auto& world = engine::World::Current();
  if (!world.GetCatalogue().HasTemplate(address)) return nullptr;
  auto* go = world.Instantiate(address);
  auto* p = go->GetComponent<FreeGiftPanelController>();
  return p ? p : go->AddComponent<FreeGiftPanelController>();
}

void FreeGiftPanelController::Start() {
  if (auto* t = GlobalTimer::Instance()) {
    t->SubcribeITimer(this);
    subscribed_ = true;
  }
  // Fills in the countdown at once instead of leaving it blank until the timer's first tick.
  OnTick();
  Init();
}

// Also called by OnClickClose; clearing the flag makes the second call harmless.
void FreeGiftPanelController::OnDestroy() {
  if (subscribed_)
    if (auto* t = GlobalTimer::Instance()) t->UnSubcribeITimer(this);
  subscribed_ = false;
}

void FreeGiftPanelController::OnTick() {
  if (auto* t = txtCountDown.Get()) t->text = ToolHelper::GetTextTime(SecondsToMidnight());
}

void FreeGiftPanelController::Init() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return;
  GameData& data = *dc->GetGameData();
  // A negative type means that no gift set has been chosen yet. The saved counters are cleared
  // with the choice, before any row reads them, because they are kept by row index and would
  // otherwise apply to different gifts.
  if (data.FreeType < 0) {
    data.FreeType = dc->GetFreeGiftType();
    data.ListFreeGift.clear();
  }
  freeGifts.clear();
  // The first set of the matching type is used; with no match the panel stays without rows.
  for (const auto& set : dc->FreeGiftConfig.FreeGifts)
    if (set.Type == data.FreeType) {
      freeGifts = set.Items;
      break;
    }
  rows.clear();
  for (size_t i = 0; i < freeGifts.size(); ++i) {
    auto* go = GetWorld().Instantiate(pfFreeGiftElement, content ? content.Get() : gameObject());
    if (!go) break;
    // Rows go down from the top at 150, 30, -90 and so on; at a height of 110, the step of 120
    // leaves a gap of 10.
    go->localPosition = {0, 150.f - 120.f * static_cast<float>(i), 0};
    auto* row = go->GetComponent<FreeGiftElementController>();
    if (!row) row = go->AddComponent<FreeGiftElementController>();
    const FreeGift& g = freeGifts[i];
    // The position in the set is the id under which the counters are saved, so reordering a set's
    // gifts moves saved progress to other gifts.
    row->Init(static_cast<int>(i), g.Reward, g.Description, g.Progress, g.Quota);
    rows.push_back(row);
  }
  FirebaseServiceController::LogAdsShow("Ad_FreeGift");
}

// Unsubscribes right away rather than at destruction, so no tick reaches the panel while it fades.
// The hub re-checks its free gift state before the panel is gone.
void FreeGiftPanelController::OnClickClose() {
  if (closing_) return;
  closing_ = true;
  OnDestroy();
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->Play("Disappear");
  if (auto* hub = GetWorld().FindObjectOfType<MainMenuState>()) hub->CheckFreeGift();
  GetWorld().Destroy(gameObject(), 0.3);
}

// ---- templates ----

namespace {

// Common base of the widgets below: a named object with a size and a position relative to its
// parent.
engine::GameObject* Node(const std::string& name, engine::GameObject* parent, engine::Vec2 size, engine::Vec2 pos) {
  auto* go = engine::World::Current().CreateObject(name, parent);
  auto* rt = go->AddComponent<engine::RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(pos);
  return go;
}

engine::Text* Label(engine::GameObject* parent, const std::string& name, engine::Vec2 size, engine::Vec2 pos, int font,
                    engine::Color c = {0.3f, 0.18f, 0.12f, 1}) {
  auto* t = Node(name, parent, size, pos)->AddComponent<engine::Text>();
  t->fontSize = font;
  t->color = c;
  t->bold = true;
  return t;
}

// All buttons share the size 130 by 56 and white text; only the place, colour and action differ.
engine::GameObject* Button(const std::string& name, engine::GameObject* parent, const std::string& text,
                           engine::Vec2 pos, engine::Color c, std::function<void()> fn) {
  auto* go = Node(name, parent, {130, 56}, pos);
  go->AddComponent<engine::Image>()->color = c;
  go->AddComponent<engine::Button>()->onClick.AddListener(std::move(fn));
  Label(go, "Text", {120, 50}, {0, 0}, 22, {1, 1, 1, 1})->text = text;
  return go;
}

}  // namespace

void FreeGiftPanelController::BuildElement(engine::GameObject& root) {
  root.AddComponent<engine::RectTransform>()->sizeDelta = {460, 110};
  root.AddComponent<engine::Image>()->color = {1, 0.99f, 0.95f, 1};
  auto* row = root.AddComponent<FreeGiftElementController>();
  auto* icon = Node("Icon", &root, {70, 70}, {-180, 0});
  row->imgIcon = icon->AddComponent<engine::Image>();
  row->txtAmount = Label(&root, "Amount", {80, 26}, {-180, -42}, 18);
  row->txtDescription = Label(&root, "Description", {220, 30}, {-20, 25}, 20);
  auto* bar = Node("ProgressBar", &root, {kBarWidth * 0.7f, 16}, {-20, -10});
  bar->AddComponent<engine::Image>()->color = {0.85f, 0.8f, 0.72f, 1};
  // Starts with no width at the bar's left edge: the bar is 0.7 * kBarWidth wide, so half of it is
  // 0.35. The left pivot makes the mask grow to the right only.
  auto* mask = Node("Mask", bar, {0, 16}, {-kBarWidth * 0.35f, 0});
  mask->GetComponent<engine::RectTransform>()->pivot = {0, 0.5f};
  mask->AddComponent<engine::Image>()->color = {0.35f, 0.72f, 0.4f, 1};
  row->progressMask = mask->GetComponent<engine::RectTransform>();
  row->progressBar = bar;
  row->txtProgress = Label(&root, "Progress", {100, 24}, {-20, -36}, 16);
  row->txtQuota = Label(&root, "Quota", {80, 24}, {100, 30}, 16);
  // The click handlers check this reference, so a click after the row is gone does nothing.
  engine::Ref<FreeGiftElementController> ref(row);
  // Shares its place with the claim button, relying on UpdateDisplay to switch between the two.
  row->watchAdsBtn = Button("BtnWatch", &root, "Watch", {150, -10}, {0.25f, 0.55f, 0.9f, 1}, [ref] {
    if (auto* r = ref.Get()) r->OnClickWatch();
  });
  row->claimBtn = Button("BtnClaim", &root, "Claim", {150, -10}, {0.35f, 0.72f, 0.4f, 1}, [ref] {
    if (auto* r = ref.Get()) r->OnClickClaim();
  });
}

// Builds the panel as a full-screen canvas with its own sorting order, a dimmed background and a
// centred frame.
void FreeGiftPanelController::Build(engine::GameObject& root) {
  root.AddComponent<engine::RectTransform>()->Stretch();
  auto* canvas = root.AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = 420;
  auto* scaler = root.AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {540, 960};
  ShellScenes::FitCanvas(root);
  root.AddComponent<engine::Image>()->color = {0, 0, 0, 0.55f};
  // At 0.25 s it ends before OnClickClose destroys the panel after 0.3 s.
  root.AddComponent<engine::Animator>()->AddState("Disappear", 0.25f);
  auto* panel = root.AddComponent<FreeGiftPanelController>();
  auto* frame = Node("Frame", &root, {500, 700}, {0, 0});
  frame->AddComponent<engine::Image>()->color = {1, 0.95f, 0.86f, 1};
  Label(frame, "Title", {400, 60}, {0, 310}, 36)->text = "Free gifts";
  panel->txtCountDown = Label(frame, "Countdown", {300, 30}, {0, 265}, 20);
  // The parent of the rows; without it Init would hang them directly on the panel.
  panel->content = Node("Content", frame, {480, 560}, {0, -40});
  engine::Ref<FreeGiftPanelController> ref(panel);
  Button("BtnClose", frame, "X", {210, 315}, {0.85f, 0.35f, 0.3f, 1}, [ref] {
    if (auto* p = ref.Get()) p->OnClickClose();
  });
}
