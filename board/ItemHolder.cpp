#include "board/ItemHolder.h"

#include "engine/GameObject.h"

::Point ItemHolder::GetPoint() { return ::Point(gameObject()->name); }

bool ItemHolder::IsEmptyHolder() { return GetIItem() == nullptr; }

IngameItemDataPtr ItemHolder::GetChildIngameItemData() {
  IItem* item = GetIItem();
  return item ? item->GetIngameItemData() : nullptr;
}

void ItemHolder::SetIItem(IItem* item) { item_ = item; }

IItem* ItemHolder::GetIItem() {
  IItem* item = item_.Get();
  // An item that went back to the pool is no longer held here.
  if (item && (!item->GetTransform() || !item->GetTransform()->ActiveSelf())) return nullptr;
  return item;
}

engine::Vec3 ItemHolder::GetPosition() { return gameObject()->WorldPosition(); }
