#pragma once
#include "engine/Component.h"

// The buy-energy panel: +100 energy for gems, the price doubling with each such purchase of
// the day up to 320. The panel's art, ad button and store packs are not built yet.
class BuyEnergyController : public engine::Component {
 public:
  int cost = 0;                  // the gem price
  bool actionAfterClose = true;  // lead on to another offer when closing
  bool isTutorial = false;

  void Start() override;
  // min(320, trunc(Start_Energy_Cost * 5) * 2^purchases today).
  static int PriceToday();
  void OnBtngemClick();
  void OnHide();
};
