/*
 * Runs the shop panel from spawning to closing. Spawn stores the wanted section, and Opening picks
 * the tab a frame later, hides the grid and banner, lays out the daily supplies and subscribes to
 * balance changes. From then on data messages refresh the balances while Countdown updates the
 * timers each second. ClosePanel restores the grid, may hand over to the relax corner,
 * unsubscribes and destroys the panel after its animation.
 */
#include "shop/ShopPanelController.h"

#include "ads/AdsController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "shell/SceneController.h"
#include "shell/UIController.h"
#include "shop/RelaxCorner.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.Get()) g->SetActive(on);
}

// Seconds from now to the next local midnight.
double ToMidnight() {
  const engine::DateTime now = engine::Wall::LocalNow();
  const double sinceMidnight = now.hour * 3600.0 + now.minute * 60.0 + now.second + now.millisecond / 1000.0;
  return 86400.0 - sinceMidnight;
}

}  // namespace

ShopPanelController* ShopPanelController::Spawn(const std::string& focusRegion, const std::string& address) {
  auto& world = engine::World::Current();
  if (!world.GetCatalogue().HasTemplate(address)) {
    engine::Log::Info("shop panel requested, section \"" + focusRegion + "\", but there is no template \"" + address + "\"");
    return nullptr;
  }
  auto* go = world.Instantiate(address);
  auto* shop = go->GetComponent<ShopPanelController>();
  if (!shop) shop = go->AddComponent<ShopPanelController>();
  // The section is set only after the panel exists, so Opening waits a frame before it reads this
  // field.
  shop->focusRegion = focusRegion;
  return shop;
}

// A closing panel lives on for a quarter of a second; skipping it keeps callers from switching
// tabs on a panel that is going away.
ShopPanelController* ShopPanelController::Current() {
  if (!engine::World::HasCurrent()) return nullptr;
  for (auto* s : engine::World::Current().FindObjectsOfType<ShopPanelController>())
    if (!s->closing_) return s;
  return nullptr;
}

void ShopPanelController::Start() { StartRoutine(Opening()); }

engine::Routine ShopPanelController::Opening() {
  co_await engine::NextFrame();
  if (auto* ui = TryInstance<UIController>()) Show(ui->GridObject, false);
  if (!focusRegion.empty())
    ChooseShopElement(focusRegion);
  else
    OnTabClick(0);
  if (auto* ads = TryInstance<AdsController>()) ads->HideBannerAds();
  SetUpDailySupplies();
  if (auto* bus = MessageManager::Instance()) {
    bus->AddSubcriber(PimMessageType::OnDataChange, this);
    // Set only once the subscription exists, so a panel closed before this point has nothing to
    // remove.
    subscribed_ = true;
  }
  // No message has arrived yet, so the balances are filled once by hand.
  UpdateTextResource();
  StartRoutine(Countdown());
  CheckPigNotification();
  auto* dc = TryInstance<DataController>();
  Show(goUnlimitedEnery, dc && dc->IsInfinityEnergy);
}

engine::Routine ShopPanelController::Countdown() {
  const double target = ToolHelper::ConvertToUnixTimeNow() + ToMidnight();
  for (;;) {
    const double left = target - ToolHelper::ConvertToUnixTimeNow();
    if (!(left > 0)) co_return;
    const std::string text = ToolHelper::GetTextTime(left);
    if (auto* t = txtDailyCountdown.Get()) t->text = text;
    if (auto* t = txtDailyCountdown2.Get()) t->text = text;
    auto* dc = TryInstance<DataController>();
    // Checked on every tick, so the unlimited-energy timer also appears when that state begins
    // while the shop is open.
    if (dc && dc->IsInfinityEnergy) {
      Show(goUnlimitedEnery, true);
      if (auto* t = txtUnlimitedEneryTime.Get()) t->text = ToolHelper::GetTextTime(dc->GetInfinityEnergyRemain());
    }
    co_await engine::WaitForSecondsRealtime(1);
  }
}

// ClosePanel calls this directly, ahead of the delayed destruction; the flag makes a repeated call
// do nothing.
void ShopPanelController::OnDestroy() {
  if (subscribed_)
    if (auto* bus = MessageManager::Instance()) bus->RemoveSubcriber(PimMessageType::OnDataChange, this);
  subscribed_ = false;
}

void ShopPanelController::Handle(const Message& message) {
  if (message.type == PimMessageType::OnDataChange) UpdateTextResource();
}

void ShopPanelController::UpdateTextResource() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return;
  if (auto* t = rubyText.Get()) t->text = std::to_string(dc->Gem());
  if (auto* t = coinText.Get()) t->text = std::to_string(dc->Gold());
  if (auto* t = energyText.Get()) t->text = std::to_string(dc->Energy());
}

void ShopPanelController::OnTabClick(int ID) {
  // Other values are ignored, which keeps currentTab between 0 and 2 and leaves the present tab on
  // screen.
  if (ID < 0 || ID > 2) return;
  currentTab = ID;
  for (size_t k = 0; k < shopElements.size(); ++k) Show(shopElements[k], static_cast<int>(k) == ID);
  Show(tab1On, ID == 0);
  Show(tab1Off, ID != 0);
  Show(tab2On, ID == 1);
  Show(tab2Off, ID != 1);
  Show(tab3On, ID == 2);
  Show(tab3Off, ID != 2);
  if (ID == 0)
    if (auto* scroll = verticalScrollbar.Get()) scroll->SetVerticalNormalizedPosition(1);
}

// Maps section names to tab indexes; the priced cells use it when the player is short of coins or
// gems. An unknown name changes nothing, so a panel spawned with one keeps the template's initial
// tab state.
void ShopPanelController::ChooseShopElement(const std::string& shopName) {
  if (shopName == "CoinShop")
    OnTabClick(1);
  else if (shopName == "GemsShop")
    OnTabClick(0);
  else if (shopName == "ItemsShop")
    OnTabClick(2);
}

void ShopPanelController::CheckPigNotification() {
  const bool open = ToolHelper::IsDateNumberPassed(engine::Prefs::GetInt("Get_Free", -1));
  for (auto& dot : pigNotification) Show(dot, open);
}

// At most one layout is visible, and a number outside 0 to 2 hides all three. SetDailySupplies2
// works alike with states 1 to 3, so its 0 means none.
void ShopPanelController::SetDailySupplies(int layout) {
  Show(DailySupplies0, layout == 0);
  Show(DailySupplies1, layout == 1);
  Show(DailySupplies2, layout == 2);
}

void ShopPanelController::SetDailySupplies2(int state) {
  Show(DailySupplies2_21, state == 1);
  Show(DailySupplies2_22, state == 2);
  Show(DailySupplies2_23, state == 3);
}

void ShopPanelController::SetBundlePack(int band) {
  for (size_t i = 0; i < bundlePacks.size(); ++i) Show(bundlePacks[i], static_cast<int>(i) == band);
}

// Picks the bundle and supply layout by player level: 13 gets band 0, 14 to 31 band 1, and 32 or
// more band 2. Without a data controller the level counts as 0.
void ShopPanelController::SetUpDailySupplies() {
  SetDailySupplies(0);
  // The states of the third layout are cleared here because the two lower bands never set them.
  SetDailySupplies2(0);
  auto* dc = TryInstance<DataController>();
  const int level = dc ? dc->Level() : 0;
  const bool first = !ToolHelper::IsDateNumberPassed(engine::Prefs::GetInt("Ad_EnergyChest", -1));
  const bool second = !ToolHelper::IsDateNumberPassed(engine::Prefs::GetInt("Ad_EnergyChest_2_22", -1));
  if (level < 14) {
    SetBundlePack(0);
    SetDailySupplies(0);
  } else if (level < 32) {
    SetBundlePack(1);
    SetDailySupplies(1);
    Show(DailySupplies1_21, !first);
    Show(DailySupplies1_22, first);
  } else {
    SetBundlePack(2);
    SetDailySupplies(2);
    // The second date matters only once the first is still current: first false gives state 1,
    // first alone gives 2, and both give 3.
    SetDailySupplies2(first ? (second ? 3 : 2) : 1);
  }
}

void ShopPanelController::OnClickClose() { ClosePanel(); }

void ShopPanelController::ClosePanel() {
  if (closing_) return;
  // Set before anything else, so that Current stops returning this panel and a second call ends at
  // the check above.
  closing_ = true;
  if (auto* ui = TryInstance<UIController>()) Show(ui->GridObject, true);
  // actionAfterClose is cleared by a gem exchange, so the relax corner doesn't follow one.
  if (actionAfterClose && RelaxCornerIcon::CanShowRelaxCornerAds()) {
    const float now = static_cast<float>(ToolHelper::ConvertToUnixTimeNow());
    if (now - engine::Prefs::GetFloat("relax_open_timestamp", 0) > 1800) {
      engine::Prefs::SetFloat("relax_open_timestamp", now);
      RelaxCornerController::Spawn(relaxCornerPanel);
    }
  }
  auto* sc = TryInstance<SceneController>();
  // Opening hid the banner in every scene, but it comes back only in "Decoration".
  if (sc && sc->currentScene == "Decoration")
    if (auto* ads = TryInstance<AdsController>()) ads->ShowBannerAds();
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->Play("Disappear");
  // Unsubscribing now, not at destruction, keeps data messages from reaching the panel while its
  // closing animation plays.
  OnDestroy();
  GetWorld().Destroy(gameObject(), 0.25);
}
