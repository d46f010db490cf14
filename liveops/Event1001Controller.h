#pragma once
#include "foundation/Singleton.h"

// The dice-board scene's controller (the scene is not built yet).
class Event1001Controller : public Singleton<Event1001Controller> {
 public:
  int CurrentDice = 1;
  bool nextDiceHintShown = false;
  void CheckHasNextDice();
};
