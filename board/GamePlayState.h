#pragma once
#include "engine/Component.h"

// The merge scene's state. Board switching and touch tracking arrive with the merge scene;
// until then the calls are logged.
class GamePlayState : public engine::Component {
 public:
  void MoveToBoard(int board);
  void OnPointer();
};
