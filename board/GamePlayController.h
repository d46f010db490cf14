#pragma once
#include <string>

#include "board/BoardController.h"

// The merge scene's board. Its scene building, ticks and panels arrive with the merge scene;
// until then it is the plain board with logged hooks.
class GamePlayController : public BoardController {
 public:
  // The scripted first drop of a producer root, "" when none is left.
  std::string GetInitItemID(const std::string& ItemIDRoots);
  void CheckShowOfferHourglass();
};
