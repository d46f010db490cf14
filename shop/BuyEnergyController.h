#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The buy-energy panel: +100 energy for gems, the price doubling with each such purchase of
// the day up to 320; +20 energy for a rewarded ad; one store energy pack; the starter mini offer.
class BuyEnergyController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "BuyEnergyPanel";
  engine::Ref<engine::Text> txtGem, countDownText, freeQuotaLeft;
  engine::Ref<engine::GameObject> watchAdsBtn, waitBtn;
  std::string adsName = "Ad_EnergyItem";
  std::string rewardPanel = "RewardPanel";
  std::string FirstBuyEnergyTutorial = "FirstBuyEnergyTutorial";
  std::vector<engine::Ref<engine::GameObject>> energyPacks;  // named after their product ids
  int cost = 0;                  // the gem price
  bool actionAfterClose = true;  // lead on to another offer when closing
  bool isClickOpenShop = false;  // lead on to the relax corner instead
  bool isTutorial = false;
  engine::Ref<engine::GameObject> miniPack;

  void Start() override;
  // min(320, trunc(Start_Energy_Cost * 5) * 2^purchases today).
  static int PriceToday();
  // Start_Energy_Cost, or the shipped value (logged) when it would make a base price below 1 gem
  // or above the cap.
  static float EnergyCostMultiplier();
  void SetUpData();
  void ClickWatchAd();
  void OnEarnReward();
  void OnBtngemClick();
  void OnBuyIapComplete();
  void SetActionAfterClose(bool action = true) { actionAfterClose = action; }
  void OnHide();
  // The energy pack shown: the first of the first three not bought today, else the fourth.
  int ShownEnergyPack() const;

 private:
  engine::Routine AdCountdown();
  engine::Routine RewardRoutine();
  bool closing_ = false;
};

// Gems into coins at 25 coins a gem, at most 1000 gems at a time, chosen with a slider.
class CashExchangeController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "CashExchangePanel";
  static constexpr int kCoinsPerGem = 25;
  static constexpr int kMaxGems = 1000;
  engine::Ref<engine::GameObject> BtnConvert, BtnConvertGray;
  engine::Ref<engine::Text> txtGem, txtCash;
  engine::Ref<engine::Component> Slider;  // an engine::Slider
  int MaxGem = 0, MinGem = 1, CurrentGem = 1;

  void Start() override;
  void SetUp();
  void SetText();
  void OnValueChange(float t);
  void OnBtnExchangeClick();
  void OnHide();

 private:
  bool closing_ = false;
};
