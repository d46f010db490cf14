/*
 * Edits the running game's reward queue, board and task list from typed text, then saves on
 * request. Handlers that change something check the tester flag first, read and trim their fields,
 * and validate ids through CheatController before touching shared data. The queue label is a
 * copied string, so queue changes are followed by a refresh. Saving ends in the same close path as
 * the Close button, which runs once per panel.
 */
#include "devtools/CheatDataPanelController.h"

#include <memory>

#include "board/GamePlayController.h"
#include "board/IItem.h"
#include "devtools/CheatController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "foundation/ConfigRecords.h"
#include "foundation/DataController.h"
#include "foundation/IngameItemData.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "progression/NewTaskUIController.h"

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n"), b = s.find_last_not_of(" \t\r\n");
  // The blank case is handled apart because substr at npos would throw. For " a b " the ends are 1
  // and 3, so substr(1, 3) gives "a b".
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::string FieldText(const engine::Ref<engine::InputField>& f) { return f ? f->text() : std::string(); }

bool IsCurrency(const std::string& key) { return key == "Coin" || key == "Gem" || key == "Energy"; }

}  // namespace

// Blank pieces are dropped, so "x,,x" gives the single entry (x, 2). A count is reached only by
// repeating the name; "x 2" would be one piece with that whole text as its key.
std::vector<KeyValue> CheatDataPanelController::CountPieces(const std::string& text) {
  std::vector<KeyValue> out;
  size_t start = 0;
  // Equality is allowed because a trailing comma leaves start at the text's end: for "x," start
  // becomes 2, substr yields an empty piece, and the loop stops.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string piece = Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!piece.empty()) {
      bool found = false;
      for (auto& kv : out)
        if (kv.Key == piece) {
          // Counts are kept as text in KeyValue. The values parsed here were written by this same
          // loop, so the conversion finds a number.
          kv.Value = std::to_string(std::stoll(kv.Value) + 1);
          found = true;
          break;
        }
      if (!found) out.emplace_back(piece, "1");
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

void CheatDataPanelController::Start() { UpdateText(); }

// Shows "null" when there is no board, no queue, an empty queue or a null last entry.
void CheatDataPanelController::UpdateText() {
  std::string last = "null";
  if (GamePlayController* board = GamePlayController::instance.Get())
    if (board->ListItemInQueue && !board->ListItemInQueue->empty() && board->ListItemInQueue->back())
      last = board->ListItemInQueue->back()->ID;
  if (auto* t = txtLastItemInQueue.Get()) t->text = last;
}

void CheatDataPanelController::OnClickAddItemInQueue() {
  if (!CheatController::IsTester()) return;
  const std::string id = Trim(FieldText(ifQueueItemID));
  auto* dc = TryInstance<DataController>();
  if (!dc || !CheatController::IsKnownItem(id)) return;
  auto item = std::make_shared<IngameItemData>(id, Point(999, 999));
  item->ITEM_STATUS = ITEM_STATUS::NONE;
  dc->AddItemInQueue(item, true);
  UpdateText();
}

void CheatDataPanelController::OnClickRemoveItemInQueue() {
  if (!CheatController::IsTester()) return;
  GamePlayController* board = GamePlayController::instance.Get();
  auto* dc = TryInstance<DataController>();
  // Pop takes the newest end of the queue, the same entry the label shows; with nothing to remove,
  // only the label is refreshed.
  if (dc && board && board->ListItemInQueue && !board->ListItemInQueue->empty())
    dc->RemoveItemInQueue(board->ListItemInQueue->back());
  UpdateText();
}

void CheatDataPanelController::OnClickClearBoard() {
  if (!CheatController::IsTester()) return;
  GamePlayController* board = GamePlayController::instance.Get();
  if (!board) return;
  // Each removal takes one item off; stop if one refuses to go.
  for (auto items = board->LiveItems(); !items.empty(); items = board->LiveItems()) {
    // The list is fetched again after each removal, since a removal changes it. With 3 items, a
    // recount of 2 continues and a recount of 3 ends the loop, which would otherwise never finish.
    const size_t before = items.size();
    items.front()->OnRemove();
    if (board->LiveItems().size() >= before) {
      engine::Log::Warning("cheat: an item did not leave the board; clearing stopped");
      break;
    }
  }
}

// Everything is checked before the task list is touched, so an empty id, an id already in the list
// or an unknown item key leaves the list unchanged.
void CheatDataPanelController::OnClickAddTask() {
  if (!CheatController::IsTester()) return;
  auto* dc = TryInstance<DataController>();
  if (!dc) return;
  const std::string id = Trim(FieldText(ifTaskID));
  if (id.empty()) return;
  for (const auto& t : dc->ListGameCurrentTasks)
    if (t && t->TaskID == id) return;
  auto task = std::make_shared<GameTask>();
  task->TaskID = id;
  task->CompleteCondition = CountPieces(FieldText(ifTaskComplete));
  task->Rewards = CountPieces(FieldText(ifTaskRewards));
  // Conditions must name items of the table, while rewards may also be currencies: "Coin,Coin"
  // becomes (Coin, 2) and passes without a table lookup. Empty lists pass too.
  for (const auto& kv : task->CompleteCondition)
    if (!CheatController::IsKnownItem(kv.Key)) return;
  for (const auto& kv : task->Rewards)
    if (!IsCurrency(kv.Key) && !CheatController::IsKnownItem(kv.Key)) return;
  GamePlayController* board = GamePlayController::instance.Get();
  NewTaskUIController* strip = board ? board->NewTaskUIController.Get() : nullptr;
  // This has to come before push_back, because it tests for a list that is still empty. Only a
  // container with exactly one child loses that child.
  if (dc->ListGameCurrentTasks.empty() && strip)
    if (engine::GameObject* box = strip->TaskContainer.Get(); box && box->Children().size() == 1)
      GetWorld().Destroy(box->Children().front().get());
  dc->ListGameCurrentTasks.push_back(task);
  if (strip) strip->UpdateGameTask();
}

void CheatDataPanelController::OnClickSetAndSave() {
  if (!CheatController::IsTester()) return;
  if (!FieldText(ifEXP).empty())
    if (auto* bus = MessageManager::Instance()) bus->SendMessage(Message(PimMessageType::OnGainExp));
  if (auto* dc = TryInstance<DataController>()) dc->SaveData(false);
  OnClickClose();
}

void CheatDataPanelController::OnClickClose() {
  // A second press during the delay must not restart the animation or schedule another destroy.
  if (closing_) return;
  closing_ = true;
  if (auto* anim = gameObject()->GetComponentInChildren<engine::Animator>()) anim->Play("Disappear");
  // The half-second delay keeps the object alive while the closing animation plays.
  GetWorld().Destroy(gameObject(), 0.5);
}
