#pragma once
#include "board/IngameItemData.h"
#include "board/ItemDataBase.h"
#include "engine/Component.h"
#include "engine/Object.h"

class EffectItemController;
class BoardController;

// The auto-producer part of a board item (rows with SubType 1). Its drops come with the
// producers; until then it keeps the record and row only and drops nothing.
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
};
