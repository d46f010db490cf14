#include "shop/ShopPanelController.h"

#include "engine/Log.h"

void ShopPanelController::Spawn(const std::string& focusRegion) {
  engine::Log::Info("shop panel requested (not built yet), section \"" + focusRegion + "\"");
}

void ShopPanelController::OnTabClick(int ID) {
  if (ID < 0 || ID > 2) return;
  currentTab = ID;
}
