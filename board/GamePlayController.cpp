/*
 * Turns the saved item records into live items on the cells, then keeps the board running with one
 * timer tick per second. A build binds the save's lists, places each record on its cell, sends
 * those that found no place to the reward queue and lastly shows one queue record in a widget.
 * Only after that is isInit set, and a later build call just refreshes the order strip. The save
 * data in DataController is shared by the build, the energy refill and the tutorials, whose done
 * marks live there. Spawns during play go through the base class first and then through the
 * tutorial checks.
 */
#include "board/GamePlayController.h"

#include "board/InfoDetailController.h"
#include "progression/NewTaskUIController.h"

#include <algorithm>
#include <unordered_set>

#include "board/BaseItemController.h"
#include "board/BoardLinks.h"
#include "board/ItemController.h"
#include "board/InventoryHolder.h"
#include "board/ItemInQueueController.h"
#include "liveops/LiveopsController.h"
#include "shell/UIController.h"
#include "shell/tutorial/TutorialPointers.h"
#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/ResourceHelper.h"
#include "foundation/SmartPool.h"
#include "foundation/ToolHelper.h"
#include "foundation/TryInstance.h"
#include "ads/PlayerClassifyController.h"
#include "platform/Analytics.h"
#include "shell/SceneController.h"

using engine::GameObject;
using engine::Prefs;

namespace {
// Two clocks are in use and must not be mixed: energy stamps are compared with the wall clock,
// bubble stamps with the GlobalTimer clock.
double WallNow() { return ToolHelper::ConvertToUnixTimeNow(); }
double GameNow() { return GlobalTimer::Instance()->GetUnixTimeStampNow(false); }

// A null record is no bubble, and one whose age equals kBubbleLifetime exactly has already
// expired, since the comparison is strict.
bool IsStandingBubble(const IngameItemDataPtr& r, const char* id) {
  return r && r->ID == id && r->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE &&
         GameNow() - r->BubbleTimeStamp < BaseItemController::kBubbleLifetime;
}
}  // namespace

// ---------------------------------------------------------------- start and end

void GamePlayController::Start() {
  // The first board to start keeps the static reference. A second one leaves it alone and, by the
  // test further down, installs no hooks either.
  if (!instance) instance = this;
  if (auto* rh = TryInstance<ResourceHelper>()) rh->BoardController = this;
  CollectItemHolders();
  CheckPassiveTutorialTime = PASSIVE_TUTORIAL_TIME;
  UpdateUserProperties();
  GlobalTimer::Instance()->SubcribeITimer(this);
  if (instance.Get() == this) {
    // The hooks hold a Ref and test it at each call instead of trusting a raw this. The queue hook
    // also waits for isInit, because the build sets up the queue widget itself once the displaced
    // records have joined the queue.
    engine::Ref<GamePlayController> self(this);
    DataController::BoardInitInQueueItem = [self] {
      if (self && self->isInit) self->InitInQueueItem();
    };
    DataController::BoardEnableAllChestCanOpen = [self](bool enable) {
      if (self) self->EnableAllChestCanOpen(enable);
    };
  }
  // Both guards start open, and SyncBubbleGuards closes them again during the build if the save
  // holds a standing bubble.
  ItemController::canAddBubbleLuckyGift = true;
  ItemController::canAddBubble209_4_1 = true;
}

void GamePlayController::OnDestroy() {
  if (auto* timer = GlobalTimer::Instance()) timer->UnSubcribeITimer(this);
  // Only the board that owns the static reference clears the hooks, so the end of a second board
  // cannot cut off the one still in use.
  if (instance.Get() == this) {
    instance.Reset();
    DataController::BoardInitInQueueItem = nullptr;
    DataController::BoardEnableAllChestCanOpen = nullptr;
  }
}

bool GamePlayController::IsNull() { return IsDestroying() || !gameObject(); }

void GamePlayController::OnApplicationFocus(bool focused) {
  if (!focused) return;
  // Outside a drag an item has no home cell of its own: take it from the record's point.
  for (IItem* item : LiveItems()) {
    auto* base = dynamic_cast<BaseItemController*>(item);
    if (!base || !base->itemData) continue;
    // The home cell is lent to the item just for the reset: DoResetLocalPosition needs it, and it
    // is cleared again afterwards. A drag that was under way ends here, and the dragged item gets
    // its ray blocking back.
    base->parentToReturnTo = GetItemHolder(base->itemData->Point);
    if (CurrentMoveItem == item) {
      CurrentMoveItem.Reset();
      base->SetRayBlocking(true);
    }
    base->placeHolderParent.Reset();
    if (base->parentToReturnTo) base->DoResetLocalPosition();
    base->parentToReturnTo.Reset();
  }
}

// Keeps two day counters that change at most once per calendar day. The first adds the days that
// went by, the second adds one for a day with a board start. With stamp 100 and both counts at 4,
// a start on day 103 gives 7 and 5. A first run stores 0 for both.
void GamePlayController::UpdateUserProperties() {
  const int d = engine::Wall::LocalNow().DayOfYear();
  if (Prefs::HasKey("retent_typecount")) {
    int s = Prefs::GetInt("retent_typestamp", -1);
    if (s != d) {
      int count = Prefs::GetInt("retent_typecount", -1);
      count += d >= s ? d - s : d;
      platform::Analytics::SetUserProperty(RETENT_TYPE, std::to_string(count));
      Prefs::SetInt("retent_typecount", count);
      Prefs::SetInt("retent_typestamp", d);
    }
  } else {
    Prefs::SetInt("retent_typecount", 0);
    platform::Analytics::SetUserProperty(RETENT_TYPE, "0");
    Prefs::SetInt("retent_typestamp", d);
  }
  if (Prefs::HasKey("days_playedcount")) {
    if (Prefs::GetInt("days_playedstamp", -1) != d) {
      int count = Prefs::GetInt("days_playedcount", -1) + 1;
      platform::Analytics::SetUserProperty(DAYS_PLAYER, std::to_string(count));
      Prefs::SetInt("days_playedcount", count);
      Prefs::SetInt("days_playedstamp", d);
    }
  } else {
    Prefs::SetInt("days_playedcount", 0);
    platform::Analytics::SetUserProperty(DAYS_PLAYER, "0");
    Prefs::SetInt("days_playedstamp", d);
  }
  if (Prefs::HasKey(PAYING_TYPE)) {
    if (auto* pc = TryInstance<PlayerClassifyController>()) {
      int type = pc->GetPlayerType();
      // The stored value is the player type less one, so type 3 is kept as 2 and compared as 2 +
      // 1. The property is sent only when the type has changed.
      if (type != Prefs::GetInt(PAYING_TYPE) + 1) {
        Prefs::SetInt(PAYING_TYPE, type - 1);
        platform::Analytics::SetUserProperty(PAYING_TYPE, std::to_string(type - 1));
      }
    }
  } else {
    Prefs::SetInt(PAYING_TYPE, 0);
    platform::Analytics::SetUserProperty(PAYING_TYPE, "0");
  }
}

// ---------------------------------------------------------------- board build

bool GamePlayController::PlaceSavedItem(const IngameItemDataPtr& iid) {
  // A point off the board has no cell: the record is displaced like one on a taken cell.
  IHolder* cell = GetItemHolder(iid->Point);
  // The first record to claim a cell wins. A later record with the same point gets false, and
  // InitGameBoard moves it to the reward queue.
  if (!cell || cell->GetIItem()) return false;
  GameObject* parent = cell->GetTransform();
  GameObject* go = nullptr;
  if (auto* pool = TryInstance<SmartPool>())
    go = pool->Spawn(pfIem, parent);
  else
    go = GetWorld().Instantiate(pfIem, parent);
  auto* item = go ? go->GetComponent<BaseItemController>() : nullptr;
  // A template without the item behaviour also counts as not placed, so the record goes to the
  // queue instead of dropping out of the game.
  if (!item) {
    engine::Log::Error("board item template \"" + pfIem + "\" has no item behaviour");
    return false;
  }
  ToolHelper::SetDefaultTransform(go);
  go->name = iid->ID;
  item->BoardController = this;
  item->SetUpData(iid);
  cell->SetIItem(item);
  ItemControllers.emplace_back(static_cast<IItem*>(item));
  return true;
}

engine::Routine GamePlayController::InitGameBoard() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) {
    engine::Log::Error("merge board: no game data to build from");
    co_return;
  }
  GameData& gd = *dc->gameData;
  // From now on an empty second board is the player's doing: the load no longer refills it.
  if (dc->CurrentBoard == 1) gd.PlayedBoard1 = true;
  // The lists are passed by address and before the isInit test, so a repeated call hands over the
  // current board's lists again even though it builds nothing.
  InitInGameData(dc->CurrentBoard == 1 ? &gd.IIDOnBoard1 : &gd.IIDOnBoard, &gd.ListItemInQueue, &gd.IIDInInventory,
                 &gd.CurrentUnlockItemLevel, &gd.ListInitItemIDs);
  if (BtnInventory) BtnInventory->SetActive(true);
  if (isInit) {
    engine::Log::Info("merge board already built: order strip refreshed");
    if (auto* strip = NewTaskUIController.Get()) strip->SetUpData();
    co_return;
  }
  if (ItemHolders.empty()) CollectItemHolders();
  ResetIndexDefault();
  // PlaceSavedItem appends to this list, so it has to be empty before the first record is placed.
  ItemControllers.clear();
  IngameItemList displaced;
  // A copy: setting up an item may replace its record in the board's list.
  IngameItemList saved = *IIDOnBoard;
  for (const auto& iid : saved) {
    if (!iid) continue;
    if (!PlaceSavedItem(iid)) displaced.push_back(iid);
  }
  SyncBubbleGuards();
  co_await engine::WaitForSeconds(0.1);
  // Displaced records join the reward queue in board order and all leave the board lists in
  // one pass (a save may hold any number of them); the queue head is set up just below.
  std::unordered_set<const IngameItemData*> moved;
  // Say three records share one point: the first stays on the cell, the other two are queued in
  // their saved order. Passing false leaves the widget to the InitInQueueItem call that follows.
  for (const auto& iid : displaced) {
    engine::Log::Info("Same Posision: " + iid->Point.ToString());
    dc->AddItemInQueue(iid, false);
    // Records are matched by identity, not by ID or point, so an equal item elsewhere on the board
    // stays. The raw pointers remain valid because displaced still holds the records during the
    // erasing.
    moved.insert(iid.get());
  }
  if (!moved.empty()) {
    for (auto* list : {&gd.IIDOnBoard, &gd.IIDOnBoard1})
      std::erase_if(*list, [&moved](const IngameItemDataPtr& r) { return r && moved.count(r.get()); });
    // The working list is normally one of the two lists just swept. This pass is needed only when
    // it is a separate one.
    if (IIDOnBoard && IIDOnBoard != &gd.IIDOnBoard && IIDOnBoard != &gd.IIDOnBoard1)
      std::erase_if(*IIDOnBoard, [&moved](const IngameItemDataPtr& r) { return r && moved.count(r.get()); });
  }
  InitInQueueItem();
  CheckSubTypeDrop();
  // Set after the queue is ready: until now the queue hook ignored calls, and from now on a
  // further build call takes the short path.
  isInit = true;
  if (auto* sc = TryInstance<SceneController>()) sc->IsMergeSceneInit(true);
  OnDeselectCurrentItem();
  CurrentSelectedItem.Reset();
  RerangeIHChildIndex();
  OnShowInfo(nullptr);
  if (auto* strip = NewTaskUIController.Get()) strip->SetUpData();
}

// Reads both saved boards, not just the open one, because the guards are static and shared. One
// standing bubble on either board closes its guard. Without game data the guards keep their
// values.
void GamePlayController::SyncBubbleGuards() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  bool skip = false, lucky = false;
  for (const auto* board : {&dc->gameData->IIDOnBoard, &dc->gameData->IIDOnBoard1})
    for (const auto& r : *board) {
      skip |= IsStandingBubble(r, "209_4_1");
      lucky |= IsStandingBubble(r, "300_1_1");
    }
  ItemController::canAddBubble209_4_1 = !skip;
  ItemController::canAddBubbleLuckyGift = !lucky;
}

void GamePlayController::RerangeIHChildIndex() {
  // Each cell is moved to the end in turn, which leaves the cells in ItemHolders order: A, B, C
  // sent last one after another end up as A, B, C.
  for (const auto& h : ItemHolders)
    if (IHolder* c = h.Get())
      if (GameObject* go = c->GetTransform()) go->SetAsLastSibling();
}

// Picks the queue record to show and creates the widget if there is none. At levels 92 to 94 a
// 901_10_1 record comes first, then the earliest 5001_4_1 or collect event item, then the plain
// head. With the queue A, 5001_4_1, B the middle record is shown. Records of the other board are
// passed over in every step.
void GamePlayController::InitInQueueItem() {
  engine::Log::Debug("GamePlayController.InitInQueueItem");
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  const auto& queue = dc->gameData->ListItemInQueue;
  // Records this board may hold; the priority records too (a switch of the other board
  // never lands here).
  auto here = [dc](const IngameItemDataPtr& rec) {
    return rec && ItemInQueueController::BelongsToBoard(*rec, dc->CurrentBoard);
  };
  IngameItemDataPtr priority;
  const int level = dc->Level();
  if (level >= 92 && level <= 94)
    for (const auto& rec : queue)
      if (here(rec) && rec->ID == "901_10_1") {
        priority = rec;
        break;
      }
  if (!priority) {
    auto* lo = TryInstance<LiveopsController>();
    const std::string collect = lo && lo->IsInCollectEvent ? lo->CollectItem : std::string();
    // The empty test keeps a record with an empty ID from matching when no collect event runs.
    for (const auto& rec : queue)
      if (here(rec) && (rec->ID == "5001_4_1" || (!collect.empty() && rec->ID == collect))) {
        priority = rec;
        break;
      }
  }
  if (GameObject* shown = goInQueue.Get()) {
    auto* widget = shown->GetComponent<ItemInQueueController>();
    if (widget) {
      // A widget on display changes its record only for a priority one. Otherwise just its number
      // is updated, so new arrivals at the back do not disturb what the player sees.
      if (priority)
        widget->SetUpData(priority);
      else
        widget->UpDateNumber();
      return;
    }
  }
  IngameItemDataPtr head = priority;
  if (!head)
    for (const auto& rec : queue)
      if (here(rec)) {
        head = rec;
        break;
      }
  GameObject* anchor = InQueueAnchor();
  // With nothing to show for this board the anchor is hidden, and a later call with a record
  // switches it on again.
  if (!head) {
    if (anchor) anchor->SetActive(false);
    return;
  }
  if (!anchor) {
    engine::Log::Error("merge scene has no reward-queue anchor");
    return;
  }
  anchor->SetActive(true);
  auto* rh = TryInstance<ResourceHelper>();
  const std::string address = rh && !rh->pfInQueueItem.empty() ? rh->pfInQueueItem : std::string(kInQueueTemplate);
  GameObject* go = GetWorld().Instantiate(address, anchor);
  auto* widget = go ? go->GetComponent<ItemInQueueController>() : nullptr;
  if (!widget) {
    engine::Log::Error("reward-queue template \"" + address + "\" has no queue widget");
    if (go) GetWorld().Destroy(go);
    return;
  }
  go->localPosition = {1, 1, 1};
  goInQueue = go;
  widget->SetUpData(head);
}

GameObject* GamePlayController::InQueueAnchor() const {
  if (auto* ui = TryInstance<UIController>())
    if (GameObject* a = ui->tfInQueue.Get()) return a;
  return tfInQueue.Get();
}

void GamePlayController::EnableAllChestCanOpen(bool enable) {
  for (IItem* item : LiveItems())
    if (auto row = item->GetItemDataBase(); row && row->ItemType == 6) item->SetEnableCanOpenChest(enable);
}

// ---------------------------------------------------------------- ticks

void GamePlayController::OnTick() {
  // The counters keep falling during a drag, but their jobs wait. A counter that reaches 0 in
  // mid-drag goes on to -1, -2 and so on, and its job runs on the first tick after the release.
  // Energy does not wait.
  const bool dragging = static_cast<bool>(CurrentMoveItem);
  CheckPassiveTutorialTime -= 1;
  if (CheckPassiveTutorialTime <= 0 && !dragging) {
    CheckPassiveTutorial();
    CheckPassiveTutorialTime = PASSIVE_TUTORIAL_TIME;
  }
  CheckCanSaveDataTime -= 1;
  if (CheckCanSaveDataTime <= 0 && !dragging) {
    CheckCanSaveDataTime = CHECK_CAN_SAVE_DATA_TIME;
    countPostData += 1;
    // Every ten seconds for the whole visit.
    if (auto* dc = TryInstance<DataController>()) dc->SaveData(false);
  }
  RegenerateEnergy();
}

void GamePlayController::RegenerateEnergy() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->gameData) return;
  if (dc->Energy() >= DataController::ENERGY_MAX) return;
  // The wall clock, as the data owner's offline credit and the top bar count it.
  const double now = WallNow();
  // Only whole cooldowns count: two and a half give 2 points. If the clock was set back, elapsed
  // is negative and the method returns without a change.
  long long elapsed = static_cast<long long>(now - dc->gameData->EnergyTimeStamp);
  if (elapsed < DataController::ENERGY_COOLDOWN) return;
  dc->AddEnergy(static_cast<int>(elapsed / DataController::ENERGY_COOLDOWN), true);
  // The refill may overshoot after a long pause. With 2 points missing and 5 earned, the energy is
  // cut back to ENERGY_MAX here.
  if (dc->Energy() > DataController::ENERGY_MAX) {
    dc->SetEnergy(DataController::ENERGY_MAX);
    dc->AddEnergy(0, true);
  }
  dc->gameData->EnergyTimeStamp = now;
}

// ---------------------------------------------------------------- spawn with tutorials

void GamePlayController::StartTutorial(const std::string& tutorialId, const std::string& templateAddress) {
  // The mark is set before the template is looked up, so a tutorial whose template is missing
  // counts as done and is not tried at every spawn. An empty id marks nothing.
  if (!tutorialId.empty())
    if (auto* dc = TryInstance<DataController>()) dc->AddDoneTutorial(tutorialId);
  if (GetWorld().GetCatalogue().HasTemplate(templateAddress))
    GetWorld().Instantiate(templateAddress, nullptr);
  else
    engine::Log::Info("tutorial template not in the catalogue: " + templateAddress);
}

IItem* GamePlayController::SpawnItemController(IngameItemDataPtr iid, IHolder* ih, engine::Vec3 spawnpos) {
  IItem* item = BoardController::SpawnItemController(iid, ih, spawnpos);
  auto* dc = TryInstance<DataController>();
  if (dc && dc->gameData && iid) {
    if (!dc->IsDoneTutorial("20000000") && dc->IsDoneTutorial("11100000")) CheckPassiveInventoryTutorial();
    struct OneTime {
      const char* id;
      std::string GamePlayController::*tmpl;
    };
    // The item ID doubles as the tutorial key, and the member pointer reads the template address
    // from this board when the tutorial starts. A new one-time tutorial needs just one more row.
    static const OneTime kOneTime[] = {
        {"204_4_3", &GamePlayController::tutorial204_4_1Template},
        {"107_6_1", &GamePlayController::tutorial107_6_1Template},
        {"209_4_5", &GamePlayController::tutorial209_4_5Template},
        {"202_4_5", &GamePlayController::tutorial202_4_5Template},
        {"206_4_4", &GamePlayController::tutorial206_4_4Template},
        {"207_7_1", &GamePlayController::tutorial207_7_1Template},
    };
    for (const auto& t : kOneTime)
      if (iid->ID == t.id && !dc->IsDoneTutorial(t.id)) StartTutorial(t.id, this->*t.tmpl);
    // The empty id leaves this tutorial unmarked when it starts, so AnyRunning is what prevents a
    // second copy while one is open.
    if (iid->ID == "209_4_1" && iid->ITEM_STATUS == ITEM_STATUS::DOUBLE_BUBBLE &&
        !dc->IsDoneTutorial("tutorialDoubBubble") && !BreakDoubleBubbleTutorial::AnyRunning())
      StartTutorial("", tutorialDoubBubbleTemplate);
  }
  // Sent for each spawn, with or without a tutorial, since GamePlayState recounts the servable
  // orders on this message.
  SendBoardMessage(PimMessageType::OnItemOnBoardChange);
  // The comma operator runs BuildFreeCells first, so the emptiness test sees the current free
  // cells. It is reached only at level 5 or below with a queue object present.
  if (dc && dc->Level() <= 5 && goInQueue && (BuildFreeCells(), IndexDefault.empty()))
    if (auto* widget = goInQueue->GetComponent<ItemInQueueController>()) widget->SetHandTutOff();
  return item;
}

// Starts the inventory tutorial only when the player is stuck: all cells are full, no merge is
// possible, the inventory can take an item and at least one item is suitable for it.
void GamePlayController::CheckPassiveInventoryTutorial() {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->CanPutItemInInventory()) return;
  auto items = LiveItems();
  if (static_cast<int>(items.size()) != kCellCount) return;
  // The old hint is ended and the pair searched afresh, because the fields could still hold an
  // earlier result. Two set fields mean a merge exists, and then the inventory is not needed.
  KillCanMergeAnimation();
  CheckCanMerge(true);
  if (icCanMerge1 && icCanMerge2) return;
  bool any = false;
  for (IItem* i : items) {
    auto rec = i->GetIngameItemData();
    auto row = i->GetItemDataBase();
    if (!rec || !row || rec->ITEM_STATUS != ITEM_STATUS::NONE || row->ItemType != 1 || i->TaskRequired()) continue;
    // At most one of the two can be set here, as a full pair has already returned.
    if (icCanMerge1 == i || icCanMerge2 == i) continue;
    any = true;
    break;
  }
  if (!any) return;
  engine::Log::Info("Need sthm in to inventory: " + std::to_string(items.size()));
  StartTutorial("20000000", tutorial20000000Template);
  if (auto* holder = GetWorld().FindObjectOfType<InventoryHolder>()) holder->CanClick = false;
}

// These three skip the done test that the spawn path makes, so each call shows the tutorial again.
void GamePlayController::Spawn202_4_5() { StartTutorial("202_4_5", tutorial202_4_5Template); }
void GamePlayController::Spawn206_4_4() { StartTutorial("206_4_4", tutorial206_4_4Template); }
void GamePlayController::Spawn207_7_1() { StartTutorial("207_7_1", tutorial207_7_1Template); }

// ---------------------------------------------------------------- panels and first drops

void GamePlayController::OnShowInfo(IngameItemDataPtr iid) {
  // A null record is a valid argument: the build passes it to show that nothing is selected.
  if (auto* ui = TryInstance<UIController>())
    ui->OnShowInfo(iid);
  else
    engine::Log::Debug(std::string("InfoDetailController.SetUpData ") + (iid ? iid->ID : "none"));
}

void GamePlayController::OnReShowInfo(IngameItemDataPtr iid) {
  auto* ui = TryInstance<UIController>();
  if (auto* panel = ui ? ui->InfoDetailController.Get() : nullptr) panel->ReSetUpData(iid);
}

// Every successful call uses up one drop in the list itself. With drops X and Y the first call
// returns X, the second Y, and from the third on the result is empty. Only the first entry for a
// root is looked at, even if it has run out.
std::string GamePlayController::GetInitItemID(const std::string& RootID) {
  if (!ListInitItemIDs) return "";
  for (auto& entry : *ListInitItemIDs) {
    if (entry.ItemIDRoots != RootID) continue;
    if (entry.DropIDs.empty()) return "";
    // Copied before the erase, which destroys the front element.
    std::string id = entry.DropIDs.front();
    entry.DropIDs.erase(entry.DropIDs.begin());
    return id;
  }
  return "";
}
