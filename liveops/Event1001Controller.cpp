#include "liveops/Event1001Controller.h"

#include "foundation/DataController.h"
#include "foundation/TryInstance.h"

void Event1001Controller::CheckHasNextDice() {
  nextDiceHintShown = false;
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  for (const auto& d : dc->LiveopsData().Event1001.ListDice) {
    if (d.Key == CurrentDice) continue;
    int need = d.Key == 1 ? 10 : 1;
    if (d.Key >= 1 && d.Key <= 4 && d.Value >= need) nextDiceHintShown = true;
  }
}
