/*
 * Shows a queued reward, moves it to the board when tapped, and shows a hand as a hint at low
 * levels. The record stays in gameData's ListItemInQueue until a tap finds an empty cell; then it
 * gets the cell's point, leaves the queue and is spawned, and this widget is destroyed. A
 * coroutine begun in Start drives the hand, and Update hides it early when the scene state says
 * so. The number shown covers only records that belong to the current board.
 */
#include "board/ItemInQueueController.h"

#include <algorithm>

#include "board/BoardLinks.h"
#include "board/GamePlayController.h"
#include "board/GamePlayState.h"
#include "board/ItemVisuals.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/ResourceHelper.h"
#include "services/APIController.h"
#include "shell/DisplayItem.h"

namespace {
GamePlayState* SceneState() {
  if (auto* rh = TryInstance<ResourceHelper>())
    if (GamePlayState* st = rh->GamePlayState.Get()) return st;
  return engine::World::Current().FindObjectOfType<GamePlayState>();
}

int PlayerLevel() {
  auto* dc = TryInstance<DataController>();
  return dc ? dc->Level() : 0;
}

bool BoardHasEmptyCell() {
  GamePlayController* board = GamePlayController::instance.Get();
  return board && board->GetRandomEmptyItemHolder() != nullptr;
}

// Takes its arguments by value because it goes on 0.16 seconds later, when the widget is gone and
// the board may be too.
engine::Routine AfterPlaceOn(engine::Ref<GamePlayController> board, std::string id) {
  co_await engine::WaitForSecondsRealtime(0.16);
  MessageManager::Instance()->SendMessage(Message::Make(PimMessageType::OnItemSpawned, id, ITEM_STATUS::NONE));
  if (board) board->CheckSubTypeDrop();
}
}  // namespace

bool ItemInQueueController::BelongsToBoard(const IngameItemData& rec, int board) {
  auto* dc = TryInstance<DataController>();
  ItemDataBasePtr row = dc ? dc->GetItemDataBase(rec.ID) : nullptr;
  if (!row) return true;
  return row->BoardConfig == -1 || row->BoardConfig == board;
}

void ItemInQueueController::PulseShown() {
  GamePlayController* board = GamePlayController::instance.Get();
  engine::GameObject* shown = board ? board->goInQueue.Get() : nullptr;
  if (auto* w = shown ? shown->GetComponent<ItemInQueueController>() : nullptr) w->PlayAnim();
}

void ItemInQueueController::Start() { StartRoutine(HandLoop()); }

void ItemInQueueController::Update() {
  if (!action || !goHand || !goHand->ActiveSelf()) return;
  if (GamePlayState* st = SceneState(); st && st->ignoreLoopTutorial) goHand->SetActive(false);
}

void ItemInQueueController::SetUpData(IngameItemDataPtr record) {
  iid = std::move(record);
  if (iid)
    if (engine::GameObject* icon = Icon ? Icon.Get() : gameObject()) {
      if (auto* display = icon->GetComponent<DisplayItem>())
        display->SetUpData("icon_" + iid->ID);
      else
        ItemVisuals::SetSprite(icon, "icon_" + iid->ID);
    }
  UpDateNumber();
}

void ItemInQueueController::UpDateNumber() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  int n = 0;
  for (const auto& rec : dc->gameData->ListItemInQueue)
    if (rec && BelongsToBoard(*rec, dc->CurrentBoard)) ++n;
  if (txtNumber) txtNumber->text = std::to_string(n);
  // One queued item shows the number 1 without the marker, which comes on from two.
  if (notification) notification->SetActive(n > 1);
}

void ItemInQueueController::OnClick() {
  auto* dc = TryInstance<DataController>();
  GamePlayController* board = GamePlayController::instance.Get();
  // placing_ stays set once a tap is taken, so a second tap before the object is gone does
  // nothing.
  if (placing_ || !iid || !dc || !dc->gameData || !board) return;
  auto& queue = dc->gameData->ListItemInQueue;
  if (std::find(queue.begin(), queue.end(), iid) == queue.end()) {
    // The shown record left the queue some other way: show the current head instead of
    // placing a record that is no longer queued.
    placing_ = true;
    if (board->goInQueue.Get() == gameObject()) board->goInQueue.Reset();
    GetWorld().Destroy(gameObject());
    board->InitInQueueItem();
    return;
  }
  IHolder* cell = board->GetRandomEmptyItemHolder();
  // A full board leaves the record queued and untouched.
  if (!cell) return;
  placing_ = true;
  IngameItemDataPtr record = iid;
  record->Point = cell->GetPoint();
  // Read while the widget still exists, for the spawn call after Destroy.
  const engine::Vec3 from = gameObject()->WorldPosition();
  if (board->goInQueue.Get() == gameObject()) board->goInQueue.Reset();
  // Out of the queue before it is spawned, so the record is not in both places at once.
  dc->RemoveItemInQueue(record);
  if (dc->Level() == 2 && dc->IsDoneTask("0_2_1") && record->ID == "4_1_1")
    APIController::TrackingFunnel(25, "lv2_itemqueue3");
  GetWorld().Destroy(gameObject());
  board->SpawnItemController(record, cell, from);
  // Runs on the board, since this widget has just been destroyed.
  board->StartRoutine(AfterPlaceOn(engine::Ref<GamePlayController>(board), record->ID));
}

void ItemInQueueController::SetHandTutOff() {
  if (goHand) goHand->SetActive(false);
}

void ItemInQueueController::PlayAnim() {
  engine::GameObject* target = anim ? anim.Get() : gameObject();
  // Ending the old pulse and resetting the scale keeps quick repeats from adding up.
  engine::Tweens::Kill(target);
  target->localScale = engine::Vec3::One();
  engine::Tweens::PunchScale(target, {0.25f, 0.25f, 0}, 0.4f);
}

engine::Routine ItemInQueueController::HandLoop() {
  // Levels up to 5 get the hint, and missing data counts as level 0. With a free cell the hand
  // rests 5 seconds and shows for 2; without one the loop just waits.
  action = PlayerLevel() < 6;
  if (!action) co_return;
  while (true) {
    co_await engine::WaitForSeconds(5);
    if (BoardHasEmptyCell()) {
      GamePlayState* st = SceneState();
      if (goHand && !(st && st->ignoreLoopTutorial)) goHand->SetActive(true);
      co_await engine::WaitForSeconds(2);
      SetHandTutOff();
    }
    if (PlayerLevel() > 5) {
      action = false;
      co_return;
    }
  }
}
