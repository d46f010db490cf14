/*
 * Runs one daily supply cell: it works out from the stored claim day which of the three buttons to
 * show, takes the payment and hands out the item. The free, coin, ad and gem paths all end in
 * Claim, which stamps the day, and that stamp is what closes the cell. Free and coin claims run at
 * once; ad and gem claims wait in DelayedGrant, with granting_ blocking a second one meanwhile.
 */
#include "shop/DailyOfferElement.h"

#include <memory>

#include "ads/AdsController.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/IngameItemData.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "progression/DailyMissionsController.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/RewardPanelController.h"
#include "shop/ShopAdCell.h"
#include "shop/ShopPanelController.h"

namespace {

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* g = go.Get()) g->SetActive(on);
}

// Without an ads controller this counts as not ready, so an ad cell falls back to the gem button.
bool AdReady() {
  auto* ads = TryInstance<AdsController>();
  return ads && ads->IsRewardVideoAdsReady();
}

// Replaces the first "{0}" only: "{0} left" with "1" gives "1 left". A pattern without the mark
// comes back unchanged.
std::string Format(std::string pattern, const std::string& value) {
  auto at = pattern.find("{0}");
  if (at == std::string::npos) return pattern;
  return pattern.replace(at, 3, value);
}

}  // namespace

// A key never written reads as -1, which lies before any yyyymmdd number.
bool DailyOfferElement::IsOfferActive(const std::string& key) {
  return ToolHelper::IsDateNumberPassed(engine::Prefs::GetInt(key, -1));
}

bool DailyOfferElement::IsOpen() const { return IsOfferActive(ClaimKey()); }

void DailyOfferElement::Start() {
  amountLeft = engine::Localization::Text("txt_left");
  SetUp();
}

void DailyOfferElement::SetCountLeft(bool open) {
  if (auto* t = countDownText.Get()) t->text = Format(amountLeft, open ? "1" : "0");
}

// An open cell shows the claim button alone; an open ad cell with no ad ready shows the gem and
// disabled buttons; a claimed cell shows the disabled button alone. The ad case comes last because
// it overrides what the day alone decided.
void DailyOfferElement::SetUp() {
  Show(gemBtn, false);
  const bool open = IsOpen();
  Show(disableBtn, !open);
  Show(claimBtn, open);
  if (isAdsReward && !AdReady()) {
    // The gem substitute is offered only while the cell is open today.
    Show(gemBtn, open);
    Show(disableBtn, true);
    Show(claimBtn, false);
  }
  if (open && adsName != "Ad_EnergyChest" && adsName != "Get_Free" && isAdsReward)
    FirebaseServiceController::LogAdsShow(adsName);
  SetCountLeft(open);
}

// Common end of all four paths; the price has been paid, or the ad watched, before it is called.
void DailyOfferElement::Claim(bool countMission) {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData() || itemId.empty()) return;
  // The supply is a board item: it joins the reward queue as it is (the popup is told so, and
  // does not start an unlimited-energy item a second time).
  auto item = std::make_shared<IngameItemData>(itemId, Point(999, 999));
  item->ITEM_STATUS = ITEM_STATUS::NONE;
  dc->AddItemInQueue(item, false);
  // Only this item counts for the mission, and only on free and coin claims, since DelayedGrant
  // passes false.
  if (countMission && itemId == "205_7_1") DailyMissionsController::OnAddDailyMissionsDataValue(2, 1);
  // The day must be stamped before IsOpen() is asked again below, or the claim button would come
  // back.
  engine::Prefs::SetInt(ClaimKey(), ToolHelper::TodayNumber());
  engine::Prefs::SaveSoon();
  dc->SaveData(false);
  Pack pack;
  pack.Items = {KeyValue(itemId, "1")};
  RewardPanelController::Spawn(pack, true, rewardPanel);
  claimedToday = true;
  const bool open = IsOpen() && (!isAdsReward || AdReady());
  Show(disableBtn, !open);
  Show(claimBtn, open);
  Show(gemBtn, false);
  SetCountLeft(false);
  if (auto* shop = ShopPanelController::Current()) {
    shop->actionAfterClose = false;
    shop->CheckPigNotification();
  }
}

void DailyOfferElement::OnClickFreeBtn() {
  if (!IsOpen()) {
    engine::Log::Info("daily offer " + ClaimKey() + ": already claimed today");
    return;
  }
  Claim(true);
}

void DailyOfferElement::OnClickCoinBtn(int cost) {
  auto* dc = TryInstance<DataController>();
  if (!dc || !IsOpen() || dc->Gold() < cost) return;
  dc->SetGold(dc->Gold() - cost);
  FirebaseServiceController::LogSpend("coin", cost, "coin_spend_dailyOffer");
  // Sent after the balance is changed, so that listeners read the new amount.
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnDataChange));
  Claim(true);
}

void DailyOfferElement::ClickWatchAd() { WatchRewardedAd(this); }

// The flag is set before the routine starts, so a second reward during the 0.15 s wait is dropped.
void DailyOfferElement::OnEarnReward() {
  if (granting_) return;
  granting_ = true;
  StartRoutine(DelayedGrant(false));
}

void DailyOfferElement::OnBtnGemClick() {
  auto* dc = TryInstance<DataController>();
  if (!dc || granting_) return;
  if (!IsOpen()) {
    engine::Log::Info("daily offer " + ClaimKey() + ": already claimed today; no gem claim");
    return;
  }
  // Exactly 10 gems are enough. They are taken before the wait, and the button is hidden so it
  // can't be tapped again.
  if (dc->Gem() < kGemSubstitute) return;
  dc->SetGem(dc->Gem() - kGemSubstitute);
  FirebaseServiceController::LogSpend("gem", kGemSubstitute, "gem_spend_dailyOffer");
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnDataChange));
  Show(gemBtn, false);
  granting_ = true;
  StartRoutine(DelayedGrant(true));
}

engine::Routine DailyOfferElement::DelayedGrant(bool byGems) {
  co_await engine::WaitForSeconds(0.15);
  // Released just before Claim, which follows without another wait.
  granting_ = false;
  // A gem claim is no ad watch: the placement's watch count is left alone.
  if (!byGems && !adsName.empty())
    if (auto* ads = TryInstance<AdsController>()) ads->OnWatchAdsCompleted(adsName);
  Claim(false);
  if (auto* shop = ShopPanelController::Current()) {
    // Runs after Claim, so the shop's cells are set up from the new stamp.
    shop->SetUpDailySupplies();
    shop->CheckPigNotification();
    shop->actionAfterClose = false;
  }
}
