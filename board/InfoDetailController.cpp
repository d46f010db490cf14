/*
 * Fills the item panel from a shared item record and its database row. SetUpData stores the record
 * and ResetData rebuilds the whole panel from it, starting with everything hidden; OnTick then
 * keeps countdowns and prices current between rebuilds. The rebuild leaves its results in
 * UnlockCost and Cost, which the button handlers in InfoDetailActions.cpp read when they charge
 * gems. Handlers that change a live item go through LiveItem first, since the panel can outlast
 * the item it describes.
 */
#include "board/InfoDetailController.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsController.h"
#include "board/BoardController.h"
#include "board/BoardRoll.h"
#include "board/GamePlayState.h"
#include "board/ItemController.h"
#include "engine/GameObject.h"
#include "engine/Localization.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "liveops/LiveopsController.h"
#include "progression/DailyMissionsController.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "services/PushNotificationController.h"
#include "shell/RewardPanelController.h"
#include "shell/TopBarController.h"
#include "shell/UIController.h"
#include "shop/Pack.h"
#include "shop/StarterPackIcon.h"

using engine::GameObject;

namespace {
std::string Loc(const std::string& key) { return engine::Localization::Text(key); }
// Returns the fallback when the key has no entry, which lets a missing description become an empty
// string.
std::string Loc(const std::string& key, const std::string& fallback) {
  return engine::Localization::Has(key) ? engine::Localization::Text(key) : fallback;
}
// Charges in proportion to the time left, rounded down: 450 of 600 seconds at a full cost of 10
// gives 7.5, so 7. An overdue timer yields a negative number, so callers must clamp the result. A
// period of zero or less returns 0 and avoids the division.
int WholePrice(double remaining, int speedUpCost, int period) {
  if (period <= 0) return 0;
  return static_cast<int>(std::floor(remaining * speedUpCost / period));
}
bool IsLuckyGift(const IngameItemData& r) { return r.ID == "300_1_1"; }
}  // namespace

// ---------------------------------------------------------------- lifecycle

void InfoDetailController::Start() {
  GlobalTimer::Instance()->SubcribeITimer(this);
  // Lets OnDestroy skip the unsubscribe when Start never ran.
  subscribed_ = true;
  if (!BoardController) BoardController = GetWorld().FindObjectOfType<::BoardController>();
}

void InfoDetailController::OnDestroy() {
  // Without this the timer would keep a pointer to a destroyed panel and tick it.
  if (subscribed_) GlobalTimer::Instance()->UnSubcribeITimer(this);
  subscribed_ = false;
}

bool InfoDetailController::IsNull() { return !gameObject(); }

::BoardController* InfoDetailController::Board() {
  // Searches again whenever the reference is empty, so a board that appears after Start is still
  // found. LiveItem is const and uses only the reference cached here or in Start.
  if (!BoardController) BoardController = GetWorld().FindObjectOfType<::BoardController>();
  return BoardController.Get();
}

// Finds the item on the board by instance ID and then checks that it holds the very same record
// object, so an item with an equal ID but another record is not accepted. Returns null when the
// panel is empty, the board is not cached or the item has gone, and the handlers use that to
// reject late taps.
IItem* InfoDetailController::LiveItem() const {
  auto* board = BoardController.Get();
  if (!iid || !board) return nullptr;
  IItem* item = board->GetItemController(iid->InstanceID);
  return item && item->GetIngameItemData() == iid ? item : nullptr;
}

bool InfoDetailController::IsShownOnBoard() const { return LiveItem() != nullptr; }

double InfoDetailController::Now() const { return GlobalTimer::Instance()->GetUnixTimeStampNow(false); }

void InfoDetailController::SetText(const TextRef& t, const std::string& s) {
  if (auto* text = t.Get()) text->text = s;
}
// An unset or destroyed reference is skipped, so a layout may leave out buttons.
void InfoDetailController::Show(const GoRef& go, bool on) {
  if (auto* g = go.Get()) g->SetActive(on);
}
bool InfoDetailController::Shown(const GoRef& go) const { return go && go->ActiveSelf(); }

// Refreshes the servable-order badge after a change to the board's items; does nothing when the
// scene has no GamePlayState.
void InfoDetailController::Recount() {
  if (auto* state = GetWorld().FindObjectOfType<GamePlayState>()) state->CheckTaskNotification();
}

// ---------------------------------------------------------------- showing

void InfoDetailController::SetUpData(IngameItemDataPtr record) {
  // Takes a null record to empty the panel. Clearing sold_ means that showing anything else gives
  // up the undo of the last sale.
  iid = std::move(record);
  sold_ = false;
  ResetData();
}

// Ignores records other than the one shown, so a change in one item cannot replace the panel of
// another. Unlike SetUpData, it leaves sold_ alone.
void InfoDetailController::ReSetUpData(const IngameItemDataPtr& record) {
  if (record && record == iid) ResetData();
}

void InfoDetailController::CheckResetWhenDestroyItemFinishTask(const std::string& instanceID) {
  if (iid && iid->InstanceID == instanceID) SetUpData(nullptr);
}

// A new button must be added to this list, or it stays visible when the panel moves on to an item
// that should not have it. The effect flags are cleared too, since the buttons they describe are
// now hidden.
void InfoDetailController::HideAllButton() {
  for (auto* b : {&BtnSell, &BtnSell2, &BtnRemove, &BtnUndo, &BtnSellConfirm, &btnRechargeOrSpeedUp, &btnRechargeAds,
                  &btnWaitRechargeAds, &btnUnlock, &btnUnlockBubbleAds, &btnUnlockWaitBubbleAds,
                  &btnUnlockLuckyGifGem, &BtnAdsUnlockLuckyGift, &BtnOpenChest, &BtnUseType4, &BtnInfoDetail})
    Show(*b, false);
  isDoRechargeOrSpeedUpEffect = isDoRechargeAds = false;
}

void InfoDetailController::HideAllInfo() {
  Show(IntroduceText, false);
  Show(Info, false);
  Show(UndoSell, false);
}

// Rebuilds the panel in stages: hide everything, choose by status (cobweb, lucky gift, bubble or
// free item), then apply the player-level and tutorial rules to the buttons that came out. The
// last stage reads button visibility, so it must stay after the others.
void InfoDetailController::ResetData() {
  CoinSell = 0;
  HideAllButton();
  HideAllInfo();
  // Has to follow HideAllButton, which covers this button as well.
  Show(BtnInfoDetail, iid && iid->ITEM_STATUS != ITEM_STATUS::COBWEBBED);
  auto showText = [](const TextRef& t, bool on) {
    if (auto* text = t.Get()) text->gameObject()->SetActive(on);
  };
  if (!iid) {
    // With no row, OnTick and the handlers that need one return early while the panel is empty.
    idb.reset();
    Show(Info, true);
    Show(IntroduceText, true);
    showText(txtInfoName, false);
    showText(txtInfoDes, false);
    return;
  }
  Show(Info, true);
  showText(txtInfoName, true);
  showText(txtInfoDes, true);
  auto* dc = TryInstance<DataController>();
  // A record whose ID has no row still gets its name shown, but no buttons beyond the info one,
  // and no prices.
  idb = dc ? dc->GetItemDataBase(iid->ID) : nullptr;
  if (!dc || !idb) {
    engine::Log::Warning("item panel: no item row for " + iid->ID);
    SetText(txtInfoName, Loc("name_" + iid->ID));
    SetText(txtInfoDes, "");
    return;
  }
  const ItemDataBase& row = *idb;
  const int reached = dc->GetCurrentUnlockItemLevel(row.ItemTypeID);
  std::string name = Loc("name_" + iid->ID);
  if (reached > 1)
    name += " <color=#BC9072>(" + Loc("txt_info_level", "Level:") + " " + std::to_string(row.ItemLevel) + ")</color>";
  SetText(txtInfoName, name);
  std::string des = Loc("des_" + iid->ID, "") + " ";
  auto add = [&des](const std::string& key) { des += Loc(key) + " "; };
  const double now = Now();
  bool removeState = false;
  bool sellShown = false;
  bool onlyChestText = false;

  if (iid->ITEM_STATUS == ITEM_STATUS::COBWEBBED) {
    add("txt_info_cowebb");
    add("txt_info_cowebb_can_merge");
    // The division is a whole-number one, so the price moves in steps of 7: a cost of 60 gives 2 *
    // 7 = 14, while a cost of 20 gives 0 and is raised to 1.
    const int c = 7 * (row.Cost / 25);
    UnlockCost = c > 1 ? c : 1;
    SetText(txtUnlockCost, std::to_string(UnlockCost));
    SetText(txtbtnUnlockCooldown, Loc("txt_Unlock"));
  } else if (iid->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE && IsLuckyGift(*iid)) {
    Show(BtnInfoDetail, false);
    if (CanShowAds(ItemController::LUCKY_GIFT_ADS_NAME)) {
      Show(BtnAdsUnlockLuckyGift, true);
      FirebaseServiceController::LogAdsShow(ItemController::LUCKY_GIFT_ADS_NAME);
    }
    // A bubble counts down 60 seconds from its stamp, so 25 seconds in it shows 35.
    SetText(txtAdsUnlockLuckyGiftCountDown, ToolHelper::GetTextTime(60 - (now - iid->BubbleTimeStamp)));
    Show(btnUnlockLuckyGifGem, true);
    UnlockCost = 10;
    SetText(txtUnlockLuckyGiftCost, "10");
  } else if (iid->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE) {
    Show(btnUnlock, true);
    // One gem per full 25 of cost, and at least 1: a cost of 100 gives 4, a cost of 30 gives 1.
    UnlockCost = row.Cost / 25 >= 2 ? row.Cost / 25 : 1;
    const bool tutDone = dc->IsDoneTutorial("tutorialDoubBubble");
    if (!tutDone) {
      // Until the tutorial is done the bubble is free, and OnBtnUnlockClick charges this same 0.
      UnlockCost = 0;
      SetText(txtUnlockCost, Loc("txt_free", "Free"));
      isDoingTut = true;
    } else {
      SetText(txtUnlockCost, std::to_string(UnlockCost));
    }
    add("txt_info_bubble");
    SetText(txtbtnUnlockCooldown, ToolHelper::GetTextTime(60 - (now - iid->BubbleTimeStamp)));
    // The ad is an alternative for cheaper bubbles only: a row cost of 224 gives 8 gems and
    // qualifies, 225 gives 9 and does not.
    if (tutDone && UnlockCost <= 8) SetupBtnAds("Ad_Bubble");
  } else {
    // a. consumables
    if (row.ItemType == 4) Show(BtnUseType4, true);
    // b. sale
    auto info = dc->GetInfoMaxLevel(row.ItemTypeID);
    const int threshold = info ? info->LevelThreshold : 0;
    // Keeps the player from selling the highest level reached in a type once that level is at or
    // past the threshold. With a threshold of 5 and level 6 reached, a level 6 item is protected
    // and a level 5 one can be sold. A threshold of 1, or no entry for the type, turns the
    // protection off.
    const bool topProtected = info && reached >= threshold && row.ItemLevel == reached && threshold != 1;
    if (!topProtected && row.SellPrice != 0 && row.ItemType != 10) {
      Show(BtnSell, true);
      sellShown = true;
      SetText(txtSellPreice, "+" + std::to_string(row.SellPrice));
      SetText(txtSellPreice1, "+" + std::to_string(row.SellPrice));
    } else if (!topProtected && row.SellPrice == 0 && row.ItemType != 10 && info && reached >= threshold) {
      // An item worth no coins may be removed instead of sold; whether the button appears is
      // decided at the end, once the other buttons are known.
      removeState = true;
    }
    // c. drops
    const int t = row.ItemType;
    if ((t == 2 || t == 3 || t == 5 || t == 6 || t == 7) && iid->CurrentItemCandrop > 0) add("txt_info_can_drop");
    if (t == 2 && iid->CurrentItemCandrop == 0) add("txt_info_recharge");
    if (row.RefillsWhenEmpty()) add("txt_info_refill");
    auto speedUp = [&](int period, double stamp) {
      // Held at 1 or more, so an overdue timer does not produce a zero or negative price.
      Cost = std::max(1, WholePrice(period - (now - stamp), row.SpeedUpCost, period));
      SetText(txtSpeedUpCost, std::to_string(Cost));
    };
    // d. chests, e. timed items
    if ((t == 6 || t == 9) && iid->UnlockStart == 1) {
      speedUp(row.StackRecharge, iid->DropItemTimeStamp);
      SetText(txtBtnSpeedUpTitle, ToolHelper::GetTextTime(row.StackRecharge - (now - iid->DropItemTimeStamp)));
      // Hides every other button, the sell button included, so sellShown is reset to match.
      SetActiveBtnRechargeOrSpeedUp(true, true);
      sellShown = false;
    } else if (t == 6 && iid->UnlockStart == 0) {
      if (dc->gameData && !dc->gameData->CurrentUnlockChest.empty()) {
        // Assigned, not appended: while another chest is being opened, this text replaces the
        // description, and onlyChestText keeps the merge text from being added after it.
        des = Loc("txt_info_open_1_chest") + " ";
        onlyChestText = true;
      } else {
        Show(BtnOpenChest, true);
        // Whole minutes, rounded down: 90 seconds shows as "1m".
        SetText(txtOpenTime, std::to_string(row.StackRecharge / 60) + "m");
        add("txt_info_chest_closed");
      }
    }
    // f. producer without charges
    if (t == 2 && iid->CurrentItemCandrop == 0) {
      Show(BtnSell, false);
      sellShown = false;
      // Must run before SetupBtnAds, which compares the new Cost with its limit to decide whether
      // an ad is offered.
      speedUp(row.StackRecharge, iid->DropItemTimeStamp);
      SetText(txtBtnSpeedUpTitle, Loc("txt_Recharge"));
      SetupBtnAds("Ad_ItemRecharge");
    }
    // g. auto-producer without sub-charges
    if (row.SubType == 1 && iid->CurrentSubTypeItemCandrop == 0) {
      Show(BtnSell, false);
      sellShown = false;
      speedUp(row.SubTypeRecharge, iid->SubTypeDropTimeStamp);
      SetText(txtBtnSpeedUpTitle, Loc("txt_Speed_Up"));
      SetupBtnAds("Ad_ItemRecharge");
    }
    // h. merge
    if (onlyChestText) {
      // the one-chest text stands alone
    } else if (row.MergeID != "0")
      add("txt_info_can_merge");
    else
      des += Loc("txt_info_cannot_merge");
  }
  SetText(txtInfoDes, des);

  const int level = dc->Level();
  // Selling starts at level 5. Types 2, 3 and 5 keep BtnSell, and other types get BtnSell2 in its
  // place.
  if (sellShown && Shown(BtnSell)) {
    if (level < 5) {
      Show(BtnSell, false);
    } else if (row.ItemType != 2 && row.ItemType != 3 && row.ItemType != 5) {
      Show(BtnSell, false);
      Show(BtnSell2, true);
    }
  } else if (level >= 5 && removeState && iid->ITEM_STATUS == ITEM_STATUS::NONE &&
             row.ItemType != 4 && row.ItemType != 6 && row.ItemType != 7 && row.ItemType != 9 &&
             row.ItemType != 10 && !Shown(btnRechargeOrSpeedUp) && !Shown(btnRechargeAds)) {
    Show(BtnRemove, true);
  }
  // This gate covers opening chests as well as producers: until the recharge tutorial is done, the
  // button is hidden again unless this is the item that starts the tutorial.
  if (Shown(btnRechargeOrSpeedUp)) {
    const bool rechargeDone = dc->IsDoneTutorial("tutorialRecharge");
    if (level >= 4 && rechargeDone) {
      // stays
    } else if (level >= 4 && iid->ID == "4_2_4") {
      // A Cost of 0 makes the click free and limits a producer's refill to one stack.
      Cost = 0;
      SetText(txtSpeedUpCost, Loc("txt_free", "Free"));
      // Marked before the template is looked up, so the free recharge is offered once even if the
      // template is missing.
      dc->AddDoneTutorial("tutorialRecharge");
      if (GetWorld().GetCatalogue().HasTemplate(tutorialRechargeTemplate))
        GetWorld().Instantiate(tutorialRechargeTemplate, nullptr);
      else
        engine::Log::Info("tutorial template not in the catalogue: " + tutorialRechargeTemplate);
      // Makes OnTick leave a producer's price alone; otherwise the next tick would raise Cost from
      // 0 to at least 1.
      isDoingTut = true;
    } else {
      SetActiveBtnRechargeOrSpeedUp(false, false);
    }
  }
}

// Needs both remaining quota and a loaded ad. The cooldown is a separate test, which SetupBtnAds
// adds.
bool InfoDetailController::CanShowAds(const std::string& adsName) {
  auto* ads = TryInstance<AdsController>();
  return ads && ads->CanShowAdsWithQuota(adsName) && ads->IsRewardVideoAdsReady();
}

bool InfoDetailController::HasCooldown(const std::string& adsName) {
  auto* ads = TryInstance<AdsController>();
  return ads && ads->HasCooldown(adsName);
}

void InfoDetailController::SetupBtnAds(const std::string& adsName) {
  auto* dc = TryInstance<DataController>();
  const int level = dc ? dc->Level() : 0;
  if (!dc || !dc->IsDoneTutorial("tutorialRecharge")) {
    SetActiveBtnRechargeOrSpeedUp(true, true);
    return;
  }
  // With no ad to offer, the panel falls back to paying with gems.
  if (!CanShowAds(adsName) || HasCooldown(adsName)) {
    SetUpBtnNoAds(adsName);
    return;
  }
  if (adsName == "Ad_ItemRecharge") {
    if (level >= 4 && Cost < 7) {
      // The ad button comes first because showing it hides all the others; the gem button is then
      // added with hideAllBtns false. In the reverse order only the ad button would remain.
      SetActiveBtnRechargeAds(true);
      SetActiveBtnRechargeOrSpeedUp(true, false);
    } else {
      SetActiveBtnRechargeOrSpeedUp(true, true);
    }
  } else if (adsName == "Ad_Bubble") {
    if (level >= 4) Show(btnUnlockBubbleAds, true);
  }
  FirebaseServiceController::LogAdsShow(adsName);
}

void InfoDetailController::SetUpBtnNoAds(const std::string& adsName) {
  if (adsName == "Ad_ItemRecharge") {
    SetActiveBtnRechargeAds(false);
    Show(btnWaitRechargeAds, false);
    SetActiveBtnRechargeOrSpeedUp(true, true);
  } else if (adsName == "Ad_Bubble") {
    Show(btnUnlockBubbleAds, false);
    Show(btnUnlockWaitBubbleAds, false);
    Show(btnUnlock, true);
  }
}

// Enlarges the button for 0.2 seconds and holds the flag true meanwhile, so the caller does not
// start a second pulse.
void InfoDetailController::Pulse(const GoRef& go, bool* flag) {
  GameObject* g = go.Get();
  if (!g) return;
  *flag = true;
  g->localScale = {1.2f, 1.2f, 1};
  engine::Ref<InfoDetailController> self(this);
  engine::Ref<GameObject> target(g);
  // The flag points to a member of this panel, so it may be written only while the panel exists;
  // the button is tested separately because it can be destroyed on its own.
  GetWorld().DelayCall(0.2f, [self, target, flag] {
    if (target) target->localScale = {1, 1, 1};
    if (self) *flag = false;
  });
}

void InfoDetailController::SetActiveBtnRechargeOrSpeedUp(bool Active, bool hideAllBtns) {
  engine::Log::Info(std::string("btnRechargeOrSpeedUp: ") + (Active ? "True" : "False"));
  if (!Active) {
    Show(btnRechargeOrSpeedUp, false);
    isDoRechargeOrSpeedUpEffect = false;
    return;
  }
  // Read before HideAllButton, which would make the button look as if it had been hidden. The
  // pulse is for a button that was already visible and stays so.
  const bool wasShown = Shown(btnRechargeOrSpeedUp);
  if (hideAllBtns) HideAllButton();
  Show(btnRechargeOrSpeedUp, true);
  if (wasShown && !hideAllBtns && !isDoRechargeOrSpeedUpEffect) Pulse(btnRechargeOrSpeedUp, &isDoRechargeOrSpeedUpEffect);
}

void InfoDetailController::SetActiveBtnRechargeAds(bool Active) {
  engine::Log::Info(std::string("btnRechargeAds: ") + (Active ? "True" : "False"));
  if (!Active) {
    Show(btnRechargeAds, false);
    isDoRechargeAds = false;
    return;
  }
  // Showing the ad button clears the rest, so a caller that wants the gem button beside it must
  // show that afterwards.
  HideAllButton();
  Show(btnRechargeAds, true);
}

// Recomputes only what time changes and leaves the layout to ResetData, apart from the lucky gift
// buttons. Charges and stamps are read, not written.
void InfoDetailController::OnTick() {
  if (!iid || !idb) return;
  const ItemDataBase& row = *idb;
  const double now = Now();
  const int t = row.ItemType;
  if ((t == 6 || t == 9) && iid->UnlockStart == 1) {
    const double remaining = row.StackRecharge - (now - iid->DropItemTimeStamp);
    int price = WholePrice(remaining, row.SpeedUpCost, row.StackRecharge);
    // The last stretch of an opening is free: with a period of 600 and a full cost of 10, 120
    // seconds left costs 2, while 119 gives 1 and becomes 0. ResetData starts from at least 1, so
    // the free price first appears on a tick.
    if (price <= 1) {
      price = 0;
      SetText(txtSpeedUpCost, Loc("txt_free", "Free"));
    } else {
      SetText(txtSpeedUpCost, std::to_string(price));
    }
    Cost = price;
    SetText(txtBtnSpeedUpTitle, ToolHelper::GetTextTime(remaining));
  } else if (t == 2 && iid->CurrentItemCandrop == 0) {
    // Keeps the free tutorial price set by ResetData until the button is pressed.
    if (isDoingTut) return;
    const int price = std::max(1, WholePrice(row.StackRecharge - (now - iid->DropItemTimeStamp), row.SpeedUpCost,
                                             row.StackRecharge));
    Cost = price;
    if (price >= 2) SetText(txtSpeedUpCost, std::to_string(price));
  }
  if (iid->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE) {
    const std::string left = ToolHelper::GetTextTime(60 - (now - iid->BubbleTimeStamp));
    if (IsLuckyGift(*iid)) {
      Show(btnUnlock, false);
      SetText(txtAdsUnlockLuckyGiftCountDown, left);
      // Tested on every tick, so the button appears once an ad has loaded and goes when the quota
      // runs out, without a rebuild.
      Show(BtnAdsUnlockLuckyGift, CanShowAds(ItemController::LUCKY_GIFT_ADS_NAME));
      Show(btnUnlockLuckyGifGem, true);
    } else {
      SetText(bubbleAdsCountDownText, left);
      SetText(txtbtnUnlockCooldown, left);
    }
  }
}
