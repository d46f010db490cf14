#include "shop/BuyEnergyController.h"

#include "engine/Log.h"

bool BuyEnergyController::actionAfterClose = false;

void BuyEnergyController::OnBtngemClick() {
  engine::Log::Info("buy-energy gem purchase requested (panel not built yet)");
}
