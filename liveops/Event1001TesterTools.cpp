// The dice board's tester tools: the tester panel's button, the token put on its cell, the
// economy tally and the designer loop.
#include <algorithm>
#include <string>

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "liveops/Event1001Controller.h"
#include "liveops/dice/Event1001BoardController.h"
#include "services/APIController.h"

namespace {

// Reads the tester flag afresh on each call; without an API controller the answer is no.
bool TesterNow() {
  auto* api = TryInstance<APIController>();
  return api && api->isTester;
}

}  // namespace

void Event1001Controller::OnClickCheatBtn() {
  // Both the flag kept by this controller and the live one must hold, so losing tester status
  // during the scene also closes the panel's door.
  if (!isTester || !TesterNow()) return;
  if (!GetWorld().GetCatalogue().HasTemplate(pfCheatCanvas)) return;
  GetWorld().Instantiate(pfCheatCanvas, uiRoot ? uiRoot.Get() : gameObject());
}

void Event1001Controller::UpdateCheatStep() {
  auto* board = boardEvent1001Controller.Get();
  auto* cell = board ? board->GetCellTransform(currentStep()) : nullptr;
  if (auto* p = goPlayer.Get(); p && cell) {
    // A hop still in progress would go on moving the token after it is placed, so its tweens end
    // first.
    engine::Tweens::Kill(p);
    p->SetWorldPosition(cell->WorldPosition());
  }
}

void Event1001Controller::InitLog() {
  logRoll = 0;
  logDice = 0;
  auto* d = Data();
  auto* dc = TryInstance<DataController>();
  // These are the baselines that UpdateLog subtracts, so the tally starts from zero here whatever
  // the player already holds.
  startPoint = d ? d->Point : 0;
  if (dc && dc->gameData) {
    startEnergy = dc->Energy();
    startGem = dc->Gem();
    startCoin = dc->Gold();
  }
  UpdateLog();
}

void Event1001Controller::UpdateLog() {
  auto* d = Data();
  auto* dc = TryInstance<DataController>();
  if (!d || !dc || !dc->gameData) return;
  std::string text = "Roll: " + std::to_string(logRoll) + "\nPoint: " + std::to_string(d->Point - startPoint) +
                     "\nDice: " + std::to_string(logDice) + "\nGem: " + std::to_string(dc->Gem() - startGem) +
                     "\nEnergy: " + std::to_string(dc->Energy() - startEnergy) +
                     "\nCoin: " + std::to_string(dc->Gold() - startCoin);
  if (auto* t = txtLog.Get()) t->text = text;
  // The screen text changes on every call, but the console gets a line only when the roll count
  // equals an entry of listLog, such as 10, 30 or 65.
  if (std::find(std::begin(listLog), std::end(listLog), logRoll) != std::end(listLog))
    engine::Log::Info("GD Log - Event 1001: " + text);
}

void Event1001Controller::LogDraw(int move, int weight) {
  if (!isTester) return;
  // The target wraps at 24 and is printed counting from 1: step 22 with a move of 5 gives 27 % 24
  // = 3, logged as 4.
  const int target = (currentStep() + move) % 24;
  const int total = listRatio.empty() ? 0 : listRatio.back();
  engine::Log::Info("Step: " + std::to_string(target + 1) + ", Roll: " + std::to_string(move) +
                    ", Ratio: " + std::to_string(weight) + "/" + std::to_string(total));
}

void Event1001Controller::CheckGDMode() {
  auto* d = Data();
  if (!d) return;
  // White is the fallback even when none is held; otherwise the first kind in stock wins, in the
  // order yellow, red, green.
  int chosen = static_cast<int>(EEvent1001Dice::White);
  for (auto kind : {EEvent1001Dice::Yellow, EEvent1001Dice::Red, EEvent1001Dice::Green})
    if (d->GetDiceAmount(kind) >= 1) {
      chosen = static_cast<int>(kind);
      break;
    }
  if (chosen == CurrentDice) return;
  for (auto& g : goDices)
    if (auto* p = g.Get()) p->SetActive(false);
  for (auto& g : goNextDices)
    if (auto* p = g.Get()) p->SetActive(false);
  // Kinds count from 1 and the lists from 0, and the next kind wraps around: kind 2 gives 1 and 2,
  // while kind 4 gives 3 and 4 % 4 = 0.
  const size_t at = static_cast<size_t>(chosen - 1), next = static_cast<size_t>(chosen % MaxDiceID);
  if (at < goDices.size())
    if (auto* p = goDices[at].Get()) p->SetActive(true);
  if (next < goNextDices.size())
    if (auto* p = goNextDices[next].Get()) p->SetActive(true);
  CurrentDice = chosen;
  UpdateTextResource();
  if (auto* t = tfNextDice.Get()) engine::Tweens::Rotate(t, t->localRotation - 360, 1);
  CheckHasNextDice();
}
