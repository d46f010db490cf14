#pragma once
#include "board/InterfaceRef.h"
#include "engine/Math.h"
#include "foundation/IngameItemData.h"
#include "foundation/Point.h"

class IItem;
namespace engine {
class Component;
class GameObject;
}  // namespace engine

// A board cell as the board, the items and the panels drive it.
class IHolder {
 public:
  virtual ~IHolder() = default;
  virtual ::Point GetPoint() = 0;
  virtual bool IsEmptyHolder() = 0;
  virtual IngameItemDataPtr GetChildIngameItemData() = 0;
  virtual void SetIItem(IItem* item) = 0;
  virtual engine::GameObject* GetTransform() = 0;
  virtual IItem* GetIItem() = 0;
  virtual engine::Vec3 GetPosition() = 0;

  // The component behind the interface (for weak handles).
  virtual engine::Component* AsComponent() = 0;
};

using IHolderRef = InterfaceRef<IHolder>;
