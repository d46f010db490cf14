#include "shop/BuyEnergyController.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "progression/DailyMissionsController.h"
#include "services/FirebaseServiceController.h"
#include "shop/ShopPanelController.h"
#include "shop/StarterPackIcon.h"

int BuyEnergyController::PriceToday() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return 320;
  int base = static_cast<int>(std::trunc(dc->MultiplierConfig.Start_Energy_Cost * 5.0f));
  int n = std::clamp(dc->gameData->BuyEnergyByGem, 0, 30);
  long long price = static_cast<long long>(base) << n;
  return static_cast<int>(std::min<long long>(320, price));
}

void BuyEnergyController::Start() { cost = PriceToday(); }

void BuyEnergyController::OnBtngemClick() {
  auto* dc = DataController::Instance();
  if (!dc) return;
  if (dc->Gem() < cost) {
    auto* icon = TryInstance<StarterPackIcon>();
    if (icon && icon->IsPackActive())
      icon->OnClick(nullptr);
    else
      ShopPanelController::Spawn("GemsShop");
    return;
  }
  dc->SetGem(dc->Gem() - cost);
  FirebaseServiceController::LogSpend("gem", cost, "gem_spend_energy_buy");
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnDataChange));
  dc->AddEnergy(100, false);
  dc->gameData->BuyEnergyByGem += 1;
  dc->SaveData(false);
  engine::Log::Info("reward popup of one 202_4_5 (popup not built yet)");
  FirebaseServiceController::LogEarn("energy", 100, "energy_earn_gem");
  actionAfterClose = false;
  DailyMissionsController::OnAddDailyMissionsDataValue(6, 1);
  OnHide();
}

void BuyEnergyController::OnHide() {
  if (gameObject()) GetWorld().Destroy(gameObject(), 0.5);
  auto* dc = TryInstance<DataController>();
  if (!actionAfterClose || isTutorial || !dc || dc->Level() < 5) return;
  auto* icon = TryInstance<StarterPackIcon>();
  if (icon && icon->IsPackActive())
    icon->OnClick(nullptr);
  else
    ShopPanelController::Spawn("GemsShop");
}
