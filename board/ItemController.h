#pragma once
#include <string>
#include <vector>

#include "board/BaseItemController.h"
#include "engine/ui/EventSystem.h"
#include "foundation/ItemType8Config.h"

// The board item: adds the tap with the use of consumables, the slot-container rules and
// the bonus drops to the base behaviour.
class ItemController : public BaseItemController,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler,
                       public engine::IPointerClickHandler {
 public:
  // Marked once the player was told where the first board's gate leads.
  static constexpr const char* kPortalToldFlag = "901_10_1_told";
  static constexpr const char* LUCKY_GIFT_ADS_NAME = "Ad_Luckygift_Bubble";
  // At most one "209_4_1" bubble and one lucky-gift bubble come from merges at a time.
  static inline bool canAddBubbleLuckyGift = true;
  static inline bool canAddBubble209_4_1 = true;

  const ItemType8Config* itemType8Config = nullptr;

  ItemDataBasePtr GetItemDataBase(const std::string& ID) override;
  bool CanMerge(const std::string& ID) override;
  void OnRemove() override;
  void OnTick() override;
  void OnSelectItem(bool irgnoreDOKill) override;
  std::string GetInitItemID(const std::string& ItemIDRoots) override;
  int CanDropIntoType8(const std::string& ID) override;
  void SetUpItemStatusNone() override;
  void CheckItemType8Slot() override;

  // A tap on the item (the event system's click).
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnPointerClick();
  // Re-shows the item panel for this record.
  void CheckChangeInfoDetail();

  // --- drag, merge, bonus drops, slot containers and producing (ItemControllerDrag.cpp,
  // ItemControllerBonus.cpp, ItemControllerType8.cpp, ItemControllerProduce.cpp) ---
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  // The dragged item merges with the like item of its target cell into the next of its chain.
  void OnMerge();
  void CheckSealCarton();
  void CheckDropItemAfterMerge(const ItemDataBase& newItemDataBase);
  bool CheckType8SlotIDs(const std::vector<std::string>& Ids, int slot, const std::string& ItemID);
  void OnDropIntoItemType8(int Slot);
  void DropItemWhenClick() override;
  // The world point under a screen point (through the main camera), z 0.
  engine::Vec3 PointerToWorld(engine::Vec2 screen);

 private:
  // The second tap on a consumable: its effect by item type id, then it leaves the board.
  void UseConsumable();
  std::shared_ptr<const ItemType8Config> type8Row_;
};
