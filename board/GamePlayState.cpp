/*
 * Drives the merge scene around the board: it starts the board build shortly after being enabled,
 * keeps the badge of servable orders up to date and decides which tutorial or hint the player
 * sees. Board messages lead to a recount of the orders, and the end of loading leads to at most
 * one entry tutorial or event introduction. Pointing hands run as routines that share the hand
 * object and the flags ignoreLoopTutorial and isFocusItem. Done marks and event flags are kept in
 * the save data, so an introduction is not repeated on the next visit.
 */
#include "board/GamePlayState.h"

#include <utility>

#include "board/BoardLinks.h"
#include "board/GamePlayController.h"
#include "board/ItemVisuals.h"
#include "ads/AdsController.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/ToolHelper.h"
#include "liveops/EventTaskButtons.h"
#include "liveops/LiveopsController.h"
#include "progression/DailyMissionsController.h"
#include "progression/DailytaskUIController.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/SceneController.h"

using engine::GameObject;

namespace {
// Board changes too: a serve takes items away, and the badge must not count it any more.
constexpr PimMessageType kListened[] = {PimMessageType::OnLoadingCompleted, PimMessageType::OnItemSpawned,
                                        PimMessageType::OnItemMerged, PimMessageType::OnItemOnBoardChange};
// A live item fewer than the 63 cells: the event introductions' queue record has room.
constexpr int kMaxItemsForIntroRecord = 62;

// Without an open board the count is 0, which passes the room test in EventIntroduction.
int LiveItemCount() {
  GamePlayController* board = GamePlayController::instance.Get();
  return board ? static_cast<int>(board->LiveItems().size()) : 0;
}

// Moves the order strip's event button of type T to child position 2.
template <class T>
void MoveEventButton() {
  if (T* btn = engine::World::Current().FindObjectOfType<T>(true)) btn->gameObject()->SetSiblingIndex(2);
}
}  // namespace

// ---------------------------------------------------------------- enable and disable

void GamePlayState::OnEnable() {
  auto* dc = TryInstance<DataController>();
  // Without a data owner, background 0 is shown.
  const int current = dc ? dc->CurrentBoard : 0;
  for (size_t i = 0; i < Background.size(); ++i)
    if (GameObject* bg = Background[i].Get()) bg->SetActive(static_cast<int>(i) == current);
  StartRoutine(DelayedStart());
}

void GamePlayState::OnDisable() {
  Subscribe(false);
  inventoryHint_ = 0;
}

void GamePlayState::Subscribe(bool on) {
  auto* bus = MessageManager::Instance();
  // Repeated calls change nothing, so a disable that comes before DelayedStart has subscribed is
  // harmless. If the bus is missing the flag stays as it was, and a later call can still
  // subscribe.
  if (!bus || on == subscribed_) return;
  for (PimMessageType t : kListened) {
    if (on)
      bus->AddSubcriber(t, this);
    else
      bus->RemoveSubcriber(t, this);
  }
  subscribed_ = on;
}

engine::Routine GamePlayState::DelayedStart() {
  // Real time, so the wait also ends while game time stands still. The board sets its static
  // reference in Start, and the pause gives that a chance to run first.
  co_await engine::WaitForSecondsRealtime(0.1);
  // Subscribed before the build starts, so that messages sent during it are heard.
  Subscribe(true);
  if (GamePlayController* board = GamePlayController::instance.Get()) {
    // The build runs as a routine of its own and is not awaited. What follows must not rely on the
    // items being on their cells yet.
    StartRoutine(board->InitGameBoard());
    board->ResetPassiveTutorial();
  }
  CheckTaskNotification();
  auto* dc = TryInstance<DataController>();
  if (dc && dc->gameData && dc->IsDoneTask("0_1_1") && dc->Level() <= 3) StartRoutine(HintLoop());
  auto* api = TryInstance<APIController>();
  if (GameObject* c = cheat.Get()) c->SetActive(api && api->isTester);
}

// ---------------------------------------------------------------- order badge

void GamePlayState::CheckTaskNotification() {
  // Recounts from zero each time, so the badge can fall as well as rise, and it is hidden at 0.
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  int count = 0;
  for (const auto& task : dc->ListGameCurrentTasks) {
    if (!task || !dc->IsCompleteTask(task->TaskID)) continue;
    ++count;
    const std::string key = task->TaskID + "CheckTask";
    // Only the presence of the key matters. Task 0_1_1 gets the key 0_1_1CheckTask when it first
    // becomes servable and is reported then. If it loses an item and becomes servable again, no
    // second report is sent.
    if (!engine::Prefs::HasKey(key)) {
      engine::Prefs::SetString(key, "");
      APIController::TrackTask(task->TaskID, TaskQuestStatus::candone);
    }
  }
  servable_ = count;
  if (GameObject* badge = taskNotification.Get()) badge->SetActive(count > 0);
  if (engine::Text* t = totalTask.Get()) t->text = std::to_string(count);
}

// ---------------------------------------------------------------- messages

void GamePlayState::Handle(const Message& message) {
  switch (message.type) {
    case PimMessageType::OnItemMerged:
    case PimMessageType::OnItemOnBoardChange:
      CheckTaskNotification();
      break;
    case PimMessageType::OnItemSpawned: {
      CheckTaskNotification();
      auto* dc = TryInstance<DataController>();
      if (!dc || !dc->gameData) break;
      // A message without a string argument gives an empty ID, which matches neither tutorial.
      const std::string id = message.TryGet<std::string>(0).value_or("");
      if (id == "23_6_1" && !dc->IsDoneTutorial("23_6_1")) StartTutorial("23_6_1", tutorial23_6_1Template);
      if (id == "27_4_1" && !dc->IsDoneTutorial("27_4_1")) StartTutorial("27_4_1", tutorial27_4_1Template);
      break;
    }
    case PimMessageType::OnLoadingCompleted:
      OnLoadingCompleted();
      break;
    default:
      break;
  }
}

void GamePlayState::StartTutorial(const std::string& id, const std::string& templateAddress) {
  // Marking comes before the template lookup, so a missing template is not tried again on the next
  // message. The event introductions pass an empty id because they keep their own flags in
  // LiveopsData.
  if (!id.empty())
    if (auto* dc = TryInstance<DataController>()) dc->AddDoneTutorial(id);
  if (GetWorld().GetCatalogue().HasTemplate(templateAddress))
    GetWorld().Instantiate(templateAddress, nullptr);
  else
    engine::Log::Info("tutorial template not in the catalogue: " + templateAddress);
}

void GamePlayState::OnLoadingCompleted() {
  if (GamePlayController* board = GamePlayController::instance.Get()) board->ResetPassiveTutorial();
  if (auto* ads = TryInstance<AdsController>()) {
    ads->activeBanner = false;
    ads->HideBannerAds();
  }
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  // Takes the request and empties the field in one step, so a later load does not point at the
  // same item again. It comes after the data check: without game data the request stays pending.
  const std::string go = std::exchange(pendingGoItem, std::string());
  if (!EntryTutorial()) EventIntroduction();
  // The task list's Go from the hub: the hand points once the board is up.
  if (GamePlayController* board = GamePlayController::instance.Get(); board && !go.empty())
    board->PointAtItemOrSource(go);
  DailyMissionsController::CheckNotification();
  FunnelSteps();
}

// The first entry tutorial that applies; true when the event introductions are skipped.
bool GamePlayState::EntryTutorial() {
  // Relies on the caller having checked the data owner and game data. The order of the tests is
  // the priority, and a tutorial that cannot start yet stays unmarked for a later load.
  auto* dc = TryInstance<DataController>();
  const int level = dc->Level();
  if (!dc->IsDoneTutorial("3_1_3")) {
    StartTutorial("3_1_3", tutorial3_1_3Template);
    return true;
  }
  GamePlayController* board = GamePlayController::instance.Get();
  // Needs the queue widget on the board, so with an empty reward queue this tutorial waits for
  // another visit.
  if (!dc->IsDoneTutorial("11100000") && board && board->goInQueue) {
    StartTutorial("11100000", tutorial11100000Template);
    return true;
  }
  if (level == 3 && !dc->IsDoneTutorial("GetItemFromInventoryTutorial")) {
    if (dc->gameData->IIDInInventory.empty())
      dc->AddDoneTutorial("GetItemFromInventoryTutorial");
    else
      StartTutorial("GetItemFromInventoryTutorial", GetItemFromInventoryTutorialTemplate);
    // An empty inventory only marks it: the introductions still run.
    return !dc->gameData->IIDInInventory.empty();
  }
  if (!dc->IsDoneTutorial("ShopTutorial") && level == 5 &&
      ToolHelper::IsDateNumberPassed(engine::Prefs::GetInt("Ad_EnergyChest", -1))) {
    StartTutorial("ShopTutorial", ShopTutorialTemplate);
    return true;
  }
  // If the scene has no daily task controller, nothing is marked and the event introductions get
  // their turn.
  if (!dc->IsDoneTutorial("DailyTutorial") && level > 6)
    if (auto* daily = GetWorld().FindObjectOfType<DailytaskUIController>()) {
      daily->OnBtnInfoClick();
      dc->AddDoneTutorial("DailyTutorial");
      dc->SaveData(false);
      return true;
    }
  return false;
}

// Shows at most one introduction per load, since each branch returns. At level 92 on board 1, the
// first load shows 901_10_1_2 and the next one 901_10_1_3. The caller must have checked the game
// data.
void GamePlayState::EventIntroduction() {
  auto* dc = TryInstance<DataController>();
  GameData& gd = *dc->gameData;
  const int level = dc->Level();
  if (!dc->IsDoneTutorial("901_10_1_2") && level == 92) {
    StartTutorial("901_10_1_2", tutorial901_10_1);
    return;
  }
  if (!dc->IsDoneTutorial("901_10_1_3") && level == 92 && dc->CurrentBoard == 1) {
    StartTutorial("901_10_1_3", tutorial_board2);
    return;
  }
  auto* lo = TryInstance<LiveopsController>();
  auto* api = TryInstance<APIController>();
  // With 62 live items one of the 63 cells is free and the introduction may run. With 63 its flag
  // stays unset, so it is put off to a later load and not lost.
  const bool room = LiveItemCount() <= kMaxItemsForIntroRecord;
  if (lo && lo->IsInCollectEvent && !gd.LiveopsData.IsShowCollectTut && room && !lo->CollectItem.empty()) {
    dc->AddItemInQueue(std::make_shared<IngameItemData>(lo->CollectItem, ::Point(999, 999)), true);
    gd.LiveopsData.IsShowCollectTut = true;
    MoveEventButton<EventCollectTaskController>();
    StartTutorial("", tutEventCollect);
    return;
  }
  const bool lbLoaded = api && api->IsLoadedLBData;
  if (lo && lo->IsInLBEvent && lbLoaded && !gd.LiveopsData.IsShowLBTut && room) {
    dc->AddItemInQueue(std::make_shared<IngameItemData>("5001_4_1", ::Point(999, 999)), true);
    gd.LiveopsData.IsShowLBTut = true;
    MoveEventButton<EventLeaderboardTaskController>();
    StartTutorial("", tutEventLeaderboard);
    FirebaseServiceController::TrackingEventRanking("start");
    return;
  }
  // No room test here: this introduction puts no record in the queue.
  if (lo && lo->IsInRushEvent && lbLoaded && !gd.LiveopsData.IsShowRushTut) {
    gd.LiveopsData.IsShowRushTut = true;
    MoveEventButton<EventRushTaskController>();
    StartTutorial("", tutEventRush);
    return;
  }
  // Reached only when no introduction was started, so the end popups do not cover one.
  if (lo) lo->ShowEventEndPopups();
}

void GamePlayState::FunnelSteps() {
  auto* dc = TryInstance<DataController>();
  struct Step {
    int level, step;
    const char* key;
  };
  static const Step kSteps[] = {
      {2, 20, "lv2_tomerge"}, {3, 29, "lv3_tomerge"}, {4, 38, "lv4_tomerge"}, {5, 43, "lv5_tomerge"}};
  // A step is sent once, and only while the player is at exactly its level. Level 3 sends step 29,
  // while a player who goes from level 2 to 4 between two loads never sends it.
  for (const Step& s : kSteps) {
    if (dc->Level() != s.level || dc->IsDoneTracking(s.key)) continue;
    dc->AddDoneTracking(s.key);
    APIController::TrackingFunnel(s.step, s.key);
  }
}

// ---------------------------------------------------------------- buttons

void GamePlayState::OnClickMenuBtn() {
  if (auto* api = TryInstance<APIController>()) api->GetListEventRanking(false);
  if (auto* lo = TryInstance<LiveopsController>()) lo->CheckEvent();
  auto* ads = TryInstance<AdsController>();
  if (ads) ads->currentToMapCount += 1;
  if (ads && ads->IsInterstitialReady()) {
    // The scene change waits for the ad's callback. The Ref is tested there because this object
    // may be gone by then.
    engine::Ref<GamePlayState> self(this);
    ads->ShowInterstitial([self] {
      if (self) self->GoToRestaurant();
    });
    return;
  }
  GoToRestaurant();
}

void GamePlayState::GoToRestaurant() {
  SendBoardMessage(PimMessageType::OnBackToMergeScene);
  if (auto* sc = TryInstance<SceneController>()) sc->LoadScene("Decoration", true, true);
  if (auto* ads = TryInstance<AdsController>()) ads->ShowStarter = true;
}

void GamePlayState::OnClickTaskBtn() {
  if (GetWorld().GetCatalogue().HasTemplate(taskPanelTemplate))
    GetWorld().Instantiate(taskPanelTemplate, nullptr);
  else
    engine::Log::Info("task panel template not in the catalogue: " + taskPanelTemplate);
}

void GamePlayState::MoveToBoard(int boardIndex) {
  // Must be set before the scene loads: OnEnable picks the background by it, and InitGameBoard
  // picks the saved list to build from.
  if (auto* dc = TryInstance<DataController>()) dc->CurrentBoard = boardIndex;
  if (auto* sc = TryInstance<SceneController>()) sc->LoadScene("Merge", true, true);
}

// ---------------------------------------------------------------- hands

void GamePlayState::ShowHandTutorial(engine::Vec3 pos) {
  if (ignoreLoopTutorial) return;
  if (GameObject* hand = handTutorial.Get()) {
    hand->SetActive(true);
    hand->SetWorldPosition(pos);
  }
  // Set even without a hand object. HintLoop stays idle while it is true, until HideHandTutorial
  // clears it.
  isFocusItem = true;
}

void GamePlayState::HideHandTutorial() {
  if (GameObject* hand = handTutorial.Get())
    if (hand->ActiveSelf()) {
      // The move tween is stopped before hiding, or it would go on shifting the hidden hand.
      engine::Tweens::Kill(hand);
      hand->SetActive(false);
    }
  HideHandInventory();
  isFocusItem = false;
}

void GamePlayState::HideHandInventory() {
  // With no item set there is no inventory hint to end. Otherwise the routine is stopped first and
  // the item cleared after it, which is also the condition that InventoryHint loops on.
  if (!itemInventory) return;
  if (inventoryHint_) StopRoutine(inventoryHint_);
  inventoryHint_ = 0;
  itemInventory.Reset();
}

void GamePlayState::PassiveDropInventory() {
  // Stops a running hint first, or two loops would pull the same hand about. The item has to be
  // set before the call, since the routine ends at once without it.
  if (inventoryHint_) StopRoutine(inventoryHint_);
  inventoryHint_ = StartRoutine(InventoryHint());
}

void GamePlayState::IgnoreLoopTutorial(bool Ignore) {
  ignoreLoopTutorial = Ignore;
  // Switching it on also removes a hand already on screen. Switching it off shows nothing by
  // itself and lets the next hint through.
  if (Ignore) HideHandTutorial();
}

void GamePlayState::OnPointer() {
  if (GamePlayController* board = GamePlayController::instance.Get()) board->ResetPassiveTutorial();
  HideHandTutorial();
}

engine::Routine GamePlayState::HintLoop() {
  // The first look comes 7 + 1.7 = 8.7 seconds after the start. While a producer is ready, the
  // hand is then shown for 1.7 seconds and hidden for 1.7. The loop ends for good once the level
  // passes 3.
  co_await engine::WaitForSeconds(7);
  auto* dc = TryInstance<DataController>();
  while (dc && dc->gameData && dc->Level() <= 3) {
    co_await engine::WaitForSeconds(1.7);
    if (ignoreLoopTutorial || isFocusItem) continue;
    GamePlayController* board = GamePlayController::instance.Get();
    if (!board) continue;
    for (IHolder* cell : board->GetItemHoldersContainItem("1_2_4")) {
      IItem* item = cell->GetIItem();
      auto rec = item ? item->GetIngameItemData() : nullptr;
      // Only a cell whose item still has drops left gets the hand. The break after the wait
      // matters too: the cell list was taken before it, and the board may have changed since.
      if (rec && rec->CurrentItemCandrop > 0) {
        ShowHandTutorial(cell->GetPosition());
        co_await engine::WaitForSeconds(1.7);
        HideHandTutorial();
        break;
      }
      HideHandTutorial();
    }
  }
}

engine::Routine GamePlayState::InventoryHint() {
  GameObject* hand = handTutorial.Get();
  if (hand) hand->SetActive(true);
  while (!ignoreLoopTutorial && itemInventory) {
    // Hand, board and button are fetched again in every round, because any of them may have gone
    // during the wait.
    hand = handTutorial.Get();
    GamePlayController* board = GamePlayController::instance.Get();
    GameObject* button = board ? board->BtnInventory.Get() : nullptr;
    if (!hand || !button) co_return;
    hand->SetWorldPosition(itemInventory->GetTransform()->WorldPosition());
    ItemVisuals::PlayLoop(hand, "idle");
    engine::Vec3 to = button->WorldPosition();
    to.x += 0.8f;
    to.y += 0.8f;
    engine::Tweens::Kill(hand);
    // A delay of 0.5 and a move of 1.25 make 1.75 seconds, so the wait of 1.9 leaves the hand at
    // the button for about 0.15 before it jumps back. Tween and wait both ignore the game's time
    // scale and stay in step during a pause.
    engine::Tweens::Move(hand, to, 1.25f).SetDelay(0.5f).SetEase(engine::Ease::InQuad).SetUnscaled();
    co_await engine::WaitForSecondsRealtime(1.9);
  }
}
