#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/IngameItemData.h"
#include "foundation/ItemDataBase.h"

class EffectItemController;

// The producer part of a board item (producers, and chests and timed items once they open):
// credits charges by item type and shows the recharge clock. State lives in the record.
class ItemSourceController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "ItemSourceController";

  IngameItemDataPtr itemData;
  ItemDataBasePtr itemDataBase;
  engine::Ref<::EffectItemController> EffectItemController;

  void SetUpData(IngameItemDataPtr itemData, ItemDataBasePtr itemDataBase, ::EffectItemController* effect);
  // True: the dropper's look must be refreshed.
  bool SetCurrentItemCandrop();
  bool OnTick();

  // The game clock's now (seconds since 2000-01-01).
  static double Now();
};
