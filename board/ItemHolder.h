#pragma once
#include "board/IHolder.h"
#include "board/IItem.h"
#include "engine/Component.h"

// One board cell. Its object is named "X_Y" after its row and column; the item it holds is
// a child object of it.
class ItemHolder : public engine::Component, public IHolder {
 public:
  ::Point GetPoint() override;
  bool IsEmptyHolder() override;
  IngameItemDataPtr GetChildIngameItemData() override;
  void SetIItem(IItem* item) override;
  engine::GameObject* GetTransform() override { return gameObject(); }
  IItem* GetIItem() override;
  engine::Vec3 GetPosition() override;
  engine::Component* AsComponent() override { return this; }

 private:
  IItemRef item_;
};
