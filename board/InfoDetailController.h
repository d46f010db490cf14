#pragma once
#include <string>

#include "board/IItem.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/ITimer.h"
#include "foundation/IngameItemData.h"
#include "foundation/ItemDataBase.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
class BoardController;

// The panel below the merge board: what the selected item is and what can be done with it
// (sell and undo, use, open a chest, break a bubble, open the lucky gift, recharge / speed up
// with gems or an ad). Refreshes itself once a second while an item is shown.
class InfoDetailController : public engine::Component, public ITimer {
 public:
  using GoRef = engine::Ref<engine::GameObject>;
  using TextRef = engine::Ref<engine::Text>;

  GoRef BtnSell, BtnSell2, BtnRemove, BtnUndo, BtnSellConfirm, btnRechargeOrSpeedUp, btnRechargeAds,
      btnWaitRechargeAds, btnUnlock, btnUnlockBubbleAds, btnUnlockWaitBubbleAds, btnUnlockLuckyGifGem,
      BtnAdsUnlockLuckyGift, BtnOpenChest, BtnUseType4, BtnInfoDetail;
  GoRef IntroduceText, Info, UndoSell;
  TextRef txtInfoName, txtInfoDes, txtSellPreice, txtSellPreice1, txtSpeedUpCost, txtUnlockCost, txtOpenTime,
      txtBtnSpeedUpTitle, txtbtnUnlockCooldown, bubbleAdsCountDownText, txtAdsUnlockLuckyGiftCountDown,
      txtUnlockLuckyGiftCost;
  std::string tutorialRechargeTemplate = "Tutorial/Recharge";
  std::string rewardPanelTemplate = "RewardPanel";

  IngameItemDataPtr iid;
  ItemDataBasePtr idb;
  int Cost = 0;
  int UnlockCost = 0;
  bool isAdsUnlockLuckyGift = false;
  bool isDoingTut = false;
  bool isDoRechargeOrSpeedUpEffect = false;
  bool isDoRechargeAds = false;
  engine::Ref<::BoardController> BoardController;
  int CoinSell = 0;

  // Lucky-gift odds: cumulative thresholds over 0..99 (gems, coins, energy, time skip).
  static constexpr int kAdsOdds[4] = {15, 55, 95, 100};
  static constexpr int kGemOdds[4] = {0, 45, 90, 100};

  void Start() override;
  void OnDestroy() override;

  // ITimer
  void OnTick() override;
  void OnAddTime(int) override {}
  bool IsNull() override;

  void SetUpData(IngameItemDataPtr iid);
  void ReSetUpData(const IngameItemDataPtr& iid);
  void CheckResetWhenDestroyItemFinishTask(const std::string& instanceID);
  void ResetData();
  void HideAllButton();
  void HideAllInfo();
  bool CanShowAds(const std::string& adsName);
  bool HasCooldown(const std::string& adsName);
  void SetupBtnAds(const std::string& adsName);
  void SetUpBtnNoAds(const std::string& adsName);
  void SetActiveBtnRechargeOrSpeedUp(bool Active, bool hideAllBtns);
  void SetActiveBtnRechargeAds(bool Active);
  void DoEffectBtnRecharge() {}
  void OnUseItemSpeedUp(int) {}

  // Buttons.
  void OnBtnSellClick();
  void OnBtnConfirmSellClick();
  void OnBtnUndoSellClick();
  void OnBtnInfoClick();
  void OnBtnUseType4Click();
  void OnBtnBtnOpenChestClick();
  void OnBtnUnlockClick();
  void OnClickBtnRechargeOrBtnSpeedUp();
  void OnBtnSpeedAdsClick();
  void OnBtnUnlockBubbleAdsClick();
  void OnClickUnlockLuckyGift();

  // Ad callbacks.
  void OnEarnReward();
  void OnEarnReward1();
  void OnEarnLuckyGift();
  void OnUserClosedAds() {}
  engine::Routine DelayEarnReward(std::string adsName);
  engine::Routine DelayEarnLuckyGift();
  void NotEnoughGem();

  // True while the shown record has a live item on the board.
  bool IsShownOnBoard() const;

 private:
  IItem* LiveItem() const;
  ::BoardController* Board();
  void SetText(const TextRef& t, const std::string& s);
  void Show(const GoRef& go, bool on);
  bool Shown(const GoRef& go) const;
  double Now() const;
  void Recount();
  void Pulse(const GoRef& go, bool* flag);
  bool sold_ = false;        // the kept record was sold and not yet taken back
  bool unlocking_ = false;   // a bubble ad reward is on its way
  bool subscribed_ = false;
};
