#pragma once
#include <string>

#include "engine/Object.h"
#include "foundation/Singleton.h"

namespace engine {
class GameObject;
class InputField;
}  // namespace engine
class ItemHolder;
class ItemController;

// The tester cheat bar of the board scene: it holds the id of the last item tapped or merged,
// drops an item of any id onto a free cell, toggles the cell-edit mode and opens the board-cell
// and data panels. It acts only for testers (the backend's tester flag), whatever the device
// preferences say, and only on ids of the item table.
class CheatController : public Singleton<CheatController> {
 public:
  engine::Ref<engine::InputField> inputField;
  bool IsEdit = false;
  engine::Ref<engine::GameObject> goBtnEditOff, goBtnEditOn;
  std::string pfCheatBoardPanel = "CheatBoardPanel", pfCheatDataPanel = "CheatDataPanel";
  std::string inputText;  // the field's text (kept when the bar has no field)

  void Awake() override;
  void SetCheatText(const std::string& ID);
  std::string Text() const;

  void OnBtnAddClick();
  void OnClickBoardCheat();
  void OnShowCheatPanel(ItemHolder* holder);
  void OnShowCheatPanel(ItemController* item);
  void OnClickCheatData();

  // The settings' tester switch: the preference "IsCheatActive" is "true" and the backend marks
  // this player a tester. A device preference alone opens no cheats.
  static bool IsCheatActive();
  // The backend marks this player a tester.
  static bool IsTester();
  // True when `id` is a row of the item table; otherwise logs why a cheat refused it.
  static bool IsKnownItem(const std::string& id);

 private:
  void ShowEditLooks();
};
