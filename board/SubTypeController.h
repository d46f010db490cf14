#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/IngameItemData.h"
#include "foundation/ItemDataBase.h"

class EffectItemController;
class BoardController;
class IHolder;

// The auto-producer part of a board item (rows with SubType 1): drops items into the empty
// neighbour cells by itself and recharges on its own timer. State lives in the record.
class SubTypeController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "SubTypeController";

  IngameItemDataPtr itemData;
  ItemDataBasePtr itemDataBase;
  engine::Ref<::EffectItemController> EffectItemController;
  engine::Ref<::BoardController> BoardController;

  void SetUpData(IngameItemDataPtr itemData, ItemDataBasePtr itemDataBase, ::EffectItemController* effect,
                 ::BoardController* board);
  // True: nothing more to drop now.
  bool DropItem();
  // True: a recharge interval was due.
  bool OnTick();

 private:
  // A neighbour cell that no record on the board claims.
  bool IsFreeCell(IHolder* cell) const;
};
