/*
 * Edits a local copy of the tester settings and writes it to the running dice board only when OK
 * is pressed. Start copies the board's dice kind and designer mode; the other click handlers then
 * change just the panel. OnClickOK checks the tester flags, applies the filled fields, announces
 * the data change and closes. Refusal and success both end in OnClickClose, which takes effect
 * once.
 */
#include "devtools/Event1001CheatPanelController.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "foundation/KeyValue.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "liveops/Event1001Controller.h"
#include "services/APIController.h"

namespace {

const char* const kKindNames[] = {"White", "Yellow", "Red", "Green"};

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
  if (auto* p = go.Get()) p->SetActive(on);
}

void SetField(const engine::Ref<engine::InputField>& f, const std::string& text) {
  if (auto* p = f.Get()) p->SetText(text);
}

// The field's whole number; false when it is empty or holds something else (logged).
bool ReadField(const engine::Ref<engine::InputField>& f, const char* name, int& out) {
  auto* p = f.Get();
  // An empty field means leave that value alone, so it fails without a warning.
  if (!p || p->text().empty()) return false;
  if (numtext::TryParseInt(p->text(), out)) return true;
  engine::Log::Warning(std::string("dice tester panel: ") + name + " '" + p->text() + "' is not a whole number");
  return false;
}

}  // namespace

void Event1001CheatPanelController::Start() {
  if (auto* board = Event1001Controller::Instance()) {
    currentDice = static_cast<EEvent1001Dice>(std::clamp(board->CurrentDice, 1, 4));
    isGDMode = board->IsGDMode;
  }
  OnChangeDice(static_cast<int>(currentDice) - 1);
  ShowGDMode();
  if (auto* anim = gameObject()->GetComponentInChildren<engine::Animator>()) anim->Play("Appear");
}

void Event1001CheatPanelController::OnClickDiceType() { OnChangeDice((ddDiceType + 1) % 4); }

// Keeps index, kind, label and visible rows in step: index 2 gives kind 3 and the label Red. Green
// hides the first face row, and only Red shows the second.
void Event1001CheatPanelController::OnChangeDice(int index) {
  index = std::clamp(index, 0, 3);
  ddDiceType = index;
  currentDice = static_cast<EEvent1001Dice>(index + 1);
  if (auto* t = ddDiceTypeLabel.Get()) t->text = kKindNames[index];
  Show(goRowRoll1, currentDice != EEvent1001Dice::Green);
  Show(goRowRoll2, currentDice == EEvent1001Dice::Red);
}

void Event1001CheatPanelController::ShowGDMode() {
  Show(goGDModeOn, isGDMode);
  Show(goGDModeOff, !isGDMode);
}

// Switching on only fills in preset values, which reach the board with OK; switching off leaves
// the fields as they are. ifRoll2 is not touched.
void Event1001CheatPanelController::OnClickGDMode(bool active) {
  isGDMode = active;
  ShowGDMode();
  if (!active) return;
  OnChangeDice(0);
  SetField(ifAmount, "2500");
  SetField(ifRoll1, "3");
  SetField(ifPoint, "0");
  SetField(ifLevel, "0");
  SetField(ifStep, "0");
}

void Event1001CheatPanelController::OnClickOK() {
  auto* api = TryInstance<APIController>();
  auto* board = Event1001Controller::Instance();
  auto* d = Event1001Controller::Data();
  if (!api || !api->isTester || !board || !board->isTester || !d) {
    engine::Log::Warning("dice tester panel: refused, not a tester");
    OnClickClose();
    return;
  }
  int v = 0;
  if (ReadField(ifAmount, "amount", v)) d->SetDice(currentDice, v);
  // A face above 6 is cut to 6, so 9 is stored as 6.
  if (ReadField(ifRoll1, "first face", v)) board->CheatRoll1 = std::min(v, 6);
  if (ReadField(ifRoll2, "second face", v)) board->CheatRoll2 = std::min(v, 6);
  if (ReadField(ifLevel, "level", v)) {
    d->Level = v;
    board->UpdateBoard();
    board->UpdateTextLevel();
  }
  if (ReadField(ifPoint, "points", v)) d->Point = v;
  if (ReadField(ifStep, "step", v)) {
    d->Step = v;
    board->UpdateCheatStep();
  }
  // Must precede the assignment below: the test needs the board's old mode, so that InitLog runs
  // only on the change from off to on.
  if (isGDMode && !board->IsGDMode) board->InitLog();
  board->IsGDMode = isGDMode;
  if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnDataChange));
  OnClickClose();
}

void Event1001CheatPanelController::OnClickClose() {
  // Without this guard a second click would restart the animation and schedule destruction again.
  // The half second below leaves time for Disappear to play.
  if (closing_) return;
  closing_ = true;
  if (auto* anim = gameObject()->GetComponentInChildren<engine::Animator>()) anim->Play("Disappear");
  GetWorld().Destroy(gameObject(), 0.5);
}
