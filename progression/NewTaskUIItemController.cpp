/*
 * Runs one order card from filling to serving. Filling shows the wanted items, rewards, token and
 * dice amounts and notes whether the order is ready at once; later checks recompute readiness from
 * the player's data and switch the serve button, the ticks and the customer's animation. A tap on
 * the serve button raises serving_, may show an interstitial, and then a short routine takes the
 * items before anything is counted, paid or saved. The tester's button goes straight to the paying
 * step. PreCheckFinish holds the last announced readiness, so repeated checks tell the board about
 * changes and not about every pass.
 */
#include "progression/NewTaskUIItemController.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "ads/AdsController.h"
#include "board/GamePlayController.h"
#include "devtools/CheatController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/anim/Skeleton.h"
#include "engine/ui/Button.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/ResourceHelper.h"
#include "foundation/TryInstance.h"
#include "liveops/EventTaskButtons.h"
#include "liveops/LiveopsController.h"
#include "progression/DailyMissionsController.h"
#include "progression/NewTaskUIController.h"
#include "services/APIController.h"
#include "services/FirebaseServiceController.h"
#include "shell/DisplayItem.h"
#include "shell/UIController.h"

namespace {

// A value whose conversion throws counts as 0: the entry adds nothing to the need in ComputeReady,
// and TakeItems takes no piece for it.
int CountOf(const KeyValue& kv) {
  try {
    return kv.GetValueToInt();
  } catch (...) {
    return 0;
  }
}

// The third number of a task id ("0_2_1" -> 1); 0 when there is none.
int ThirdNumber(const std::string& id) {
  size_t a = id.find('_');
  size_t b = a == std::string::npos ? a : id.find('_', a + 1);
  if (b == std::string::npos) return 0;
  try {
    return std::stoi(id.substr(b + 1));
  } catch (...) {
    return 0;
  }
}

// Table values can sit anywhere in the int range: sums are taken wide and held to int.
int Saturate(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX)); }
// A reward amount: 0 for anything not above 0 (NaN included), at most the int maximum.
int RewardAmount(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, INT_MAX)); }
// The negated test also catches NaN, for which every comparison is false. The limit is 2^31, which
// a float holds exactly while INT_MAX it does not; from there up the cast to int would be
// undefined. 7.9 gives 7.
int RewardAmount(float v) {
  if (!(v > 0)) return 0;
  return v >= 2147483648.0f ? INT_MAX : static_cast<int>(v);
}

void Show(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
// Reward and token cells sit in a holder object, and it is the holder that is shown or hidden, so
// callers go through the parent.
engine::GameObject* ParentOf(DisplayItem* d) { return d && d->gameObject() ? d->gameObject()->Parent() : nullptr; }

// Gives null until the data controller has its gameData, so one null test in a caller covers both
// cases.
DataController* Owner() {
  auto* dc = TryInstance<DataController>();
  return dc && dc->gameData ? dc : nullptr;
}

GamePlayController* OpenBoard() { return GamePlayController::instance.Get(); }

}  // namespace

// Returns a reference, so the empty id for a card without an order has to be a static that
// outlives the call.
const std::string& NewTaskUIItemController::TaskID() const {
  static const std::string none;
  return gameTask ? gameTask->TaskID : none;
}

void NewTaskUIItemController::Start() {
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnItemInShopChange, this);
  subscribedShop_ = true;
}

// The flag is set in Start, so a card destroyed before Start ran removes no subscription it never
// made.
void NewTaskUIItemController::OnDestroy() {
  if (subscribedShop_) MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnItemInShopChange, this);
  subscribedShop_ = false;
}

void NewTaskUIItemController::Handle(const Message& message) {
  if (message.type != PimMessageType::OnItemInShopChange) return;
  for (auto& cell : TaskRequireItems)
    if (auto* c = cell.Get()) c->CheckCanBuyInShop();
}

// A null order leaves the card as it was. gameTask has to be set before FillCard, because
// ComputeReady reads the member and not the parameter.
void NewTaskUIItemController::SetUpData(std::shared_ptr<const GameTask> task) {
  if (!task) return;
  Show(BtnFastFinish.Get(), CheatController::IsCheatActive());
  gameTask = std::move(task);
  FillCard(*gameTask);
}

void NewTaskUIItemController::FillCard(const GameTask& task) {
  // Everything is hidden first: a card filled again with a shorter order would otherwise keep
  // cells of the previous one.
  for (auto& cell : TaskRequireItems) Show(cell.Get() ? cell->gameObject() : nullptr, false);
  for (auto& cell : TaskRewardItems) Show(ParentOf(cell.Get()), false);
  Show(ParentOf(EventToken.Get()), false);
  auto* dc = Owner();

  // Each entry adds its item's level once, whatever amount it asks for. Two entries of levels 9
  // and 5 give 14, the base for both tokens and dice below.
  int64_t levelSum = 0;
  for (size_t i = 0; i < task.CompleteCondition.size(); ++i) {
    const std::string& id = task.CompleteCondition[i].Key;
    if (dc)
      if (auto row = dc->GetItemDataBase(id)) levelSum += row->ItemLevel;
    // An entry past the last cell is not drawn, but its level is already summed and ComputeReady
    // still demands it.
    if (i >= TaskRequireItems.size()) {
      engine::Log::Warning("order " + task.TaskID + " wants more items than its card shows");
      continue;
    }
    DisplayItem* cell = TaskRequireItems[i].Get();
    if (!cell) continue;
    cell->gameObject()->SetActive(true);
    cell->SetUpDataTask("icon_" + id, "", false, true, id, false);
    if (auto* button = cell->gameObject()->GetComponent<engine::Button>()) {
      // Without this a refilled card would keep the old listeners and one tap would also open the
      // previous order's item. The id is captured by value because the listener outlives this
      // call.
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener([id] {
        if (auto* ui = TryInstance<UIController>()) ui->ShowLisItemByItemTypeID(id);
      });
    }
  }
  levelSum_ = Saturate(levelSum);
  // Run after the cells have been set up, as it also sets each cell's tick.
  const bool ready = ComputeReady(true);

  size_t shown = 0;
  // shown advances with i even past a null cell, so it ends as the index of the first cell after
  // the rewards.
  for (size_t i = 0; i < task.Rewards.size() && i < TaskRewardItems.size(); ++i, ++shown) {
    DisplayItem* cell = TaskRewardItems[i].Get();
    if (!cell) continue;
    Show(ParentOf(cell), true);
    cell->SetUpData("icon_" + task.Rewards[i].Key, "", false);
  }
  // A main order also shows experience in the next free cell: two rewards put it in cell 2. With
  // four rewards on four cells there is no room and the icon is left out.
  if (!IsDailyTask && shown < TaskRewardItems.size())
    if (DisplayItem* cell = TaskRewardItems[shown].Get()) {
      Show(ParentOf(cell), true);
      cell->SetUpData("icon_Exp", "", false);
    }

  // Reset on each fill, so an order filled outside an event pays no tokens. tokenID may keep an
  // old value then, which is why its users test TokenAmount first.
  TokenAmount = 0;
  auto* api = TryInstance<APIController>();
  auto* live = TryInstance<LiveopsController>();
  if (api && live && api->IsLoadedLBData && (live->IsInLBEvent || live->IsInRushEvent)) {
    const std::string& type = api->ScoreType;
    if (type == "TR01") {
      tokenID = "5001_4_1";
      // Integer division drops the rest: a level sum of 14 gives 4 tokens on a main order and 3 on
      // a daily one.
      TokenAmount = RewardAmount(int64_t{levelSum_} / (IsDailyTask ? 4 : 3));
    } else if ((type == "RU01" || type == "RU02" || type == "RU03" || type == "RU04") && !live->IsEndRush()) {
      // The fourth character of the type picks the token: "RU02" gives "3002_4_1". A level sum of
      // 14 pays 42 on a main order and 28 on a daily one.
      tokenID = "300" + type.substr(3, 1) + "_4_1";
      TokenAmount = RewardAmount(int64_t{levelSum_} * (IsDailyTask ? 2 : 3));
    }
  }
  if (TokenAmount > 0)
    if (DisplayItem* token = EventToken.Get()) {
      Show(ParentOf(token), true);
      token->SetUpData("icon_" + tokenID, "x" + std::to_string(TokenAmount), false);
    }

  Show(BtnFinish.Get(), ready);
  if (ready) gameObject()->SetSiblingIndex(3);

  // Depends on the player's level as well as the order: "0_2_1" at level 12 gives 13. The sum is
  // taken in 64 bits so that a huge id number cannot overflow it.
  const int index = Saturate(int64_t{ThirdNumber(task.TaskID)} + (dc ? dc->Level() : 0));
  if (auto* figure = customer.Get()) {
    figure->ClearTracks();
    figure->skeletonName = GetCustomerAnimationData(index);
    // Set directly and not through PlayCustomer, which would skip the call if the track already
    // played "idle", although the skeleton has just been changed.
    figure->SetAnimation(0, "idle", true);
  }
  ResetPositionCustomerFigure();

  // Records the starting state, so the next check does not take an order that was ready from the
  // beginning for a change and play the sound.
  PreCheckFinish = ready;
  if (ready)
    if (auto* board = OpenBoard()) board->CheckItemOnBoardCanDone();

  DiceAmount = 0;
  if (live && live->IsInEvent1001 && dc) {
    if (IsDailyTask)
      DiceAmount = RewardAmount(dc->MultiplierConfig.Event_1001_DailyTask_Reward * std::max(1, levelSum_ / 5));
    else
      DiceAmount = RewardAmount(dc->MultiplierConfig.Event_1001_Task_Reward * levelSum_ * 2);
  }
  if (auto* badge = tagDice.Get()) {
    // During the event the badge is shown even when the amount comes out as 0.
    badge->gameObject()->SetActive(DiceAmount > 0 || (live && live->IsInEvent1001));
    if (live && live->IsInEvent1001) badge->Init(DiceAmount);
    PlaceDiceBadge(ready);
  }
}

std::string NewTaskUIItemController::GetCustomerAnimationData(int CustomerIndex) {
  auto* res = TryInstance<ResourceHelper>();
  // With no customer list loaded the plain "customer" skeleton name is used, so the figure still
  // has a name to show.
  if (res && !res->SDACustomer.empty()) return res->GetCustomerAnimationData(CustomerIndex);
  return "customer";
}

void NewTaskUIItemController::ResetPositionCustomerFigure() {
  // The same offset the card template gives the figure, in the units of its scaled-down stage; the
  // two must be changed together.
  if (auto* figure = customer.Get()) figure->gameObject()->localPosition = {0, -320, 0};
}

void NewTaskUIItemController::PlaceDiceBadge(bool ready) {
  // 58 is the badge's place in the card template; a ready card lifts it by 42.
  if (auto* badge = tagDice.Get()) badge->gameObject()->localPosition = {-74, ready ? 100.0f : 58.0f, 0};
}

void NewTaskUIItemController::PlayCustomer(const std::string& animation) {
  auto* figure = customer.Get();
  if (!figure) return;
  auto current = figure->GetCurrent(0);
  // Checks come often, and setting the same animation again would restart its loop each time.
  if (current && current->animation == animation) return;
  figure->SetAnimation(0, animation, true);
}

std::string NewTaskUIItemController::CustomerAnimation() const {
  auto* figure = customer.Get();
  auto current = figure ? figure->GetCurrent(0) : nullptr;
  return current ? current->animation : "";
}

// Counts the met entries in Score and, if asked, updates the ticks. Without an order or data it
// returns false and leaves Score and ticks untouched. An order with no entries passes the item
// test.
bool NewTaskUIItemController::ComputeReady(bool updateCells) {
  auto* dc = Owner();
  if (!gameTask || !dc) return false;
  const auto& entries = gameTask->CompleteCondition;
  bool ready = true;
  Score = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    // The need runs on over entries of the same item. If an order lists one item with 2 and again
    // with 1, the first entry needs 2 and the second 3; with 2 in hand the first is ticked, the
    // second is not, and the order is not ready.
    int64_t need = 0;
    for (size_t j = 0; j <= i; ++j)
      if (entries[j].Key == entries[i].Key) need += CountOf(entries[j]);
    const bool met = dc->CountItem(entries[i].Key) >= need;
    if (met) ++Score;
    ready = ready && met;
    if (updateCells && i < TaskRequireItems.size())
      if (auto* cell = TaskRequireItems[i].Get()) cell->SetActiveSub(met);
  }
  // A level-condition task also needs its unlock requirements.
  if (ready && !IsDailyTask && IsLevelConditionTask(*gameTask)) ready = dc->IsCompleteTask(gameTask->TaskID);
  return ready;
}

void NewTaskUIItemController::CheckCanCompleteTask() {
  if (!gameTask) return;
  isFinish = ComputeReady(true);
  // A check can run while a serve is waiting for the ad or the routine; the button must not come
  // back then.
  Show(BtnFinish.Get(), isFinish && !serving_);
  PlaceDiceBadge(isFinish);
  if (isFinish) {
    gameObject()->SetSiblingIndex(3);
    // ComputeReady has just restarted Score, so the bonus does not pile up: a ready order of three
    // entries scores 103, an unfinished one with two met scores 2.
    Score += 100;
    PlayCustomer("happy");
    const std::string key = gameTask->TaskID + "CheckTask";
    // The stored key marks the event as sent, so "candone" is tracked once per task id, even if
    // the order loses and regains its items.
    if (!engine::Prefs::HasKey(key)) {
      engine::Prefs::SetString(key, "");
      APIController::TrackTask(gameTask->TaskID, TaskQuestStatus::candone);
      engine::Prefs::SaveSoon();
    }
  } else {
    PlayCustomer("idle");
  }
  // Only a change of readiness gets here. Both directions ask the board to look again, but the
  // sound and the strip's focus belong to becoming ready.
  if (!PreCheckFinish && isFinish) {
    if (auto* board = OpenBoard()) board->CheckItemOnBoardCanDone();
    PreCheckFinish = true;
    if (sfx_task_can_done)
      if (auto* audio = AudioController::Instance()) audio->PlaySfx(sfx_task_can_done);
    if (auto* s = strip.Get()) s->IsFocusTask = true;
  } else if (PreCheckFinish && !isFinish) {
    if (auto* board = OpenBoard()) board->CheckItemOnBoardCanDone();
    PreCheckFinish = false;
  }
}

bool NewTaskUIItemController::IsCompleteTask() {
  auto* dc = Owner();
  return dc && gameTask && dc->IsCompleteTask(gameTask->TaskID);
}

void NewTaskUIItemController::OnEndEventRush() {
  // The amount is cleared along with the icon, because a later serve pays by TokenAmount and not
  // by what the card shows.
  TokenAmount = 0;
  Show(ParentOf(EventToken.Get()), false);
}

void NewTaskUIItemController::OnBtnFinishClick() {
  if (serving_ || !gameTask) return;
  // The button shows only while ready; a stale tap on a card that is no longer ready serves nothing.
  if (!ComputeReady(false)) {
    CheckCanCompleteTask();
    return;
  }
  // Raised before the ad or the routine starts, so a second tap in the meantime returns at the
  // top. It falls again only if FinishMain finds the order no longer ready.
  serving_ = true;
  Show(BtnFinish.Get(), false);
  auto* ads = TryInstance<AdsController>();
  if (ads) ads->currentToMapCount += 1;
  if (ads && ads->IsInterstitialReady()) {
    // The ad may close after the card has been destroyed, so the callback holds a Ref and tests it
    // instead of capturing this.
    engine::Ref<NewTaskUIItemController> self(this);
    ads->ShowInterstitial([self] {
      if (auto* card = self.Get()) card->DoFinish();
    });
  } else {
    DoFinish();
  }
  // These steps are logged at the accepted tap, before the routine has taken the items. Other task
  // ids match no row and log nothing.
  static const std::pair<const char*, const char*> kGuide[] = {
      {"0_1_1", "5_order_level1"},     {"0_2_1", "9_1storder_level2"},  {"0_2_2", "10_2ndorder_level2"},
      {"0_3_2", "14_1storder_level3"}, {"0_3_1", "15_2ndorder_level3"}, {"0_3_3", "16_3rdorder_level3"},
      {"0_3_4", "17_4thorder_level3"}};
  for (const auto& [id, step] : kGuide)
    if (TaskID() == id) FirebaseServiceController::LogUserGuideByStep(step);
}

void NewTaskUIItemController::DoFinish() { StartRoutine(FinishMain()); }

bool NewTaskUIItemController::TakeItems() {
  auto* dc = Owner();
  if (!dc || !gameTask) return false;
  // Every wanted instance must still be there; otherwise nothing is taken.
  if (!ComputeReady(false)) return false;
  GamePlayController* board = OpenBoard();
  for (const auto& entry : gameTask->CompleteCondition) {
    // Works one record at a time: an amount of 3 means three lookups, each after the previous
    // record has been removed.
    for (int n = CountOf(entry); n > 0; --n) {
      IngameItemDataPtr rec = dc->GetRandomIngameItemData(entry.Key);
      if (!rec) {
        engine::Log::Error("order " + gameTask->TaskID + ": no " + entry.Key + " left to take");
        break;
      }
      if (board && board->IIDOnBoard &&
          std::find(board->IIDOnBoard->begin(), board->IIDOnBoard->end(), rec) != board->IIDOnBoard->end()) {
        // If the piece about to go is the selected one, the info display is cleared first, so that
        // it does not go on describing a destroyed piece.
        if (IItem* selected = board->CurrentSelectedItem.Get())
          if (selected->GetIngameItemData() == rec) board->OnShowInfo(nullptr);
        board->DestroyItem(rec);
      }
      // The other board's saved list, or a record the board had no piece for.
      dc->RemoveIngameItemData(rec);
    }
  }
  return true;
}

void NewTaskUIItemController::PayEventRewards() {
  auto* ui = TryInstance<UIController>();
  auto* dc = Owner();
  if (TokenAmount > 0) {
    if (tokenID == "5001_4_1") {
      // These tokens are spawned one by one, so an amount of 4 makes four calls. The other kinds
      // post the score as one sum and spawn a single reward that carries the amount.
      for (int i = 0; i < TokenAmount; ++i)
        if (ui) ui->SpawnEventToken(tokenID, gameObject());
    } else {
      if (auto* api = TryInstance<APIController>()) api->PostScore(TokenAmount);
      EventRushTaskController* rush = strip ? strip->EventRushTask.Get() : nullptr;
      // The callback runs later, when the strip's button may be gone, hence the Ref.
      engine::Ref<EventRushTaskController> rushRef(rush);
      if (ui)
        ui->SpawnEventItemReward(tokenID, TokenAmount, gameObject(), rush ? rush->gameObject() : nullptr, [rushRef] {
          if (auto* b = rushRef.Get()) b->UpdateData();
        });
    }
  }
  if (DiceAmount > 0 && dc) {
    // The dice are credited here and not when the animation arrives, so they count even without a
    // UI controller.
    dc->LiveopsData().Event1001.AddDice(EEvent1001Dice::White, DiceAmount);
    Event1001TaskController* button = strip ? strip->Event1001Task.Get() : nullptr;
    engine::Ref<Event1001TaskController> buttonRef(button);
    if (ui)
      ui->SpawnEventItemReward("1001_1_1", DiceAmount, gameObject(), button ? button->gameObject() : nullptr,
                               [buttonRef] {
                                 if (auto* b = buttonRef.Get()) b->UpdateData();
                               });
  }
}

engine::Routine NewTaskUIItemController::FinishMain() {
  co_await engine::WaitForSecondsRealtime(0.1);
  auto* dc = Owner();
  if (!dc || !gameTask || !TakeItems()) {
    engine::Log::Warning("order " + TaskID() + " is no longer ready: not served");
    // Lowered before the check, which would otherwise keep the serve button hidden on a card that
    // can be served again.
    serving_ = false;
    CheckCanCompleteTask();
    co_return;
  }
  // Counted only once the items are taken: an aborted serve is no order served.
  std::shared_ptr<const GameTask> task = gameTask;
  CompleteServe(*dc, *task);
  APIController::TrackTask(task->TaskID, TaskQuestStatus::done);
  if (task->TaskID == "0_2_1") APIController::TrackingFunnel(24, "lv2_task1");
  if (task->TaskID == "0_2_2") APIController::TrackingFunnel(27, "lv2_task2");
  if (task->TaskID == "0_3_2") APIController::TrackingFunnel(35, "lv3_donetask1");
  if (dc->Level() == 10 && dc->CanPreLoadRanking())
    if (auto* api = TryInstance<APIController>()) api->GetListEventRanking(true);
  // serving_ stays true during this delay, so a tap on the departing card serves nothing.
  GetWorld().Destroy(gameObject(), 0.1);
}

// Takes no items itself: FinishMain must have done so before, while the tester's button skips that
// on purpose.
void NewTaskUIItemController::CompleteServe(DataController& dc, const GameTask& task) {
  DailyMissionsController::OnAddDailyMissionsDataValue(5, 1);
  dc.OnFinishTask(task);
  PayEventRewards();
  if (auto* ui = TryInstance<UIController>()) {
    ui->SpawnTaskReward(task, gameObject());
    ui->SpawnRewardExp(gameObject(), true);
  }
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
  if (auto* s = strip.Get()) {
    // The card leaves the strip before the check for a finished strip, so that the check does not
    // meet the order just served.
    s->RemoveCard(this);
    s->CheckFinishAllTask();
  }
  // Saved last, so the finished task and the credited dice are already in the data.
  dc.SaveData(false);
}

void NewTaskUIItemController::OnBtnFastFinishClick() {
  // Testers only, whatever the device preference says.
  if (!CheatController::IsCheatActive() || serving_ || IsDailyTask) return;
  auto* dc = Owner();
  if (!dc || !gameTask) return;
  serving_ = true;
  // The local pointer keeps the order alive, as its id is still read after the card has been
  // handed to Destroy.
  std::shared_ptr<const GameTask> task = gameTask;
  CompleteServe(*dc, *task);
  GetWorld().Destroy(gameObject());
  APIController::TrackTask(task->TaskID, TaskQuestStatus::done);
}
