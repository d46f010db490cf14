#pragma once
#include <string>

#include "board/InventoryItemController.h"

// The inventory panel's last cell: sells the next slot for gems.
class InventoryItemBuySlotController : public InventoryItemController {
 public:
  engine::Ref<engine::Text> txtCost;
  void SetUpData(const std::string& Cost) override;
  void OnItemClick() override;
};
