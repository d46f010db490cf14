#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "foundation/Event1001Data.h"

namespace engine {
class InputField;
class Text;
class GameObject;
}  // namespace engine

// The dice board's tester panel: sets the stock of a dice kind, forces the next roll's faces,
// sets the lap level, the points and the step, and switches the designer mode.
class Event1001CheatPanelController : public engine::Component {
 public:
  static constexpr const char* kTemplate = "Event1001CheatCanvas";
  int ddDiceType = 0;  // the kind choice: option index = kind - 1
  engine::Ref<engine::Text> ddDiceTypeLabel;
  engine::Ref<engine::InputField> ifAmount, ifRoll1, ifRoll2, ifLevel, ifPoint, ifStep;
  engine::Ref<engine::GameObject> goRowRoll1, goRowRoll2;  // the rows of the two face fields
  engine::Ref<engine::GameObject> goGDModeOn, goGDModeOff;
  bool isGDMode = false;
  EEvent1001Dice currentDice = EEvent1001Dice::White;

  void Start() override;
  void OnClickDiceType();  // the choice list: the next of the four kinds
  void OnChangeDice(int index);
  void OnClickGDMode(bool active);
  void OnClickOK();
  void OnClickClose();

 private:
  void ShowGDMode();
  bool closing_ = false;
};
