/*
 * Two popups that spend gems: one sells energy for gems or for a watched ad, the other turns gems
 * into coins. The energy popup fixes its price once when it starts, shows either the ad button or
 * a countdown, and ends its gem, ad and pack purchases in the same hide step. Before hiding, those
 * purchases clear actionAfterClose, so that just a plain close can lead on to another offer. The
 * coin popup keeps one chosen gem amount, which the slider changes, the exchange spends and a
 * fresh setup resets to 1.
 */
#include "shop/BuyEnergyController.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "progression/DailyMissionsController.h"
#include "progression/SkinElement.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/RewardPanelController.h"
#include "shell/TopBarController.h"
#include "shop/RelaxCorner.h"
#include "shop/ShopAdCell.h"
#include "shop/ShopPanelController.h"
#include "shop/StarterPackIcon.h"

namespace {

// An empty reference is skipped, so a popup laid out without one of these objects still works.
void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.Get()) g->SetActive(on);
}

void SendDataChange() {
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnDataChange));
}

bool AdAvailable(const std::string& name) {
  auto* ads = TryInstance<AdsController>();
  return ads && ads->CanShowAds(name) && ads->IsRewardVideoAdsReady();
}

}  // namespace

// Picks the remote multiplier if it gives a usable price, then the one in the bundled config, then
// 1. The range check runs on the price, not the raw number: 0.1 gives 0.5, which truncates to 0
// gems and is refused, while 64 gives exactly 320 and passes.
float BuyEnergyController::EnergyCostMultiplier() {
  auto* dc = TryInstance<DataController>();
  const float remote = dc ? dc->MultiplierConfig.Start_Energy_Cost : 1.0f;
  // A base price of at least 1 gem and at most the 320 cap.
  auto inRange = [](float m) { return std::isfinite(m) && std::trunc(m * 5.0f) >= 1 && m * 5.0f <= 320; };
  if (inRange(remote)) return remote;
  MultiplierConfig shipped;
  if (auto text = engine::Resources::LoadText("multiplier_config"))
    engine::JsonUtility::FromJsonOverwrite(*text, shipped);
  const float fallback = inRange(shipped.Start_Energy_Cost) ? shipped.Start_Energy_Cost : 1.0f;
  engine::Log::Warning("multiplier_config: Start_Energy_Cost " + std::to_string(remote) +
                       " is out of range; the shipped " + std::to_string(fallback) + " is used");
  return fallback;
}

// The price doubles with each gem purchase counted in BuyEnergyByGem and stops at 320. With a
// multiplier of 1 it runs 5, 10, 20, 40, 80, 160, 320. Without player data the cap itself is
// returned, so missing data never makes energy cheap.
int BuyEnergyController::PriceToday() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return 320;
  int base = static_cast<int>(std::trunc(EnergyCostMultiplier() * 5.0f));
  // The clamp keeps the shift valid for a negative or huge count; even 320 << 30 fits in a long
  // long, so the cap is applied to a true value.
  int n = std::clamp(dc->gameData->BuyEnergyByGem, 0, 30);
  long long price = static_cast<long long>(base) << n;
  return static_cast<int>(std::min<long long>(320, price));
}

void BuyEnergyController::Start() {
  // Kept for the life of the popup, so the gems charged on click match the number shown here.
  cost = PriceToday();
  if (auto* t = txtGem.Get()) t->text = "x" + std::to_string(cost);
  SetUpData();
  isTutorial = false;
  if (!AdAvailable(adsName)) StartRoutine(AdCountdown());
  auto* dc = TryInstance<DataController>();
  // The guided first purchase; its flag is spent only when it runs.
  if (dc && dc->GetGameData() && !dc->IsDoneTutorial("FirstBuyEnergy")) {
    // Checked before the flag is set, so a missing template leaves the tutorial to run at a later
    // opening.
    if (GetWorld().GetCatalogue().HasTemplate(FirstBuyEnergyTutorial)) {
      dc->AddDoneTutorial("FirstBuyEnergy");
      GetWorld().Instantiate(FirstBuyEnergyTutorial);
      isTutorial = true;
    } else {
      engine::Log::Warning("BuyEnergyController: no template \"" + FirstBuyEnergyTutorial + "\"");
    }
  }
  if (auto* mini = miniPack.Get()) {
    auto* icon = TryInstance<StarterPackIcon>();
    if (!icon)
      mini->SetActive(false);
    else if (icon->SpwanMiniPack(mini))
      mini->SetActive(true);
  }
  const int shown = ShownEnergyPack();
  for (size_t i = 0; i < energyPacks.size(); ++i) Show(energyPacks[i], static_cast<int>(i) == shown);
}

// Returns the first of the first three packs not yet bought, looked up by object name. Once those
// are used up it returns slot 3 if there is one, else -1, which matches no index in Start and
// hides every pack.
int BuyEnergyController::ShownEnergyPack() const {
  auto* dc = TryInstance<DataController>();
  const size_t n = std::min<size_t>(energyPacks.size(), 3);
  for (size_t i = 0; i < n; ++i) {
    auto* pack = energyPacks[i].Get();
    if (pack && !(dc && dc->GetGameData() && dc->IsBuyIAPDailyPack(pack->name))) return static_cast<int>(i);
  }
  return energyPacks.size() > 3 ? 3 : -1;
}

void BuyEnergyController::SetUpData() {
  const bool available = AdAvailable(adsName);
  Show(watchAdsBtn, available);
  Show(waitBtn, !available);
  if (auto* ads = TryInstance<AdsController>())
    if (auto* t = freeQuotaLeft.Get())
      t->text = std::to_string(ads->GetAdsSettingByName(adsName).adsQuota - ads->GetAdsDataByName(adsName).adsCount);
  if (available) FirebaseServiceController::LogAdsShow(adsName);
}

// Counts down in real time, so a paused game clock doesn't hold it up, then rereads availability
// once. The number drops before it is drawn: a cooldown of 65 first shows 64. With no cooldown, as
// when the video just isn't loaded, only the 1.25 second wait remains before the recheck.
engine::Routine BuyEnergyController::AdCountdown() {
  auto* ads = TryInstance<AdsController>();
  int c = ads ? ads->GetAdsCooldownSecond(adsName) : 0;
  while (c > 0) {
    --c;
    if (auto* t = countDownText.Get()) t->text = ToolHelper::GetTextTime(c);
    co_await engine::WaitForSecondsRealtime(1);
  }
  co_await engine::WaitForSeconds(1.25);
  SetUpData();
}

void BuyEnergyController::ClickWatchAd() { WatchRewardedAd(this); }

void BuyEnergyController::OnEarnReward() { StartRoutine(RewardRoutine()); }

engine::Routine BuyEnergyController::RewardRoutine() {
  co_await engine::WaitForSeconds(0.15);
  Show(watchAdsBtn, false);
  Show(waitBtn, true);
  if (auto* ads = TryInstance<AdsController>()) ads->OnWatchAdsCompleted(adsName);
  auto* dc = TryInstance<DataController>();
  if (!dc) co_return;
  // The energy is granted here; the reward popup below gets a pack just for display.
  dc->AddEnergy(20, false);
  dc->SaveData(false);
  Pack pack;
  pack.Items = {KeyValue("Energy", "20")};
  RewardPanelController::Spawn(pack, true, rewardPanel);
  FirebaseServiceController::LogEarn("energy", 20, "energy_earn_ads");
  actionAfterClose = false;
  OnHide();
}

void BuyEnergyController::OnBtngemClick() {
  auto* dc = DataController::Instance();
  // The popup stays alive for half a second after it starts closing, and this check stops a second
  // tap in that time from charging again.
  if (!dc || closing_) return;
  // Too few gems leads to an offer instead: the active starter pack, else the gem shop through the
  // top bar, else a shop spawned directly. This popup stays open behind it.
  if (dc->Gem() < cost) {
    Show(miniPack, false);
    auto* icon = TryInstance<StarterPackIcon>();
    if (icon && icon->IsPackActive())
      icon->OnClick(nullptr);
    else if (auto* top = TryInstance<TopBarController>())
      top->OnClickOpenShop("GemsShop");
    else
      ShopPanelController::Spawn("GemsShop");
    return;
  }
  dc->SetGem(dc->Gem() - cost);
  FirebaseServiceController::LogSpend("gem", cost, "gem_spend_energy_buy");
  SendDataChange();
  dc->AddEnergy(100, false);
  // Raises the next price PriceToday gives. The save follows so that it takes in the gems, the
  // energy and this count together.
  dc->gameData->BuyEnergyByGem += 1;
  dc->SaveData(false);
  // The popup only shows the energy item: the energy was added above.
  Pack pack;
  pack.Items = {KeyValue("202_4_5", "1")};
  RewardPanelController::Spawn(pack, true, rewardPanel);
  FirebaseServiceController::LogEarn("energy", 100, "energy_earn_gem");
  actionAfterClose = false;
  DailyMissionsController::OnAddDailyMissionsDataValue(6, 1);
  OnHide();
}

void BuyEnergyController::OnBuyIapComplete() {
  actionAfterClose = false;
  OnHide();
}

void BuyEnergyController::OnHide() {
  if (closing_) return;
  closing_ = true;
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->Play("Disappear");
  GetWorld().Destroy(gameObject(), 0.5);
  auto* dc = TryInstance<DataController>();
  // A follow-up offer needs a plain close, no tutorial started by this popup, and level 5 or
  // higher.
  if (!actionAfterClose || isTutorial || !dc || dc->Level() < 5) return;
  if (isClickOpenShop) {
    if (auto* relax = GetWorld().FindObjectOfType<RelaxCornerIcon>()) relax->OnLinkClick();
    return;
  }
  auto* icon = TryInstance<StarterPackIcon>();
  if (icon && icon->IsPackActive()) {
    icon->OnClick(nullptr);
    return;
  }
  if (auto* shop = ShopPanelController::Spawn("GemsShop")) shop->actionAfterClose = false;
}

// ---- cash exchange ----

void CashExchangeController::Start() { SetUp(); }

// Also runs after each exchange, since the new balance changes the upper limit and may leave
// nothing to convert.
void CashExchangeController::SetUp() {
  auto* dc = TryInstance<DataController>();
  const int gems = dc && dc->GetGameData() ? dc->Gem() : 0;
  MaxGem = std::min(gems, kMaxGems);
  MinGem = 1;
  if (auto* s = dynamic_cast<engine::Slider*>(Slider.Get())) {
    if (gems > 0) {
      s->SetValueWithoutNotify(MaxGem > 0 ? static_cast<float>(1 / MaxGem) : 1.f);
      s->interactable = true;
    } else {
      s->SetValueWithoutNotify(1);
      s->interactable = false;
    }
  }
  Show(BtnConvertGray, gems <= 0);
  Show(BtnConvert, gems > 0);
  CurrentGem = 1;
  SetText();
}

void CashExchangeController::SetText() {
  if (auto* t = txtGem.Get()) t->text = std::to_string(CurrentGem);
  if (auto* t = txtCash.Get()) t->text = std::to_string(CurrentGem * kCoinsPerGem);
}

void CashExchangeController::OnValueChange(float t) {
  auto* s = dynamic_cast<engine::Slider*>(Slider.Get());
  if (MaxGem <= 0) {
    if (s) s->SetValueWithoutNotify(1);
    return;
  }
  // The slider value is a fraction of MaxGem, rounded down but never below one gem: with MaxGem
  // 50, 0.5 gives 25 and 0.01 gives 1.
  CurrentGem = t <= 0 ? 1 : std::max(1, static_cast<int>(std::trunc(t * static_cast<float>(MaxGem))));
  SetText();
}

void CashExchangeController::OnBtnExchangeClick() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return;
  // The balance is read again because it may have dropped since the amount was chosen; at zero
  // nothing is exchanged.
  const int gems = std::min(CurrentGem, dc->Gem());
  if (gems <= 0) return;
  dc->SetGem(dc->Gem() - gems);
  dc->SetGold(dc->Gold() + gems * kCoinsPerGem);
  SendDataChange();
  FirebaseServiceController::LogSpend("gem", gems, "gem_spend_coin_convert");
  FirebaseServiceController::LogEarn("coin", gems * kCoinsPerGem, "coin_earn_gem_convert");
  SetUp();
  // The skin cells on screen show what the new balance buys.
  for (auto* cell : GetWorld().FindObjectsOfType<SkinElement>())
    if (cell->decorationState) cell->SetUpData();
}

void CashExchangeController::OnHide() {
  if (closing_) return;
  closing_ = true;
  if (auto* a = gameObject()->GetComponent<engine::Animator>()) a->Play("Disappear");
  GetWorld().Destroy(gameObject(), 0.5);
}
