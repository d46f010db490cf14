#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/ItemEnums.h"

namespace engine {
class InputField;
class Text;
class GameObject;
}  // namespace engine
class ItemHolder;
class ItemController;

// The tester panel of one board cell: makes an item with a chosen status in an empty cell, or
// deletes the item of an occupied one. It acts once.
class CheatBoardPanelController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "CheatBoardPanel";
  engine::Ref<engine::InputField> ifID;
  int ddStatus = 0;  // an ITEM_STATUS value, 0..4
  engine::Ref<engine::Text> ddStatusLabel, ifX, ifY;
  engine::Ref<engine::GameObject> goBtnAdd, goBtnRemove, goBtnStatus;
  engine::Ref<ItemHolder> holder;
  engine::Ref<ItemController> item;
  bool isClick = false;

  void Init(ItemHolder* holder);
  void Init(ItemController* item);
  void OnClickStatus();  // the status choice: the next of the five
  void OnClickAdd();
  void OnClickDelete();
  void OnClickClose();

 private:
  void ShowStatus();
  bool closing_ = false;
};
