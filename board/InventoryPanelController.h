#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "foundation/IngameItemData.h"

class InventoryItemController;

// The inventory panel: one cell per stored record, empty cells up to the slot count and a
// cell that sells the next slot. Tapping a stored item puts it back on the board.
class InventoryPanelController : public engine::Component {
 public:
  static constexpr const char* kBuySlotResource = "Buy_Slot";
  // A purchase cell is offered while fewer than this many non-reward slots are owned.
  static constexpr int kMaxBoughtSlots = 32;

  // The panel of the open merge scene.
  static inline engine::Ref<InventoryPanelController> instance;

  engine::Ref<engine::GameObject> BtnInventory;
  std::string pfItemInventory = "InventoryItem";
  std::string pfItemInventoryEmpty = "InventoryItemEmpty";
  std::string pfItemInventoryBuySlot = "InventoryItemBuySlot";
  std::string pfTutShowOrderInfo = "Tutorial/TutShowOrderInfo";
  engine::Ref<engine::GameObject> TaskContent;
  engine::Ref<engine::GameObject> animator;
  engine::Ref<engine::GameObject> scroll;
  engine::Ref<engine::GameObject> miniPack;
  std::vector<engine::Ref<InventoryItemController>> inventoryItemControllers;
  int BuySlotCost = 0;

  void Awake() override;
  void OnDestroy() override;

  void OnShow();
  void SetUpData();
  // Takes a stored record back onto a random empty cell; false when it cannot.
  bool OnItemClick(IngameItemDataPtr iid);
  void OnBuySlot();
  void OnHide();

  // The price list "Buy_Slot" (empty when missing or broken).
  static std::vector<int> ReadBuySlotPrices();

 private:
  InventoryItemController* AddCell(const std::string& address);
  engine::Routine HideRoutine();
  bool hiding_ = false;
};
