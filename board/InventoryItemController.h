#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/EventSystem.h"
#include "foundation/IngameItemData.h"
#include "foundation/ItemDataBase.h"

namespace engine {
class Text;
}
class InventoryPanelController;

// One cell of the inventory panel: a stored record's icon (masked when it belongs to the
// other board); also the icon cell of the item-chain panel's drop list.
class InventoryItemController : public engine::Component, public engine::IPointerClickHandler {
 public:
  IngameItemDataPtr iid;
  ItemDataBasePtr idb;
  engine::Ref<engine::GameObject> Icon;
  engine::Ref<engine::GameObject> Cobweeb;
  engine::Ref<engine::GameObject> newTag;
  engine::Ref<engine::GameObject> mask;

  virtual void SetUpData(const std::string& IDItem);
  void SetUpData(const std::string& IDItem, bool showCobweeb);
  void SetUpData(IngameItemDataPtr iid);
  void ActiveNewTag();
  bool IsMasked() const;
  virtual void OnItemClick();
  void OnBtnInfoClick();
  void OnPointerClick(engine::PointerEventData&) override { OnItemClick(); }

 protected:
  // The panel holding this cell, else the scene's panel.
  InventoryPanelController* Panel() const;
};
