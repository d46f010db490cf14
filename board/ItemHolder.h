#pragma once
#include "board/IHolder.h"
#include "board/IItem.h"
#include "engine/Component.h"
#include "engine/ui/EventSystem.h"

class BoardController;

// One board cell. Its object is named "X_Y" after its row and column; the item it holds is
// a child object of it. While an item is dragged, the cells under the pointer choose where
// it goes (its placeholder).
class ItemHolder : public engine::Component,
                   public IHolder,
                   public engine::IPointerEnterHandler,
                   public engine::IPointerExitHandler,
                   public engine::IDropHandler,
                   public engine::IPointerClickHandler {
 public:
  ::Point Point;
  IItemRef ItemController;
  bool isInit = false;

  ::Point GetPoint() override;
  bool IsEmptyHolder() override;
  IngameItemDataPtr GetChildIngameItemData() override;
  void SetIItem(IItem* item) override;
  engine::GameObject* GetTransform() override { return gameObject(); }
  IItem* GetIItem() override;
  engine::Vec3 GetPosition() override;
  engine::Component* AsComponent() override { return this; }

  void SetItemController(IItem* item) { SetIItem(item); }
  void ChangeCanvasOrder(int) {}
  void ResetCanvasOrder() {}

  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
  // An empty cell opens the tester's cell panel in edit mode; otherwise the click goes on up.
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnDrop(engine::PointerEventData& eventData) override;

 private:
  ::BoardController* Board();
  // Enter and leave share the placeholder choice; leaving also stops the merge preview.
  void Hover(bool entering);
  engine::Ref<::BoardController> board_;
};
