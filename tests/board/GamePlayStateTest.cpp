// The merge scene's state: entry tutorials and event introductions on the scene's loading
// end, the servable-order badge, the buttons and the pointing hands.
#include <set>

#include "engine/Prefs.h"
#include "engine/ui/Graphic.h"
#include "foundation/ToolHelper.h"
#include "progression/InfoDailyTaskController.h"
#include "progression/NewTaskUIController.h"
#include "shop/DailyOfferElement.h"
#include "tests/board/MergeSceneFixture.h"

namespace {
// One row of the entry table. The first four settings shape the save before the scene is built;
// the last three are read after the loading message has been sent.
struct EntryCase {
  const char* name;
  int level;
  std::vector<std::string> done;  // tutorials done before the entry
  bool storedItem;                // one record in the inventory
  bool queuedItem;                // one record in the reward queue (a widget shown)
  std::string marked;             // the tutorial marked by this entry ("" none)
  std::string notMarked;          // a tutorial that stays unmarked ("" none)
  bool introRuns;                 // the collect introduction runs
};

// The two tutorials that would otherwise claim an early entry: with an empty list the first is
// marked, and with only the first done a queue widget brings the second. Cases that begin with
// both get past these rules to the later ones.
const std::vector<std::string> kEarly = {"3_1_3", "11100000"};

// Takes the list by value, so adding to it leaves the shared kEarly as it was.
std::vector<std::string> With(std::vector<std::string> a, std::initializer_list<const char*> more) {
  for (const char* m : more) a.push_back(m);
  return a;
}
}  // namespace

// Base for the entry tests. Its fields are read in Prepare, so a derived fixture must fill them
// before that runs. A test body comes too late for that and changes g directly instead.
class EntryTest : public MergeSceneUiTest {
 protected:
  int level = 1;
  std::vector<std::string> done;
  bool storedItem = false, queuedItem = false;
  bool dailyOrders = false;  // keep the level's daily orders (their cards are on the strip)
  void Prepare() override {
    g->Level = level;
    // Without this a level that brings daily orders would put their cards on the strip, and a
    // daily card claims the entry for its own tutorial (see DailyEntryTest).
    if (!dailyOrders) g->ListCurrentDailyTasks.clear();
    for (const auto& t : done) g->Tutorials.push_back(t);
    // The point (999,999) lies outside the 63-cell board; stored and queued records carry it
    // because they hold no cell.
    if (storedItem) dc->AddItemInventory(std::make_shared<IngameItemData>("101_1_2", Point(999, 999)));
    if (queuedItem) g->ListItemInQueue.push_back(std::make_shared<IngameItemData>("101_1_1", Point(999, 999)));
  }
  // Sets the event state directly. The item id matters: the introduction puts a record with this
  // id into the reward queue, and the tests count it there.
  void StartCollectEvent() {
    liveops->IsInCollectEvent = true;
    liveops->CollectItem = "2001_4_1";
  }
  // Stands for one entry into the scene. Sending it twice in a test plays a second entry on the
  // same save, with the marks of the first still set.
  void LoadingCompleted() {
    MessageManager::Instance()->SendMessage(Message(PimMessageType::OnLoadingCompleted));
  }
  // Adds one for each match, so an expected count of 1 also fails when a record is queued twice.
  int Queued(const std::string& id) const {
    int n = 0;
    for (const auto& r : g->ListItemInQueue) n += r->ID == id;
    return n;
  }
};

class EntryCases : public EntryTest, public ::testing::WithParamInterface<EntryCase> {
 protected:
  // The row is copied into the fixture before the base SetUp, because the scene is built there
  // from these values. The other order would build every case from the defaults.
  void SetUp() override {
    const EntryCase& c = GetParam();
    level = c.level;
    done = c.done;
    storedItem = c.storedItem;
    queuedItem = c.queuedItem;
    EntryTest::SetUp();
  }
};

// The collect event runs in all rows, so its introduction is due unless a tutorial takes the entry
// first. Marking a tutorial is not the same as taking the entry: at level 3 an empty inventory
// marks its tutorial and still lets the introduction run.
TEST_P(EntryCases, TheFirstRuleThatAppliesDecidesWhetherTheIntroductionsRun) {
  const EntryCase& c = GetParam();
  StartCollectEvent();
  LoadingCompleted();
  if (!c.marked.empty()) {
    EXPECT_TRUE(dc->IsDoneTutorial(c.marked)) << c.marked;
  }
  if (!c.notMarked.empty()) {
    EXPECT_FALSE(dc->IsDoneTutorial(c.notMarked)) << c.notMarked;
  }
  // The flag and the queued record must agree: an introduction that runs leaves exactly one event
  // item, one held back leaves none.
  EXPECT_EQ(g->LiveopsData.IsShowCollectTut, c.introRuns);
  EXPECT_EQ(Queued("2001_4_1"), c.introRuns ? 1 : 0);
}

// The done lists grow down the table, so each later rule is reached with the earlier ones used up.
// Rows two and three differ only in the queued item, rows four and five only in the stored item,
// which pins the outcome to that one condition. The names become test names, so they may hold only
// letters, digits and underscores and must differ.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryCases,
    ::testing::Values(
        EntryCase{"FirstEntryEver", 2, {}, false, false, "3_1_3", "", false},
        EntryCase{"QueueTutorialWithAWidget", 2, {"3_1_3"}, false, true, "11100000", "", false},
        EntryCase{"NoQueueTutorialWithoutAWidget", 2, {"3_1_3"}, false, false, "", "11100000", true},
        EntryCase{"InventoryTutorialWithAStoredItem", 3, kEarly, true, false, "GetItemFromInventoryTutorial", "", false},
        EntryCase{"EmptyInventoryOnlyMarksIt", 3, kEarly, false, false, "GetItemFromInventoryTutorial", "", true},
        EntryCase{"ShopTutorialAtLevelFive", 5, kEarly, false, false, "ShopTutorial", "", false},
        EntryCase{"NoDailyWidgetNoDailyTutorial", 7, With(kEarly, {"ShopTutorial"}), false, false, "", "DailyTutorial",
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the table's last row: the same level and finished tutorials, but with a daily
// card on the strip.
class DailyEntryTest : public EntryTest {
 protected:
  void Prepare() override {
    level = 7;
    done = With(kEarly, {"ShopTutorial"});
    dailyOrders = true;
    // The base call reads the fields set above, so it comes after them. The list is replaced
    // afterwards, leaving one known daily order whatever the level brought.
    EntryTest::Prepare();
    g->ListCurrentDailyTasks = {KeyValue("90_1_1", "0")};
  }
};

TEST_F(DailyEntryTest, ADailyCardOpensTheDailyInformationOnce) {
  StartCollectEvent();
  LoadingCompleted();
  EXPECT_TRUE(dc->IsDoneTutorial("DailyTutorial"));
  // The daily tutorial took this entry, so the collect introduction is still due for a later one.
  EXPECT_FALSE(g->LiveopsData.IsShowCollectTut);
  hw.Step(1);
  EXPECT_NE(world().FindObjectOfType<InfoDailyTaskController>(), nullptr);
}

// The fixture prepared level 1 with no tutorials, so this is a first entry. The first tutorial
// ends the introductions, as in FirstEntryEver, and the tracking step must be sent in spite of
// that. Its name follows the current level: 2 gives lv2_tomerge and leaves lv3_tomerge unsent.
TEST_F(EntryTest, TheFunnelStepOfTheLevelIsSentOnceEvenOnTheFirstEntry) {
  g->Level = 2;
  LoadingCompleted();
  EXPECT_TRUE(dc->IsDoneTutorial("3_1_3"));
  EXPECT_TRUE(dc->IsDoneTracking("lv2_tomerge"));
  EXPECT_FALSE(dc->IsDoneTracking("lv3_tomerge"));
}

TEST_F(EntryTest, ShopTutorialWaitsWhileTheFreeEnergyChestWasTakenToday) {
  g->Level = 5;
  for (const auto& t : kEarly) g->Tutorials.push_back(t);
  // Level and tutorials equal the ShopTutorialAtLevelFive row, where the shop tutorial runs. The
  // chest's stored day alone turns the result round and hands the entry to the collect
  // introduction.
  engine::Prefs::SetInt("Ad_EnergyChest", ToolHelper::TodayNumber());
  StartCollectEvent();
  LoadingCompleted();
  EXPECT_FALSE(dc->IsDoneTutorial("ShopTutorial"));
  EXPECT_TRUE(g->LiveopsData.IsShowCollectTut);
}

// The free energy chest claimed through the shop's daily cell, then the board entered on
// 27 December 2026.
struct ChestCase {
  const char* name;
  engine::DateTime claimed;
  // True when the shop tutorial runs, which also means that the collect introduction does not.
  bool tutorial;
};

class ChestEntry : public EntryTest, public ::testing::WithParamInterface<ChestCase> {};

TEST_P(ChestEntry, TheShopTutorialWaitsOnlyForAChestTakenToday) {
  g->Level = 5;
  for (const auto& t : kEarly) g->Tutorials.push_back(t);
  const auto& c = GetParam().claimed;
  // The clock must stand at the claim before the click, since the click records the day. It moves
  // to the moment of entry afterwards.
  hw.SetLocalTime(c.year, c.month, c.day, c.hour);
  auto* cell = world().CreateObject("ChestCell")->AddComponent<DailyOfferElement>();
  cell->itemId = "202_1_1";
  // The cell is built by hand, without the shop. Its key has to be the one that the tutorial rule
  // reads, or the claim would go unnoticed.
  cell->prefKey = "Ad_EnergyChest";
  cell->OnClickFreeBtn();
  hw.SetLocalTime(2026, 12, 27, 20);
  StartCollectEvent();
  LoadingCompleted();
  EXPECT_EQ(dc->IsDoneTutorial("ShopTutorial"), GetParam().tutorial);
  EXPECT_EQ(g->LiveopsData.IsShowCollectTut, !GetParam().tutorial);
}

// The last case guards the year. 27 December is day 361 in both 2025 and 2026, so a comparison by
// day of the year alone would take the old claim for one made today.
INSTANTIATE_TEST_SUITE_P(Entries, ChestEntry,
                         ::testing::Values(ChestCase{"TakenEarlierToday", {2026, 12, 27, 8}, false},
                                           ChestCase{"TakenYesterday", {2026, 12, 26, 8}, true},
                                           ChestCase{"TakenOnTheSameDayLastYear", {2025, 12, 27, 8}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Level 10 with the early, shop and daily tutorials done, so that an entry gets through to the
// event introductions.
class IntroTest : public EntryTest {
 protected:
  void Prepare() override {
    level = 10;
    done = With(kEarly, {"ShopTutorial", "DailyTutorial"});
    EntryTest::Prepare();
  }
};

// One entry runs one queue introduction. With both events on, the first entry sets the collect
// flag and queues 2001_4_1; the second finds that flag set, passes on to the ranking and queues
// 5001_4_1 behind it.
TEST_F(IntroTest, CollectWinsOverRankingWhichComesOnTheNextEntry) {
  StartCollectEvent();
  liveops->IsInLBEvent = true;
  api->IsLoadedLBData = true;
  LoadingCompleted();
  EXPECT_TRUE(g->LiveopsData.IsShowCollectTut);
  EXPECT_FALSE(g->LiveopsData.IsShowLBTut);
  EXPECT_EQ(Queued("2001_4_1"), 1);
  EXPECT_EQ(Queued("5001_4_1"), 0);
  LoadingCompleted();
  EXPECT_TRUE(g->LiveopsData.IsShowLBTut);
  EXPECT_EQ(Queued("5001_4_1"), 1);
  EXPECT_EQ(Queued("2001_4_1"), 1);
  ASSERT_NE(Widget(), nullptr);
  EXPECT_EQ(Widget()->iid->ID, "2001_4_1") << "the first event record in the queue is shown";
}

// A queue introduction points at a widget whose item needs a free cell, so with 63 items on 63
// cells both stay unmarked and queue nothing. The rush introduction queues no record and still
// runs.
TEST_F(IntroTest, AFullBoardSkipsTheQueueIntroductionsButNotTheRush) {
  FillBoard();
  ASSERT_EQ(board->LiveItems().size(), static_cast<size_t>(BoardController::kCellCount));
  StartCollectEvent();
  liveops->IsInLBEvent = true;
  liveops->IsInRushEvent = true;
  api->IsLoadedLBData = true;
  LoadingCompleted();
  EXPECT_FALSE(g->LiveopsData.IsShowCollectTut);
  EXPECT_FALSE(g->LiveopsData.IsShowLBTut);
  EXPECT_TRUE(g->LiveopsData.IsShowRushTut);
  EXPECT_TRUE(g->ListItemInQueue.empty());
}

// Each board has its own introduction. The first entry must leave the other board's mark unset, or
// that introduction would be lost before the player gets there.
TEST_F(IntroTest, TheSecondBoardsIntroductionsAtLevelNinetyTwo) {
  g->Level = 92;
  LoadingCompleted();
  EXPECT_TRUE(dc->IsDoneTutorial("901_10_1_2"));
  EXPECT_FALSE(dc->IsDoneTutorial("901_10_1_3"));
  dc->CurrentBoard = 1;
  LoadingCompleted();
  EXPECT_TRUE(dc->IsDoneTutorial("901_10_1_3"));
}

TEST_F(MergeSceneUiTest, MergingTheLastNeededItemLightsTheOrderBadge) {
  // Both checks make sure that the merges below cause the badge, rather than something the save
  // already holds.
  ASSERT_FALSE(state->taskNotification->ActiveSelf());
  ASSERT_FALSE(engine::Prefs::HasKey("1_1_1CheckTask"));
  // Order "1_1_1" wants a 101_1_3: 101_1_1 + 101_1_1, then onto the 101_1_2 at (3,3).
  events().Drag(CellPoint(5, 3), CellPoint(5, 4));
  // The merged item has to settle on (5,4) before the next drag can pick it up there.
  hw.Advance(0.7);
  events().Drag(CellPoint(5, 4), CellPoint(3, 3));
  hw.Advance(0.7);
  ASSERT_NE(RecordAt(3, 3), nullptr);
  ASSERT_EQ(RecordAt(3, 3)->ID, "101_1_3");
  EXPECT_TRUE(state->taskNotification->ActiveSelf());
  EXPECT_EQ(state->totalTask->text, "1");
  EXPECT_TRUE(engine::Prefs::HasKey("1_1_1CheckTask"));
}

TEST_F(MergeSceneUiTest, TheMenuButtonLeadsBackToTheRestaurant) {
  engine::GameObject* menu = world().FindByPath("MergeScene/MergeCanvas/SafeRows/BtnMenu");
  ASSERT_NE(menu, nullptr);
  ASSERT_TRUE(events().Click(menu));
  // Exactly one message: listeners would handle a second one as another departure.
  EXPECT_EQ(Count(PimMessageType::OnBackToMergeScene), 1);
  ASSERT_FALSE(scenes->Requests().empty());
  EXPECT_EQ(scenes->Requests().back().sceneName, "Decoration");
  EXPECT_TRUE(ads->ShowStarter);
  EXPECT_EQ(ads->currentToMapCount, 1);
}

TEST_F(MergeSceneUiTest, TheFinishAllButtonLeadsBackToTheRestaurant) {
  auto* strip = GamePlayController::instance->NewTaskUIController.Get();
  ASSERT_NE(strip, nullptr);
  ASSERT_TRUE(strip->BtnFinishAll);
  // The button is switched on by hand, then gets one frame before the tap. The tap goes through
  // the event system, so it also shows that the button can be reached on screen.
  strip->BtnFinishAll->SetActive(true);  // as when every order of the level is served
  hw.Step(1);
  ASSERT_TRUE(events().Click(strip->BtnFinishAll.Get())) << "the strip clips what lies outside it";
  ASSERT_FALSE(scenes->Requests().empty());
  EXPECT_EQ(scenes->Requests().back().sceneName, "Decoration");
  EXPECT_EQ(Count(PimMessageType::OnBackToMergeScene), 1);
}

// A board change is two effects together: the stored board index and a request for the same scene,
// which is then built anew.
TEST_F(MergeSceneUiTest, MovingToTheOtherBoardReloadsTheMergeScene) {
  EXPECT_TRUE(state->Background[0]->ActiveSelf());
  EXPECT_FALSE(state->Background[1]->ActiveSelf());
  state->MoveToBoard(1);
  EXPECT_EQ(dc->CurrentBoard, 1);
  ASSERT_FALSE(scenes->Requests().empty());
  EXPECT_EQ(scenes->Requests().back().sceneName, "Merge");
}

TEST_F(MergeSceneUiTest, HandsFollowTheTutorialSwitchAndThePlayersTouch) {
  engine::GameObject* hand = state->handTutorial.Get();
  state->ShowHandTutorial({10, 20, 0});
  EXPECT_TRUE(hand->ActiveSelf());
  EXPECT_TRUE(state->isFocusItem);
  state->OnPointer();
  EXPECT_FALSE(hand->ActiveSelf());
  EXPECT_FALSE(state->isFocusItem);
  // While a tutorial step holds this switch, requests for the hand are ignored. It is released
  // below before the inventory hint is tried.
  state->IgnoreLoopTutorial(true);
  state->ShowHandTutorial({10, 20, 0});
  EXPECT_FALSE(hand->ActiveSelf()) << "a tutorial step owns the screen";
  state->IgnoreLoopTutorial(false);

  // The inventory hint drags the hand from the item toward the inventory button.
  IItem* item = board->GetItemHolder(Point(3, 3))->GetIItem();
  // The hint starts from this item, so it is set before the call. HideHandTutorial clears it again
  // along with the hand.
  state->itemInventory = item;
  state->PassiveDropInventory();
  hw.Step(1);
  EXPECT_TRUE(hand->ActiveSelf());
  hw.Advance(1.8);
  engine::Vec3 to = Button()->WorldPosition();
  // The hand ends beside the button, not on its centre. With the button at x = 3 the check accepts
  // 2.8 to 4.8.
  EXPECT_NEAR(hand->WorldPosition().x, to.x + 0.8f, 1.0f);
  EXPECT_NEAR(hand->WorldPosition().y, to.y + 0.8f, 1.0f);
  state->HideHandTutorial();
  EXPECT_FALSE(state->itemInventory);
  EXPECT_FALSE(hand->ActiveSelf());
}

// Puts two producers of one made-up row on the board, alike but for their charges, so that a
// difference in the hint can come only from the charges or the cell.
class HintLoopTest : public MergeSceneUiTest {
 protected:
  void Prepare() override {
    g->Level = 3;
    g->DoneTasks.push_back("0_1_1");
    dc->GetItemDataBase("101_1_1");  // reads the item table before a row of our own joins it
    ItemDataBase row;
    row.ID = "1_2_4";
    row.ItemType = 2;
    row.ItemTypeID = 1;
    row.ItemLevel = 4;
    row.BoardConfig = -1;
    row.NumberDropPerStack = 3;
    row.MaxStack = 1;
    // Far longer than the test plays, so the empty producer cannot refill and become a valid
    // target.
    row.StackRecharge = 100000;
    dc->ItemDataBases.insert(dc->ItemDataBases.begin(), std::make_shared<ItemDataBase>(row));
    auto empty = std::make_shared<IngameItemData>("1_2_4", Point(0, 2));
    empty->CurrentItemCandrop = 0;
    empty->Stack = 0;
    empty->DropItemTimeStamp = timer->GetUnixTimeStampNow(false);
    auto charged = std::make_shared<IngameItemData>("1_2_4", Point(0, 4));
    charged->CurrentItemCandrop = 3;
    charged->Stack = 1;
    g->IIDOnBoard.push_back(empty);
    g->IIDOnBoard.push_back(charged);
    chargedRecord = charged;
  }
  // Kept so that the test can drain this producer later.
  IngameItemDataPtr chargedRecord;
};

TEST_F(HintLoopTest, TheHandPointsOnlyAtProducersWithChargesLeft) {
  engine::GameObject* hand = state->handTutorial.Get();
  ASSERT_EQ(board->GetItemHoldersContainItem("1_2_4").size(), 2u);
  ASSERT_EQ(chargedRecord->CurrentItemCandrop, 3);
  const engine::Vec3 at = board->GetItemHolder(Point(0, 4))->GetPosition();
  bool shown = false;
  // Looks after each step and stops at the first one that shows the hand, for at most 600 steps,
  // so the position is read while the hand is still there.
  for (int i = 0; i < 60 * 10 && !shown; ++i) {
    hw.Step(1);
    shown = hand->ActiveSelf();
  }
  ASSERT_TRUE(shown);
  // The two producers are two columns apart, so this tolerance tells the charged one from the
  // empty one.
  EXPECT_NEAR(hand->WorldPosition().x, at.x, 0.01f);
  EXPECT_NEAR(hand->WorldPosition().y, at.y, 0.01f);
  hw.Advance(1.8);
  EXPECT_FALSE(hand->ActiveSelf());
  // Without charges anywhere the hand stays hidden.
  chargedRecord->CurrentItemCandrop = 0;
  // Checked at each of the 300 steps, because a hand that came and went would escape a single
  // check at the end.
  for (int i = 0; i < 60 * 5; ++i) {
    hw.Step(1);
    ASSERT_FALSE(hand->ActiveSelf());
  }
}
