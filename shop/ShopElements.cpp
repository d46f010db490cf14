/*
 * Handles three kinds of shop cell: boxes for coins, coins for gems, and rewards for watching an
 * ad. The two priced cells check the balance first and switch the open shop to the tab selling the
 * missing currency when it is short. The ad cell runs in a cycle: SetUp draws it, a watch starts
 * RewardRoutine, and Cooldown returns to SetUp. Box counts and pending ad amounts live in
 * preferences under keys built from boxId or adsName, so cells with the same id share them.
 */
#include "shop/ShopElements.h"

#include <random>

#include "ads/AdsController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/IngameItemData.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "progression/SkinElement.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/RewardPanelController.h"
#include "shell/TopBarController.h"
#include "shop/ShopAdCell.h"
#include "shop/ShopPanelController.h"
#include "shop/ShopRewards.h"

namespace {

// The open shop panel redraws its balances on this message, so it is sent after the balances have
// changed.
void SendDataChange() {
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnDataChange));
}

double SecondsToMidnight() {
  const engine::DateTime now = engine::Wall::LocalNow();
  return 86400.0 - (now.hour * 3600.0 + now.minute * 60.0 + now.second);
}

}  // namespace

// ---- boxes ----

void BoxesShopElement::Start() {
  auto* dc = TryInstance<DataController>();
  auto row = dc ? dc->GetItemDataBase(boxId) : nullptr;
  if (!row) engine::Log::Error("box cell: no item \"" + boxId + "\"");
  itemCost = row ? row->Cost : 0;
  if (auto* t = costText.Get()) t->text = std::to_string(Price());
}

// Despite its key, the stored number is a count of purchases: a box costing 100 that was bought 3
// times now costs 100 + 15 * 3 = 145.
int BoxesShopElement::Price() const {
  return itemCost + 15 * engine::Prefs::GetInt(std::string(BOX_SHOP_TIMESTAMP) + boxId, 0);
}

void BoxesShopElement::OnClickPurchaseBtn() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData() || boxId.empty()) return;
  // The price is fixed here because raising the purchase count below changes what Price returns;
  // the check, the payment and the report must use the same number.
  const int price = Price();
  if (dc->Gold() < price) {
    if (auto* shop = ShopPanelController::Current()) shop->ChooseShopElement("CoinShop");
    return;
  }
  // Spend, queue the box and save in one step.
  dc->SetGold(dc->Gold() - price);
  FirebaseServiceController::LogSpend("coin", price, "coin_spend_box_buy");
  ShopRewards::Grant({KeyValue(boxId, "1")}, "box_buy");
  const std::string key = std::string(BOX_SHOP_TIMESTAMP) + boxId;
  engine::Prefs::SetInt(key, engine::Prefs::GetInt(key, 0) + 1);
  engine::Prefs::SaveSoon();
  dc->SaveData(false);
  SendDataChange();
  Pack pack;
  pack.Items = {KeyValue(boxId, "1")};
  RewardPanelController::Spawn(pack, true, rewardPanel);
  if (auto* t = costText.Get()) t->text = std::to_string(Price());
}

// ---- gems to coins ----

void CashPackController::OnBtnBuyClick() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return;
  auto* shop = ShopPanelController::Current();
  if (dc->Gem() < cost) {
    if (shop) shop->ChooseShopElement("GemsShop");
    return;
  }
  dc->SetGem(dc->Gem() - cost);
  dc->SetGold(dc->Gold() + reward);
  SendDataChange();
  if (auto* top = TryInstance<TopBarController>()) {
    std::uniform_real_distribution<float> d(-1, 1);
    // The coin effect starts at the icon, or at the cell when there is none, shifted by up to one
    // unit each way so that repeated purchases don't overlap exactly.
    engine::Vec3 from = icon ? icon->WorldPosition() : gameObject()->WorldPosition();
    from.x += d(ToolHelper::Random());
    from.y += d(ToolHelper::Random());
    top->SpawnEarnGoldEffect(from, reward);
  }
  for (auto* cell : GetWorld().FindObjectsOfType<SkinElement>()) cell->SetButtonBuy();
  // Clearing this flag keeps ClosePanel from opening the relax corner after an exchange.
  if (shop) shop->actionAfterClose = false;
}

// ---- rewarded-ad cell ----

void GemCoinShopElement::Start() {
  // A cell without a reward text stays inert: it gets no setup and no routines.
  if (!rewardValueText) return;
  SetUp();
  auto* ads = TryInstance<AdsController>();
  if (ads && ads->HasCooldown(adsName)) StartRoutine(Cooldown());
}

int GemCoinShopElement::RewardValue() {
  int v = engine::Prefs::GetInt(adsName + "reward_value", 0);
  // Zero or less means that no amount has been drawn yet. rewardValueMin should be at least 1, or
  // a draw could itself look like a missing one.
  if (v <= 0) {
    RewardValueReset();
    v = engine::Prefs::GetInt(adsName + "reward_value", 0);
  }
  return v;
}

void GemCoinShopElement::RewardValueReset() {
  // The upper bound is exclusive: 5 and 10 draw from 5 to 9, and the defaults 1 and 2 always give
  // 1. A maximum at or below the minimum gives the minimum and keeps the range valid.
  const int hi = std::max(rewardValueMin + 1, rewardValueMax);
  const int v = std::uniform_int_distribution<int>(rewardValueMin, hi - 1)(ToolHelper::Random());
  engine::Prefs::SetInt(adsName + "reward_value", v);
  engine::Prefs::SaveSoon();
  if (auto* t = rewardValueText.Get()) t->text = std::to_string(v);
}

void GemCoinShopElement::SetUp() {
  auto* ads = TryInstance<AdsController>();
  const bool can = ads && ads->CanShowAds(adsName) && ads->IsRewardVideoAdsReady();
  if (auto* q = freeQuotaLeft.Get()) {
    if (auto* parent = q->gameObject()->Parent()) parent->SetActive(can);
    if (ads) q->text = std::to_string(ads->GetAdsSettingByName(adsName).adsQuota - ads->GetAdsDataByName(adsName).adsCount);
  }
  if (auto* b = watchAdsBtn.Get()) {
    b->interactable = can;
    if (auto* img = b->gameObject()->GetComponent<engine::Image>()) img->material = material[can ? 0 : 1];
  }
  if (auto* i = iconWatchAdsBtn.Get()) i->material = material[can ? 0 : 1];
  // SetUp runs after every cooldown, so the flag holds the cell to one midnight routine.
  if (!midnightRunning_) {
    midnightRunning_ = true;
    StartRoutine(Midnight());
  }
  if (auto* t = rewardValueText.Get()) t->text = std::to_string(RewardValue());
  const bool cooling = ads && ads->HasCooldown(adsName);
  // Only a cooldown swaps the button for the wait object; when no ad is ready for another reason,
  // the button stays visible but greyed and untappable.
  if (auto* b = watchAdsBtn.Get()) b->gameObject()->SetActive(!cooling);
  if (auto* w = waitBtn.Get()) w->SetActive(cooling);
  if (can) FirebaseServiceController::LogAdsShow(adsName);
}

void GemCoinShopElement::ClickWatchAd() { WatchRewardedAd(this, &GemCoinShopElement::OnUserClosedAds); }

void GemCoinShopElement::OnEarnReward() { StartRoutine(RewardRoutine()); }

engine::Routine GemCoinShopElement::RewardRoutine() {
  co_await engine::WaitForSeconds(0.15);
  if (auto* b = watchAdsBtn.Get()) b->gameObject()->SetActive(false);
  if (auto* w = waitBtn.Get()) w->SetActive(true);
  // The watch is reported before Cooldown starts, because that routine reads the remaining seconds
  // first and leaves its loop at 0.
  if (auto* ads = TryInstance<AdsController>()) ads->OnWatchAdsCompleted(adsName);
  StartRoutine(Cooldown());
  Pack pack;
  pack.Items = {KeyValue(itemId, std::to_string(RewardValue()))};
  ShopRewards::Grant(pack.Items, "dailyShop", "gem_earn_dailyShop");
  if (auto* dc = TryInstance<DataController>()) dc->SaveData(false);
  RewardPanelController::Spawn(pack, true, rewardPanel);
  // The next amount is drawn only after the grant and popup have used the current one; drawing
  // earlier would pay a value the player was not shown.
  RewardValueReset();
  if (auto* top = TryInstance<TopBarController>()) top->CheckNotification();
}

engine::Routine GemCoinShopElement::Cooldown() {
  for (;;) {
    auto* ads = TryInstance<AdsController>();
    const int c = ads ? ads->GetAdsCooldownSecond(adsName) : 0;
    if (c <= 0) break;
    if (auto* t = countDownText.Get()) t->text = ToolHelper::GetTextTime(c - 1);
    co_await engine::WaitForSecondsRealtime(1);
  }
  co_await engine::WaitForSeconds(1.25);
  SetUp();
}

engine::Routine GemCoinShopElement::Midnight() {
  // The target is an absolute time, so late ticks don't add up: a cell set up at 23:00:00 waits
  // until 3600 seconds later.
  const double target = ToolHelper::ConvertToUnixTimeNow() + SecondsToMidnight();
  while (ToolHelper::ConvertToUnixTimeNow() < target) co_await engine::WaitForSecondsRealtime(1);
  co_await engine::WaitForSeconds(1.25);
  // The flag is cleared before SetUp, which then starts the routine for the next day.
  midnightRunning_ = false;
  if (auto* ads = TryInstance<AdsController>()) ads->ResetAdsCoolDown(adsName);
  RewardValueReset();
  SetUp();
}
