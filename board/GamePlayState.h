#pragma once
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

class IItem;

// The merge scene's state. Its hand pointer, board switching and panels arrive with the
// merge-scene state; until then it starts the board build and logs the other calls.
class GamePlayState : public engine::Component {
 public:
  bool ignoreLoopTutorial = false;
  IItem* itemInventory = nullptr;

  void OnEnable() override;
  void MoveToBoard(int board);
  // The player touched the board: the merge-hint timer starts again.
  void OnPointer();
  void IgnoreLoopTutorial(bool ignore);
  void HideHandTutorial();
  void ShowHandTutorial(engine::Vec3 position);
  void PassiveDropInventory();

 private:
  engine::Routine StartBoardBuild();
};
