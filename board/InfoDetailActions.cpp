// The panel's button operations and ad rewards.
#include <algorithm>

#include "ads/AdsController.h"
#include "board/BoardController.h"
#include "board/BoardRoll.h"
#include "board/GamePlayController.h"
#include "board/InfoDetailController.h"
#include "board/ItemController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/ui/Graphic.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/LiveopsData.h"
#include "foundation/MessageManager.h"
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
#include "shop/ShopPanelController.h"
#include "shop/StarterPackIcon.h"

namespace {
void PlaySfx(const std::string& clip) {
  if (auto* audio = AudioController::Instance()) audio->PlaySoundGamePlay(clip);
}
void Send(PimMessageType t) { MessageManager::Instance()->SendMessage(Message::Make(t)); }
double NowStamp() { return GlobalTimer::Instance()->GetUnixTimeStampNow(false); }
}  // namespace

// Tries the active starter pack first, then the shop through the top bar, and spawns the shop
// panel directly when there is no top bar. Callers return straight afterwards with no gems taken
// and the item unchanged, so the player has to press the button again after buying.
void InfoDetailController::NotEnoughGem() {
  auto* sp = TryInstance<StarterPackIcon>();
  if (sp && sp->IsPackActive())
    sp->OnClick(nullptr);
  else if (auto* top = TryInstance<TopBarController>())
    top->OnClickOpenShop("GemsShop");
  else
    ShopPanelController::Spawn("GemsShop");
}

// ---------------------------------------------------------------- sale

void InfoDetailController::OnBtnSellClick() { OnBtnConfirmSellClick(); }

// Pays for the item and destroys it, but leaves iid and idb in place, because the undo rebuilds
// the item from that record and reads the price from that row.
void InfoDetailController::OnBtnConfirmSellClick() {
  auto* dc = TryInstance<DataController>();
  auto* board = Board();
  // A second tap finds the item gone: nothing is paid twice.
  if (!dc || !board || !idb || !LiveItem()) return;
  // Everything is hidden first so that the undo button is the only one left; the steps below do
  // not call ResetData, which would hide it again.
  HideAllButton();
  Show(UndoSell, true);
  Show(BtnUndo, true);
  if (auto* t = txtInfoDes.Get()) t->gameObject()->SetActive(false);
  const int price = idb->SellPrice;
  dc->SetGold(dc->Gold() + price);
  FirebaseServiceController::LogEarn("coin", price, "coin_earn_item_sell");
  if (auto* top = TryInstance<TopBarController>()) top->SpawnEarnGoldEffect(gameObject()->WorldPosition(), price);
  // The selection is dropped before the item is destroyed, so the board does not keep a selected
  // reference to an item that is going away.
  board->OnDeselectCurrentItem();
  board->CurrentSelectedItem.Reset();
  board->DestroyItem(iid);
  board->CheckSubTypeDrop();
  // These two are set after the board calls because ResetData zeroes CoinSell and SetUpData clears
  // sold_; set earlier, they would be lost if one of those calls led back into the panel.
  CoinSell = price;
  sold_ = true;
  Recount();
}

// Takes the coins back and respawns the sold item from its own record. It cannot use LiveItem as
// the other handlers do, since the item was destroyed by the sale; sold_ takes the place of that
// check.
void InfoDetailController::OnBtnUndoSellClick() {
  auto* dc = TryInstance<DataController>();
  auto* board = Board();
  if (!sold_ || !iid || !idb || !dc || !board) return;
  const int price = idb->SellPrice;
  // The coins may have been spent meanwhile: the undo is refused rather than going negative.
  if (dc->Gold() < price) {
    engine::Log::Info("undo sell refused: " + std::to_string(dc->Gold()) + " coins, " + std::to_string(price) +
                      " needed");
    return;
  }
  // Cleared before any coins move, so a second tap stops at the guard above. With a price of 5, a
  // balance of 12 becomes 17 on the sale and 12 again here.
  sold_ = false;
  CoinSell = 0;
  dc->SetGold(dc->Gold() - price);
  FirebaseServiceController::LogSpend("coin", price, "coin_spend_undo_sell");
  Send(PimMessageType::OnDataChange);
  // A local handle keeps hold of the sold record even if selecting the respawned item makes the
  // panel show something else.
  IngameItemDataPtr record = iid;
  ResetData();
  // The item returns to its old cell if that is still free, otherwise to a random empty one. On a
  // full board it goes to the item queue, so the player does not lose both the coins and the item.
  IHolder* cell = board->GetItemHolder(record->Point);
  if (!cell || !cell->IsEmptyHolder()) cell = board->GetRandomEmptyItemHolder();
  if (!cell) {
    dc->AddItemInQueue(record, true);
    Recount();
    return;
  }
  IItem* item = board->SpawnItemController(record, cell, cell->GetPosition());
  if (item) item->OnSelectItem(true);
  Recount();
}

// ---------------------------------------------------------------- simple buttons

void InfoDetailController::OnBtnInfoClick() {
  if (!iid) return;
  if (auto* ui = TryInstance<UIController>())
    ui->ShowLisItemByItemTypeID(iid->ID);
  else if (auto* board = Board())
    board->ShowLisItemByItemTypeID(iid->ID);
}

void InfoDetailController::OnBtnUseType4Click() {
  if (IItem* item = LiveItem()) item->OnSelectItem(true);
}

// Starts the timer of a closed type 6 item. UnlockStart moves from 0 (closed) to 1 (counting
// down), and the paid speed-up moves it to 2; requiring 0 here keeps a repeated tap from
// restarting the countdown.
void InfoDetailController::OnBtnBtnOpenChestClick() {
  auto* dc = TryInstance<DataController>();
  IItem* item = LiveItem();
  if (!dc || !idb || !item || idb->ItemType != 6 || iid->UnlockStart != 0) return;
  iid->UnlockStart = 1;
  // This stamp is the start of the countdown: ResetData and OnTick derive the remaining time and
  // the speed-up price from it.
  iid->DropItemTimeStamp = NowStamp();
  Show(BtnOpenChest, false);
  dc->SetCurrentUnlockChest(iid->InstanceID);
  item->ReSetUpData();
  ResetData();
  Recount();
}

// ---------------------------------------------------------------- gems

void InfoDetailController::OnBtnUnlockClick() {
  auto* dc = TryInstance<DataController>();
  IItem* item = LiveItem();
  // Only a standing bubble or cobweb is paid for (a repeated tap finds it freed).
  if (!dc || !item || !iid ||
      (iid->ITEM_STATUS != ITEM_STATUS::COBWEBBED && iid->ITEM_STATUS != ITEM_STATUS::DOUBLE_BUBBLE))
    return;
  // UnlockCost was worked out by ResetData. It is 0 during the bubble tutorial, so the gem check
  // passes even with an empty balance and nothing is deducted.
  const int price = std::max(UnlockCost, 0);
  if (dc->Gem() < price) {
    NotEnoughGem();
    return;
  }
  dc->SetGem(dc->Gem() - price);
  Send(PimMessageType::OnDataChange);
  if (iid->ITEM_STATUS == ITEM_STATUS::COBWEBBED) {
    PlaySfx("sfx_cowebbed_break");
    FirebaseServiceController::LogSpend("gem", std::max(UnlockCost, 1), "gem_spend_coweb_break");
  } else {
    PlaySfx("sfx_bubble_get");
    FirebaseServiceController::LogSpend("gem", std::max(UnlockCost, 1), "gem_spend_bubble_break");
    FirebaseServiceController::LogEventLevelBubble();
    if (iid->ID == "209_4_1") ItemController::canAddBubble209_4_1 = true;
    if (iid->ID == "300_1_1") {
      // Selects the gem odds in DelayEarnLuckyGift, in case an earlier tap on the ad button left
      // the flag set.
      isAdsUnlockLuckyGift = false;
      ItemController::canAddBubbleLuckyGift = true;
      // The gift has to leave here while its status is still DOUBLE_BUBBLE, because
      // OnEarnLuckyGift refuses any other status. That method also counts the daily mission
      // itself, so falling through would count it twice.
      OnEarnLuckyGift();
      return;
    }
    DailyMissionsController::OnAddDailyMissionsDataValue(7, 1);
    dc->RemoveListBubbleID(iid->ID);
  }
  // The status is written to the shared record before both rebuilds: SetUpData refreshes the item
  // from it, and ResetData below then takes the branch for a free item instead of the bubble or
  // cobweb one.
  iid->ITEM_STATUS = ITEM_STATUS::NONE;
  item->SetUpData(iid);
  item->DOSpawnAnimation();
  item->SetActiveItemEff(ITEM_EFFECT::effSpawn, true);
  Show(btnUnlock, false);
  ResetData();
  Send(PimMessageType::OnItemOnBoardChange);
  Recount();
}

void InfoDetailController::OnClickBtnRechargeOrBtnSpeedUp() {
  // Ends the tutorial hold, so OnTick goes back to updating the price of a producer.
  isDoingTut = false;
  auto* dc = TryInstance<DataController>();
  IItem* item = LiveItem();
  if (!dc || !item || !idb) return;
  const ItemDataBase& row = *idb;
  // The three cases are decided before anything is changed, so one branch cannot alter the test of
  // the next. A type 2 item with SubType 1 can be empty in both ways, and then a single payment
  // refills both.
  const bool opening = (row.ItemType == 6 || row.ItemType == 9) && iid->UnlockStart == 1;
  const bool emptyProducer = row.ItemType == 2 && iid->CurrentItemCandrop == 0;
  const bool emptyAuto = row.SubType == 1 && iid->CurrentSubTypeItemCandrop == 0;
  // Nothing to recharge or speed up (a repeated tap after the refill): nothing is paid.
  if (!opening && !emptyProducer && !emptyAuto) return;
  const int price = std::max(Cost, 0);
  if (dc->Gem() < price) {
    NotEnoughGem();
    return;
  }
  dc->SetGem(dc->Gem() - price);
  FirebaseServiceController::LogSpend("gem", std::max(Cost, 1), "gem_spend_speedUp");
  Send(PimMessageType::OnDataChange);
  const double now = NowStamp();
  if (opening) {
    item->DoAddTimeAnimation(1);
    iid->CurrentItemCandrop = row.MaxItemCanDrop();
    // The one-chest slot is freed only by the chest that holds it (a timed item holds none).
    dc->CheckCurrentUnlockChest(iid->InstanceID);
    // With the value 2 the item no longer counts as opening, so another tap fails the test above
    // and costs nothing.
    iid->UnlockStart = 2;
    item->CheckCanDropItem();
  }
  if (emptyProducer) {
    item->DoAddTimeAnimation(1);
    // A free recharge gives one stack, a paid one fills the item to its maximum. For a producer
    // the price is otherwise held at 1 or more, so the free case comes from the recharge tutorial,
    // where ResetData sets Cost to 0.
    iid->CurrentItemCandrop = Cost <= 0 ? row.NumberDropPerStack : row.MaxItemCanDrop();
    iid->DropItemTimeStamp = now;
    iid->Stack = 1;
    item->CheckCanDropItem();
    if (auto* push = TryInstance<PushNotificationController>()) push->ReSetNoti_ItemRecharged();
    FirebaseServiceController::LogEventLevelRecharge();
  }
  if (emptyAuto) {
    item->DoAddTimeAnimation(1);
    iid->CurrentSubTypeItemCandrop = row.DropPerStackSubType;
    // The sub-drop timer restarts from now with one stack, separately from the main drop timer, so
    // refilling one does not shift the other.
    iid->SubTypeDropTimeStamp = now;
    iid->StackSubType = 1;
    item->CheckCanDropItem();
    if (auto* board = Board()) board->CheckSubTypeDrop();
  }
  SetActiveBtnRechargeOrSpeedUp(false, false);
  SetActiveBtnRechargeAds(false);
  Show(btnWaitRechargeAds, false);
  Recount();
}

// ---------------------------------------------------------------- rewarded ads

void InfoDetailController::OnBtnSpeedAdsClick() {
  APIController::TrackingAdsClick("Ad_ItemRecharge");
  auto* ads = TryInstance<AdsController>();
  if (!ads) return;
  // The ad can outlast the panel, so the callbacks hold an engine reference and test it instead of
  // capturing a bare this.
  engine::Ref<InfoDetailController> self(this);
  ads->ShowVideoReward([self] { if (self) self->OnEarnReward(); }, [self] { if (self) self->OnUserClosedAds(); });
}

void InfoDetailController::OnBtnUnlockBubbleAdsClick() {
  APIController::TrackingAdsClick("Ad_Bubble");
  if (IItem* item = LiveItem()) item->SetWatchingAdsBubble(true);
  auto* ads = TryInstance<AdsController>();
  if (!ads) return;
  engine::Ref<InfoDetailController> self(this);
  ads->ShowVideoReward([self] { if (self) self->OnEarnReward1(); }, [self] { if (self) self->OnUserClosedAds(); });
}

void InfoDetailController::OnClickUnlockLuckyGift() {
  APIController::TrackingAdsClick(ItemController::LUCKY_GIFT_ADS_NAME);
  if (IItem* item = LiveItem()) item->SetWatchingAdsBubble(true);
  // Remembered until DelayEarnLuckyGift picks its odds table, which happens only after the ad has
  // been watched; the gem route sets it back to false.
  isAdsUnlockLuckyGift = true;
  auto* ads = TryInstance<AdsController>();
  if (!ads) return;
  engine::Ref<InfoDetailController> self(this);
  ads->ShowVideoReward([self] { if (self) self->OnEarnLuckyGift(); }, [self] { if (self) self->OnUserClosedAds(); });
}

void InfoDetailController::OnEarnReward() { StartRoutine(DelayEarnReward("Ad_ItemRecharge")); }
void InfoDetailController::OnEarnReward1() { StartRoutine(DelayEarnReward("Ad_Bubble")); }

// Grants the reward of a watched ad: "Ad_ItemRecharge" shortens a recharge, and any other name is
// treated as the bubble. The name is taken by value so that the coroutine owns it across its wait.
// The recharge branch finishes without waiting at all.
engine::Routine InfoDetailController::DelayEarnReward(std::string adsName) {
  auto* dc = TryInstance<DataController>();
  auto* ads = TryInstance<AdsController>();
  if (adsName == "Ad_ItemRecharge") {
    IItem* item = LiveItem();
    if (!item || !idb || !dc) co_return;
    const ItemDataBase& row = *idb;
    const double now = NowStamp();
    bool moved = false;
    // The period must be positive because it divides the elapsed time below.
    if (row.ItemType == 2 && iid->CurrentItemCandrop == 0 && row.StackRecharge > 0) {
      const double old = iid->DropItemTimeStamp;
      // Moves the start of the period back by one whole period and leaves the charges alone. With
      // a period of 600 and 150 seconds elapsed, the remaining time goes from 450 to -150, so the
      // recharge is due, and the animation receives 150 / 600 + 1 = 1.25.
      iid->DropItemTimeStamp -= row.StackRecharge;
      item->DoAddTimeAnimation(static_cast<float>((now - old) / row.StackRecharge + 1));
      moved = true;
    }
    if (row.SubType == 1 && iid->CurrentSubTypeItemCandrop == 0 && row.SubTypeRecharge > 0) {
      const double old = iid->SubTypeDropTimeStamp;
      iid->SubTypeDropTimeStamp -= row.SubTypeRecharge;
      item->DoAddTimeAnimation(static_cast<float>((now - old) / row.SubTypeRecharge + 1));
      moved = true;
    }
    if (dc->gameData) dc->gameData->AdsSpeedUpTimeStamp = now;
    if (ads) ads->OnWatchAdsCompleted("Ad_ItemRecharge");
    if (moved) {
      SetActiveBtnRechargeOrSpeedUp(false, false);
      SetActiveBtnRechargeAds(false);
    } else {
      SetupBtnAds("Ad_ItemRecharge");
    }
    co_return;
  }
  // Bubble: one reward frees one bubble.
  if (unlocking_ || !iid || iid->ITEM_STATUS != ITEM_STATUS::DOUBLE_BUBBLE) co_return;
  // Blocks a second reward during the wait below; the status test alone would let it through,
  // since the bubble is not freed until after the wait.
  unlocking_ = true;
  // The player may select another item during the wait, which changes iid, so the rewarded record
  // is held separately.
  IngameItemDataPtr record = iid;
  Show(btnUnlockBubbleAds, false);
  Show(btnUnlockWaitBubbleAds, false);
  Show(btnUnlock, false);
  co_await engine::WaitForSeconds(0.15f);
  unlocking_ = false;
  // Reported before the item is looked up again, so the watched ad counts even if the bubble has
  // gone in the meantime.
  if (ads) ads->OnWatchAdsCompleted("Ad_Bubble");
  auto* board = Board();
  // Looked up again by instance ID, because an item pointer taken before the wait could be dead by
  // now. The status is tested again for the same reason: the bubble may have been freed meanwhile.
  IItem* item = board ? board->GetItemController(record->InstanceID) : nullptr;
  if (!item || record->ITEM_STATUS != ITEM_STATUS::DOUBLE_BUBBLE) co_return;
  record->ITEM_STATUS = ITEM_STATUS::NONE;
  item->SetUpData(record);
  // Rebuilds the panel only if it still shows this record; another item selected during the wait
  // is left undisturbed.
  if (record == iid) ResetData();
  Recount();
  DailyMissionsController::OnAddDailyMissionsDataValue(7, 1);
  if (dc) dc->RemoveListBubbleID(record->ID);
  if (record->ID == "209_4_1") ItemController::canAddBubble209_4_1 = true;
  if (record->ID == "300_1_1") ItemController::canAddBubbleLuckyGift = true;
  Send(PimMessageType::OnItemOnBoardChange);
}

// ---------------------------------------------------------------- lucky gift

void InfoDetailController::OnEarnLuckyGift() {
  IItem* item = LiveItem();
  // Opened once: a late second reward finds the gift gone.
  if (!item || !iid || iid->ITEM_STATUS != ITEM_STATUS::DOUBLE_BUBBLE || iid->ID != "300_1_1") return;
  // Started before the item is removed, but its first step waits for the next frame, so the grant
  // happens once the removal below is done.
  StartRoutine(DelayEarnLuckyGift());
  auto* board = Board();
  if (board) board->RemoveItemController(item);
  item->OnRemove();
  if (auto* ui = TryInstance<UIController>())
    ui->OnShowInfo(nullptr);
  else
    SetUpData(nullptr);
  if (board) {
    board->CheckSubTypeDrop();
    board->OnDeselectCurrentItem();
    board->CurrentSelectedItem.Reset();
  }
  DailyMissionsController::OnAddDailyMissionsDataValue(7, 1);
}

// Draws one reward with a single roll against rising thresholds: gems below the first, coins below
// the second, energy below the third, and otherwise the item 209_4_1. If the thresholds were 20,
// 50 and 80, a roll of 35 would give coins. Event dice come on top of the drawn reward.
engine::Routine InfoDetailController::DelayEarnLuckyGift() {
  co_await engine::NextFrame();
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) co_return;
  int r = BoardRoll::Percent();
  if (engine::Prefs::GetInt("first_lucky_gift", 0) == 0) {
    engine::Prefs::SetInt("first_lucky_gift", 1);
    // A roll of 100 is not below any threshold of 100 or less, so the first gift falls through to
    // the item branch. The preference is written at once, so this happens a single time.
    r = 100;
  }
  const int* odds = isAdsUnlockLuckyGift ? kAdsOdds : kGemOdds;
  Pack pack;
  if (r < odds[0]) {
    const int n = BoardRoll::Range(3, 5);
    dc->SetGem(dc->Gem() + n);
    FirebaseServiceController::LogEarn("gem", n, "Ad_Luckygift_Bubble");
    pack.Items.push_back(KeyValue("Gem", std::to_string(n)));
  } else if (r < odds[1]) {
    const int n = BoardRoll::Range(80, 119);
    dc->SetGold(dc->Gold() + n);
    FirebaseServiceController::LogEarn("coin", n, "Ad_Luckygift_Bubble");
    pack.Items.push_back(KeyValue("Coin", std::to_string(n)));
  } else if (r < odds[2]) {
    const int n = BoardRoll::Range(18, 21);
    dc->AddEnergy(n, false);
    FirebaseServiceController::LogEarn("energy", n, "Ad_Luckygift_Bubble");
    pack.Items.push_back(KeyValue("Energy", std::to_string(n)));
  } else {
    auto gift = std::make_shared<IngameItemData>("209_4_1", Point(999, 999));
    gift->ITEM_STATUS = ITEM_STATUS::NONE;
    // The item goes to the queue and not to a cell, so the reward does not depend on free space on
    // the board.
    dc->AddItemInQueue(gift, false);
    pack.Items.push_back(KeyValue("209_4_1", "1"));
  }
  auto* live = TryInstance<LiveopsController>();
  if (live && live->IsInEvent1001) {
    const int n = BoardRoll::Range(1, 3);
    dc->LiveopsData().Event1001.AddDice(EEvent1001Dice::White, n);
    pack.Items.push_back(KeyValue("1001_1_1", std::to_string(n)));
  }
  // Everything granted, then saved: the dice are part of the grant.
  dc->SaveData(false);
  if (auto* ads = TryInstance<AdsController>()) ads->OnWatchAdsCompleted(ItemController::LUCKY_GIFT_ADS_NAME);
  // The amounts have already been added above; the pack carries the list of them to the reward
  // panel.
  RewardPanelController::Spawn(pack, false, rewardPanelTemplate);
}
