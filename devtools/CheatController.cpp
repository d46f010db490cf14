/*
 * Adds items to the board and opens the tester panels from the cheat bar's buttons. Each button or
 * panel entry point checks the tester flag again before acting, so having the bar on screen is not
 * enough to use it. The id to add comes from the input field, or from the stored text when there
 * is no field. Start-up and the edit toggle both end by redrawing the edit button from the one
 * edit flag, so the look and the mode agree.
 */
#include "devtools/CheatController.h"

#include "board/GamePlayController.h"
#include "board/IHolder.h"
#include "board/IItem.h"
#include "board/ItemController.h"
#include "board/ItemHolder.h"
#include "devtools/CheatBoardPanelController.h"
#include "devtools/CheatDataPanelController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/TryInstance.h"
#include "services/APIController.h"

bool CheatController::IsTester() {
  auto* api = TryInstance<APIController>();
  return api && api->isTester;
}

bool CheatController::IsCheatActive() {
  // The tester check runs first, so for other players the preference is not even read.
  return IsTester() && engine::Prefs::GetString("IsCheatActive", "false") == "true";
}

bool CheatController::IsKnownItem(const std::string& id) {
  auto* dc = TryInstance<DataController>();
  if (!dc || id.empty() || !dc->GetItemDataBase(id)) {
    engine::Log::Warning("cheat: '" + id + "' is not an item id of the item table");
    return false;
  }
  return true;
}

void CheatController::Awake() {
  Singleton<CheatController>::Awake();
  ShowEditLooks();
}

void CheatController::SetCheatText(const std::string& ID) {
  inputText = ID;
  // The stored copy is set even without a field, and the field is filled without raising its
  // change notification.
  if (auto* f = inputField.Get()) f->SetTextWithoutNotify(ID);
}

std::string CheatController::Text() const {
  // Typing does not update inputText here, so the live field is preferred whenever it exists.
  if (auto* f = inputField.Get()) return f->text();
  return inputText;
}

void CheatController::OnBtnAddClick() {
  if (!IsTester()) return;
  const std::string id = Text();
  if (!IsKnownItem(id)) return;
  GamePlayController* board = GamePlayController::instance.Get();
  if (!board) return;
  IHolder* cell = board->GetRandomEmptyItemHolder();
  if (!cell) return;
  // The start position is the input field's when there is one, otherwise the target cell's own.
  engine::Vec3 from = inputField ? inputField->gameObject()->WorldPosition() : cell->GetPosition();
  board->SpawnItemController(id, cell, from, ITEM_STATUS::NONE);
  board->CheckSubTypeDrop();
  // Messages go out only after the spawn call, so a press that stopped earlier announces nothing.
  if (auto* bus = MessageManager::Instance()) {
    bus->SendMessage(Message::Make(PimMessageType::OnItemSpawned, id, ITEM_STATUS::NONE));
    bus->SendMessage(Message(PimMessageType::OnItemOnBoardChange));
  }
}

void CheatController::ShowEditLooks() {
  if (auto* on = goBtnEditOn.Get()) on->SetActive(IsEdit);
  if (auto* off = goBtnEditOff.Get()) off->SetActive(!IsEdit);
}

void CheatController::OnClickBoardCheat() {
  if (!IsTester()) return;
  IsEdit = !IsEdit;
  ShowEditLooks();
}

namespace {
CheatBoardPanelController* NewCellPanel(engine::World& world, const std::string& address) {
  engine::GameObject* go = world.Instantiate(address);
  // Null covers both a failed instantiation and a template without this controller; callers then
  // skip Init.
  return go ? go->GetComponentInChildren<CheatBoardPanelController>() : nullptr;
}
}  // namespace

void CheatController::OnShowCheatPanel(ItemHolder* holder) {
  if (!IsTester() || !holder) return;
  if (auto* panel = NewCellPanel(GetWorld(), pfCheatBoardPanel)) panel->Init(holder);
}

void CheatController::OnShowCheatPanel(ItemController* item) {
  if (!IsTester() || !item) return;
  if (auto* panel = NewCellPanel(GetWorld(), pfCheatBoardPanel)) panel->Init(item);
}

void CheatController::OnClickCheatData() {
  if (!IsTester()) return;
  GetWorld().Instantiate(pfCheatDataPanel);
}
