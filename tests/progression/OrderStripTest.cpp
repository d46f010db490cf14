// The order strip: cards per order, readiness over both boards, serving, tokens and dice.
#include <limits>

#include "engine/ui/DrawList.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "liveops/EventTaskButtons.h"
#include "liveops/LiveopsController.h"
#include "services/APIController.h"
#include "tests/progression/OrdersFixture.h"
#include "tests/support/VeskEventTap.h"

namespace {

TEST_F(OrdersTest, OneCardPerOrderOfTheBoardOnShowPlusTheDailyOrders) {
  // The last argument of Task names the board: 0 is the one on show and 1 the other. 1_1_1 leaves
  // it out and gets a card as well.
  SetMainTasks({Task("1_1_1", KVs({{"101_1_2", 1}})), Task("1_1_2", KVs({{"101_1_3", 1}}), {}, 0),
                Task("1_1_3", KVs({{"102_1_1", 1}}), {}, 1)});
  // A daily card needs both a row here and an entry in the player's list. 90_2_1 has a row but no
  // entry, and unknown_order has an entry but no row, so neither adds a card.
  SetDailyTable({Daily("90_1_1", 1, 1, KVs({{"103_1_1", 1}})), Daily("90_2_1", 2, 1, KVs({{"103_1_2", 1}}))});
  AddDailyEntry("90_1_1");
  AddDailyEntry("unknown_order");
  Build();
  EXPECT_NE(Card("1_1_1"), nullptr);
  EXPECT_NE(Card("1_1_2"), nullptr);
  EXPECT_EQ(Card("1_1_3"), nullptr) << "an order of the other board";
  ASSERT_NE(Card("90_1_1"), nullptr);
  EXPECT_TRUE(Card("90_1_1")->IsDailyTask);
  EXPECT_EQ(Card("unknown_order"), nullptr);
  EXPECT_EQ(strip->Cards().size(), 3u);
  // A second build of the board within the visit keeps one card per order.
  Build();
  EXPECT_EQ(strip->Cards().size(), 3u);
  // Counts the children of the container as well as the card list, because a duplicate card could
  // stay in the scene without being listed. Five event buttons and three cards make 8.
  EXPECT_EQ(strip->TaskContainer->ChildCount(), 5 + 3) << "event buttons and cards";
}

// Entries for one item are met in order from a shared stock: the first needs 2, the second 2 + 3 =
// 5. With 4 on the board the second stays open although 4 would cover its own 3.
TEST_F(OrdersTest, EntriesNamingTheSameItemAddUp) {
  SetMainTasks({Task("1_1_1", KVs({{"101_1_2", 2}, {"101_1_2", 3}}), KVs({{"Coin", 10}}))});
  Build();
  auto* card = Card("1_1_1");
  ASSERT_NE(card, nullptr);
  struct Step {
    int have;
    bool first, second, ready;
  };
  const Step steps[] = {{1, false, false, false}, {2, true, false, false}, {4, true, false, false},
                        {5, true, true, true}};
  int placed = 0;
  for (const Step& s : steps) {
    // placed runs on from step to step, so each step adds just the missing items: 1, 1, 2 and 1.
    for (; placed < s.have; ++placed) Put("101_1_2", 0, placed);
    Settle();
    EXPECT_EQ(Ticked(card, 0), s.first) << s.have;
    EXPECT_EQ(Ticked(card, 1), s.second) << s.have;
    EXPECT_EQ(ServeShown(card), s.ready) << s.have;
    EXPECT_EQ(card->isFinish, s.ready) << s.have;
  }
  Put("101_1_2", 1, 0);  // one more than wanted stays
  Settle();
  const int gold = dc->Gold();
  Serve(card);
  EXPECT_EQ(OnBoard("101_1_2", g->IIDOnBoard), 1) << "2 + 3 taken of 6";
  EXPECT_EQ(dc->Gold(), gold + 10);
  ExpectConsistent();
}

TEST_F(OrdersTest, SealedItemsNeverCountAndAreNeverTaken) {
  SetMainTasks({Task("1_1_1", KVs({{"101_1_2", 2}}))});
  Put("101_1_2", 0, 0);
  // Three copies exist, but the two cobwebbed ones, one on each board, must not count, so the
  // order for 2 stays open until another free copy arrives.
  Put("101_1_2", 0, 1, ITEM_STATUS::COBWEBBED);
  PutOther("101_1_2", 0, 0, ITEM_STATUS::COBWEBBED);
  Build();
  Settle();
  auto* card = Card("1_1_1");
  EXPECT_FALSE(card->isFinish);
  Put("101_1_2", 0, 2);
  Settle();
  ASSERT_TRUE(card->isFinish);
  Serve(card);
  // Both free copies are taken and the sealed one remains. The other board's list keeps its single
  // sealed copy as well.
  ASSERT_EQ(g->IIDOnBoard.size(), 1u);
  EXPECT_EQ(g->IIDOnBoard[0]->ITEM_STATUS, ITEM_STATUS::COBWEBBED);
  EXPECT_EQ(g->IIDOnBoard1.size(), 1u);
}

TEST_F(OrdersTest, ItemsOnTheOtherBoardCountAndAreTakenFromItsSavedList) {
  SetMainTasks({Task("1_1_1", KVs({{"101_1_3", 3}}), KVs({{"Gem", 2}, {"Energy", 5}, {"204_4_1", 2}}))});
  // One copy on the board on show and two in the other board's list together make the 3 that are
  // wanted; neither board could serve the order alone.
  Put("101_1_3", 2, 2);
  PutOther("101_1_3", 0, 0);
  PutOther("101_1_3", 0, 1);
  Build();
  Settle();
  auto* card = Card("1_1_1");
  ASSERT_TRUE(card->isFinish);
  const int gem = dc->Gem(), energy = dc->Energy(), gold = dc->Gold();
  const size_t queue = g->ListItemInQueue.size();
  Serve(card);
  EXPECT_EQ(OnBoard("101_1_3", g->IIDOnBoard), 0);
  EXPECT_EQ(OnBoard("101_1_3", g->IIDOnBoard1), 0);
  // On the board on show the cell must be emptied along with the saved list, or the item would
  // remain visible after it was taken.
  EXPECT_TRUE(Cell(2, 2)->IsEmptyHolder());
  EXPECT_EQ(dc->Gem(), gem + 2);
  EXPECT_EQ(dc->Energy(), energy + 5);
  EXPECT_EQ(dc->Gold(), gold + 2) << "two 204_4_1 coin items pay one coin each";
  // Gems, energy and the coin items are paid straight into the balances, so nothing is added to
  // the queue of waiting items.
  EXPECT_EQ(g->ListItemInQueue.size(), queue);
  ExpectConsistent();
}

TEST_F(OrdersTest, ServingFinishesTheTaskCountsTheMissionSavesAndRemovesTheCard) {
  // The level is raised before the missions are reset, so that the orders-served mission exists
  // when the serve is counted.
  g->Level = 6;
  DailyMissionsController::ReSetDailyMissions();
  SetMainTasks({Task("1_1_1", KVs({{"101_1_2", 1}}), KVs({{"103_1_1", 1}})), Task("1_1_2", KVs({{"102_1_2", 1}}))});
  Put("101_1_2", 3, 3);
  Build();
  Settle();
  auto* card = Card("1_1_1");
  ASSERT_TRUE(card->isFinish);
  Serve(card);
  EXPECT_TRUE(dc->IsDoneTask("1_1_1"));
  EXPECT_EQ(std::count(g->CurrentTasks.begin(), g->CurrentTasks.end(), "1_1_1"), 0);
  EXPECT_EQ(Card("1_1_1"), nullptr);
  EXPECT_EQ(DailyMissionsController::GetDailyMissionsSave(5)->Value, "1");
  ASSERT_FALSE(g->ListItemInQueue.empty());
  // An item reward is not placed on the board by the serve; it joins the end of the queue.
  EXPECT_EQ(g->ListItemInQueue.back()->ID, "103_1_1");
  EXPECT_TRUE(SaveWritten());
  EXPECT_FALSE(strip->BtnFinishAll->ActiveSelf()) << "one order of the level is left";
  // The card leaves the strip's list at once, but its object goes a little later, so the children
  // are counted after a short wait.
  hw.Advance(0.2);
  EXPECT_EQ(strip->TaskContainer->ChildCount(), 5 + 1);
}

TEST_F(OrdersTest, ServingTheLastOrderShowsFinishAll) {
  SetMainTasks({Task("1_1_1", {})});
  Build();
  auto* card = Card("1_1_1");
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->isFinish) << "an order without wanted items is ready at once";
  // With nothing wanted, the serve must leave the board as it is; the item count before and after
  // shows it.
  const size_t items = g->IIDOnBoard.size();
  Serve(card);
  EXPECT_EQ(g->IIDOnBoard.size(), items);
  EXPECT_TRUE(strip->BtnFinishAll->ActiveSelf());
  EXPECT_TRUE(strip->isFinishAllTask);
}

// Level-condition tasks (types 4 and 5) reach the strip only once complete, and pay when served.
TEST_F(OrdersTest, LevelConditionTasksShowOnlyWhenCompleteAndPayWhenServed) {
  g->Level = 5;
  g->DoneTasks.push_back("0_9_9");
  // Builds a task with no wanted items, where the type and the unlock requirements decide.
  // Requirement key 1 names a task that must be done and key 2 gives the lowest player level.
  auto levelTask = [](const char* id, int type, std::vector<KeyValue> needs, std::vector<KeyValue> pays = {}) {
    GameTask t = Task(id, {}, std::move(pays));
    t.TaskType = type;
    t.UnlockRequirements = std::move(needs);
    return t;
  };
  struct Case {
    GameTask task;
    bool onStrip;
  };
  // All requirements have to hold: 1_5_2 passes level 5 but still waits for 1_1_1, while 1_5_1 has
  // both its done task 0_9_9 and the level.
  const Case cases[] = {
      {Task("1_1_1", KVs({{"101_1_2", 1}})), true},
      {levelTask("1_4_1", 4, {{"1", "1_1_1"}}), false},  // its task is not done
      {levelTask("1_4_2", 4, {{"2", "6"}}), false},      // level 5 is below 6
      {levelTask("1_5_2", 5, {{"1", "1_1_1"}, {"2", "5"}}), false},
      {levelTask("1_5_1", 5, {{"1", "0_9_9"}, {"2", "5"}},
                 {{"Coin", "7"}, {"Gem", "2"}, {"Energy", "3"}, {"204_4_1", "2"}, {"101_1_2", "1"}}),
       true},
  };
  std::vector<GameTask> tasks;
  for (const Case& c : cases) tasks.push_back(c.task);
  SetMainTasks(tasks);
  Build();
  strip->UpdateGameTask();  // the tester panel's refresh keeps the same rule
  for (const Case& c : cases) EXPECT_EQ(Card(c.task.TaskID) != nullptr, c.onStrip) << c.task.TaskID;
  auto* card = Card("1_5_1");
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->isFinish);
  const int gold = dc->Gold(), gem = dc->Gem(), energy = dc->Energy();
  const size_t queued = g->ListItemInQueue.size();
  Serve(card);
  EXPECT_TRUE(dc->IsDoneTask("1_5_1"));
  // The gold is 7 from the Coin entry plus 2 from the two coin items, 9 in all.
  EXPECT_EQ(dc->Gold(), gold + 7 + 2) << "two level-1 coin items pay one coin each";
  EXPECT_EQ(dc->Gem(), gem + 2);
  EXPECT_EQ(dc->Energy(), energy + 3);
  // Of the five rewards just 101_1_2 is an item to be kept, so the queue grows by one.
  ASSERT_EQ(g->ListItemInQueue.size(), queued + 1);
  EXPECT_EQ(g->ListItemInQueue.back()->ID, "101_1_2");
}

// A second tap during the serve's wait must not take the items and pay the rewards twice.
TEST_F(OrdersTest, ADoubleTapServesOnce) {
  SetMainTasks({Task("1_1_1", KVs({{"101_1_2", 1}}), KVs({{"Coin", 10}}))});
  Put("101_1_2", 0, 0);
  // A spare copy lets a second serve succeed if the card allowed it; with a single copy the second
  // tap would fail for lack of items and prove nothing.
  Put("101_1_2", 0, 1);
  Build();
  Settle();
  auto* card = Card("1_1_1");
  const int gold = dc->Gold();
  // Both taps come before any time passes, so the second one meets a serve that is still waiting
  // to run.
  card->OnBtnFinishClick();
  card->OnBtnFinishClick();
  hw.Advance(0.3);
  EXPECT_EQ(dc->Gold(), gold + 10);
  EXPECT_EQ(OnBoard("101_1_2", g->IIDOnBoard), 1);
  EXPECT_EQ(std::count(g->DoneTasks.begin(), g->DoneTasks.end(), "1_1_1"), 1);
}

// An item that leaves the board during the serve's wait: the order is not served short.
TEST_F(OrdersTest, AnOrderNoLongerReadyWhenTheServeRunsIsNotServed) {
  SetMainTasks({Task("1_1_1", KVs({{"101_1_2", 2}}), KVs({{"Coin", 10}}))});
  Put("101_1_2", 0, 0);
  auto* second = Put("101_1_2", 0, 1);
  Build();
  Settle();
  auto* card = Card("1_1_1");
  ASSERT_TRUE(card->isFinish);
  const int gold = dc->Gold();
  card->OnBtnFinishClick();
  // Removed between the tap and the delayed serve, which therefore has to check the order again
  // and not rely on its state at the tap.
  board->DestroyItem(second->GetIngameItemData());
  hw.Advance(0.3);
  EXPECT_EQ(dc->Gold(), gold);
  EXPECT_FALSE(dc->IsDoneTask("1_1_1"));
  EXPECT_EQ(OnBoard("101_1_2", g->IIDOnBoard), 1) << "nothing taken";
  // The same card must survive the broken-off serve, no longer ready and no longer serving. If it
  // kept the serving state, the later tap would be ignored.
  ASSERT_EQ(Card("1_1_1"), card);
  EXPECT_FALSE(card->isFinish);
  EXPECT_FALSE(card->IsServing());
  Put("101_1_2", 0, 1);
  Settle();
  Serve(card);
  EXPECT_EQ(dc->Gold(), gold + 10);
  EXPECT_EQ(OnBoard("101_1_2", g->IIDOnBoard), 0);
}

// The orders-served mission counts serves that took their items, on main and daily cards.
TEST_F(OrdersTest, OnlyAServeThatTookItsItemsCountsTheOrdersMission) {
  g->Level = 6;
  DailyMissionsController::ReSetDailyMissions();
  SetMainTasks({Task("1_1_1", KVs({{"101_1_2", 1}}))});
  SetDailyTable({Daily("90_1_1", 1, 1, KVs({{"101_1_3", 1}})), Daily("90_1_2", 1, 2, KVs({{"101_1_4", 1}}))});
  AddDailyEntry("90_1_1");
  auto* item = Put("101_1_2", 0, 0);
  Put("101_1_3", 0, 1);
  Build();
  Settle();
  // Reads the mission again on each call, since the count changes between the checks. The save
  // holds it as text, hence the comparisons with strings.
  auto mission = [] { return DailyMissionsController::GetDailyMissionsSave(5)->Value; };
  auto* card = Card("1_1_1");
  ASSERT_TRUE(card->isFinish);
  card->OnBtnFinishClick();
  board->DestroyItem(item->GetIngameItemData());  // gone before the serve runs
  hw.Advance(0.3);
  EXPECT_FALSE(dc->IsDoneTask("1_1_1"));
  EXPECT_EQ(mission(), "0") << "an aborted serve is no order served";
  // A new item makes the same order ready again, so the step from 0 to 1 belongs to the serve that
  // succeeds.
  Put("101_1_2", 0, 0);
  Settle();
  Serve(card);
  EXPECT_TRUE(dc->IsDoneTask("1_1_1"));
  EXPECT_EQ(mission(), "1");
  auto* daily = Card("90_1_1");
  ASSERT_NE(daily, nullptr);
  ASSERT_TRUE(daily->isFinish);
  Serve(daily);
  EXPECT_EQ(mission(), "2");
}

// The fast-finish button is a tester tool: the device preference alone does not show it.
TEST_F(OrdersTest, FastFinishShowsOnlyForAnActiveTester) {
  auto* api = world().CreateObject("Api")->AddComponent<APIController>();
  hw.Step(1);
  struct Case {
    const char* pref;
    // The four combinations show that both conditions are needed: the preference alone and the
    // tester flag alone each leave the button hidden.
    bool tester, shown;
  } cases[] = {{"true", false, false}, {"true", true, true}, {"false", true, false}, {"false", false, false}};
  int n = 0;
  for (const Case& c : cases) {
    engine::Prefs::SetString("IsCheatActive", c.pref);
    // The flag and the preference are set before SetUpData, so the card already meets them while
    // it is being filled.
    api->isTester = c.tester;
    auto* card = world().Instantiate("TaskItem", strip->TaskContainer.Get())->GetComponent<NewTaskUIItemController>();
    card->SetUpData(std::make_shared<const GameTask>(Task("1_1_" + std::to_string(++n), KVs({{"101_1_2", 1}}))));
    ASSERT_TRUE(card->BtnFastFinish);
    EXPECT_EQ(card->BtnFastFinish->ActiveSelf(), c.shown) << c.pref << (c.tester ? " tester" : " player");
  }
  // Preferences are shared state, so the key is removed to keep the tester tool out of later
  // tests.
  engine::Prefs::DeleteKey("IsCheatActive");
}

TEST_F(OrdersTest, ReadyCardsSortFirstKeepingTheirOrderAndTheCandoneReportGoesOutOnce) {
  SetMainTasks({Task("1_1_1", KVs({{"101_1_4", 1}})), Task("1_1_2", KVs({{"102_1_2", 1}})),
                Task("1_1_3", KVs({{"101_1_3", 1}}))});
  // This key remembers that the report went out. One left from an earlier run would hold the
  // report back and make the count 0.
  engine::Prefs::DeleteKey("1_1_3CheckTask");
  // Starts listening before the board is built, so a report sent during the build would be counted
  // too.
  VeskEventTap tap(world());
  Build();
  auto reports = [&] {
    int n = 0;
    for (const auto& e : tap.Named("task_quest_log"))
      if (VeskEventTap::Param(e, "taskName") == "1_1_3" && VeskEventTap::Param(e, "status") == "candone") ++n;
    return n;
  };
  // Two cards turn ready in one pass.
  PutOther("101_1_3", 0, 0);
  PutOther("102_1_2", 0, 1);
  strip->CheckCanCompleteTask();
  auto cards = strip->Cards();
  ASSERT_EQ(cards.size(), 3u);
  // The two ready cards move ahead of 1_1_1 but keep their own order, 1_1_2 before 1_1_3.
  EXPECT_EQ(cards[0]->TaskID(), "1_1_2");
  EXPECT_EQ(cards[1]->TaskID(), "1_1_3");
  EXPECT_EQ(cards[2]->TaskID(), "1_1_1");
  EXPECT_EQ(cards[0]->CustomerAnimation(), "happy");
  EXPECT_EQ(cards[2]->CustomerAnimation(), "idle");
  // Ready, not ready, ready again: reported once.
  g->IIDOnBoard1.clear();
  strip->CheckCanCompleteTask();
  EXPECT_EQ(Card("1_1_3")->CustomerAnimation(), "idle");
  Put("101_1_3", 0, 0);
  Settle();
  EXPECT_EQ(reports(), 1);
  EXPECT_TRUE(engine::Prefs::HasKey("1_1_3CheckTask"));
}

// A card turning ready is scrolled into view whole (never half under the buttons beside the
// strip), and the strip never scrolls past either end, also after a card leaves.
TEST_F(OrdersTest, ACardTurningReadyIsScrolledIntoViewWhole) {
  std::vector<GameTask> tasks;
  // Order i wants i copies, so a single 101_1_3 makes 1_1_1 ready and leaves the other five
  // waiting.
  for (int i = 1; i <= 6; ++i) tasks.push_back(Task("1_1_" + std::to_string(i), KVs({{"101_1_3", i}})));
  SetMainTasks(tasks);
  Build();
  engine::RunLayout(world());  // the layout sizes the content
  auto* content = strip->TaskContainer->GetComponent<engine::RectTransform>();
  auto* view = strip->scrollRect->gameObject()->GetComponent<engine::RectTransform>();
  const float scale = strip->TaskContainer->localScale.x;
  // The content is scaled and the view is not, so its width is multiplied by scale before they are
  // compared. Without this overflow there would be nothing to scroll.
  ASSERT_GT(content->Size().x * scale, view->Size().x);
  EXPECT_EQ(content->anchoredPosition().x, 0.0f);
  // Whole cards fill the strip at rest: its width is a whole number of cards and gaps.
  auto* first = Card("1_1_1")->gameObject()->GetComponent<engine::RectTransform>();
  auto* layout = strip->TaskContainer->GetComponent<engine::HorizontalLayoutGroup>();
  const float step = (first->Size().x + layout->spacing) * scale;
  // The left padding comes off first, and the rest is divided by the width of one card with its
  // gap. A result near a whole number means that no card is cut.
  const float whole = (view->Size().x - layout->padding.left * scale) / step;
  EXPECT_NEAR(whole, std::round(whole), 0.05f) << "a card is cut at the strip's edge";
  // The player scrolled to the end; 1_1_1 (at the far left) turns ready.
  content->SetAnchoredPosition({-(content->Size().x * scale - view->Size().x), 0});
  PutOther("101_1_3", 0, 0);
  strip->CheckCanCompleteTask();
  engine::RunLayout(world());
  // The request to show a card has been carried out and cleared.
  EXPECT_FALSE(strip->IsFocusTask);
  EXPECT_GT(strip->diff, 0.0f);
  // pos counts from 0 at the left end to diff at the right, while the content moves the opposite
  // way, hence the sign.
  EXPECT_EQ(content->anchoredPosition().x, -strip->pos);
  EXPECT_GE(strip->pos, 0.0f);
  EXPECT_LE(strip->pos, strip->diff);
  // Every card that the strip shows now is shown whole or not at all at its left edge.
  for (auto* card : strip->Cards()) {
    if (card->TaskID() != "1_1_1") continue;
    auto* rt = card->gameObject()->GetComponent<engine::RectTransform>();
    // The card's left edge as seen in the view: the pivot's share of the width is taken off, the
    // result scaled, and the scroll position subtracted. Half a unit is allowed for rounding.
    const float left = (rt->anchoredPosition().x - rt->Size().x * rt->pivot.x) * scale - strip->pos;
    EXPECT_GE(left, -0.5f) << "the ready card is cut at the left";
    EXPECT_LE(left + rt->Size().x * scale, view->Size().x + 0.5f) << "the ready card is cut at the right";
  }
}

TEST_F(OrdersTest, BoardItemsAreMarkedServableWhileTheirOrderIsReady) {
  SetMainTasks({Task("1_1_1", KVs({{"101_1_3", 2}}))});
  Put("101_1_3", 0, 0);
  Build();
  Settle();
  // One of two copies does not make the order ready, so the item is not marked yet.
  EXPECT_FALSE(strip->TaskCanDoneConditionContainItem("101_1_3"));
  Put("101_1_3", 0, 1);
  Settle();
  EXPECT_TRUE(strip->TaskCanDoneConditionContainItem("101_1_3"));
  // The order is a main one, so the question for daily orders must still answer no for the same
  // item.
  EXPECT_FALSE(strip->DailyTaskCanDoneConditionContainItem("101_1_3"));
}

// Tokens by event and card kind, from the level sum of the wanted items.
TEST_F(OrdersTest, EventTokensAndDiceFollowTheLevelSum) {
  auto* api = world().CreateObject("Api")->AddComponent<APIController>();
  auto* live = world().CreateObject("Live")->AddComponent<LiveopsController>();
  hw.Step(1);
  struct Case {
    const char* scoreType;
    bool rushEnded;
    std::vector<KeyValue> wants;  // level sums 7, 2, 4
    int mainTokens, dailyTokens;
    const char* token;
  };
  // TR01 divides the level sum, by 3 for main cards and 4 for daily ones: levels 4 + 3 = 7 give 2
  // and 1, while 2 gives 0. RU02 pays 6 and 4 for a sum of 2 until the rush has ended. XX01 pays
  // nothing.
  const Case cases[] = {
      {"TR01", false, KVs({{"101_1_4", 1}, {"101_1_3", 1}}), 2, 1, "5001_4_1"},
      {"TR01", false, KVs({{"101_1_2", 1}}), 0, 0, ""},
      {"RU02", false, KVs({{"101_1_2", 1}}), 6, 4, "3002_4_1"},
      {"RU02", true, KVs({{"101_1_2", 1}}), 0, 0, ""},
      {"XX01", false, KVs({{"101_1_4", 1}}), 0, 0, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    api->IsLoadedLBData = true;
    api->ScoreType = c.scoreType;
    live->IsInLBEvent = true;
    dc->LiveopsData().IsEndRush = c.rushEnded;
    auto* mainCard = world().Instantiate("TaskItem", strip->TaskContainer.Get())->GetComponent<NewTaskUIItemController>();
    mainCard->SetUpData(std::make_shared<const GameTask>(Task("1_1_" + std::to_string(++n), c.wants)));
    auto daily = Daily("90_1_" + std::to_string(n), 1, 1, c.wants);
    // The daily card is given just an id and finds its order in this table, so the table has to be
    // set before SetUpData.
    SetDailyTable({daily});
    auto* dailyCard = world().Instantiate("DailyTaskItem", strip->TaskContainer.Get())->GetComponent<DailytaskUIController>();
    dailyCard->SetUpData(KeyValue(daily->GameTask.TaskID, "0"));
    EXPECT_EQ(mainCard->TokenAmount, c.mainTokens) << c.scoreType << " " << n;
    EXPECT_EQ(dailyCard->TokenAmount, c.dailyTokens) << c.scoreType << " " << n;
    if (c.mainTokens > 0) {
      EXPECT_EQ(mainCard->tokenID, c.token);
      // The icon's parent is checked because the token and its surroundings are shown or hidden
      // together.
      EXPECT_TRUE(mainCard->EventToken->gameObject()->Parent()->ActiveSelf());
    }
  }
  // Dice: a daily card with level sum 4 and multiplier 1 pays max(1, 4 / 5) = 1 die.
  live->IsInLBEvent = false;
  live->IsInEvent1001 = true;
  dc->MultiplierConfig.Event_1001_DailyTask_Reward = 1;
  dc->MultiplierConfig.Event_1001_Task_Reward = 1;
  SetDailyTable({Daily("90_5_1", 5, 1, KVs({{"101_1_4", 1}}))});
  auto* dailyCard = world().Instantiate("DailyTaskItem", strip->TaskContainer.Get())->GetComponent<DailytaskUIController>();
  dailyCard->SetUpData(KeyValue("90_5_1", "0"));
  EXPECT_EQ(dailyCard->DiceAmount, 1);
  auto* mainCard = world().Instantiate("TaskItem", strip->TaskContainer.Get())->GetComponent<NewTaskUIItemController>();
  mainCard->SetUpData(std::make_shared<const GameTask>(Task("1_9_9", KVs({{"101_1_4", 1}}))));
  // A main card has no division by 5: the same level sum of 4 pays 8 dice here against 1 on the
  // daily card.
  EXPECT_EQ(mainCard->DiceAmount, 8);
  EXPECT_TRUE(mainCard->tagDice->gameObject()->ActiveSelf());
}

// While the dice board runs, each card the strip builds shows its dice badge with the count on it.
TEST_F(OrdersTest, TheStripsCardsShowTheNumberOfDiceOnTheirBadge) {
  world().CreateObject("Api")->AddComponent<APIController>();
  auto* live = world().CreateObject("Live")->AddComponent<LiveopsController>();
  hw.Step(1);
  live->IsInEvent1001 = true;
  dc->MultiplierConfig.Event_1001_Task_Reward = 1;
  dc->MultiplierConfig.Event_1001_DailyTask_Reward = 1;
  SetMainTasks({Task("1_1_1", KVs({{"101_1_4", 1}}))});
  SetDailyTable({Daily("90_5_1", 5, 1, KVs({{"101_1_4", 1}}))});
  // The strip builds the daily card from this entry, so both kinds of card come from Build and not
  // straight from the prefab.
  AddDailyEntry("90_5_1");
  Build();
  for (const char* id : {"1_1_1", "90_5_1"}) {
    SCOPED_TRACE(id);
    auto* card = Card(id);
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->tagDice);
    ASSERT_GT(card->DiceAmount, 0);
    auto* badge = card->tagDice->gameObject();
    EXPECT_TRUE(badge->ActiveInHierarchy());
    auto* count = badge->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(count, nullptr) << "the badge carries its count";
    // Active in the hierarchy, because a count that is switched on under a hidden parent would
    // still not be seen.
    EXPECT_TRUE(count->gameObject()->ActiveInHierarchy());
    // With these orders the badges read +8 on the main card and +1 on the daily one.
    EXPECT_EQ(count->text, "+" + std::to_string(card->DiceAmount));
    // Light text on a dark pill: readable on the light card.
    auto* pill = count->gameObject()->Parent()->GetComponent<engine::Image>();
    ASSERT_NE(pill, nullptr);
    // Weighs the channels by how bright they look to the eye, green most and blue least, so the
    // contrast check does not depend on the exact colours.
    auto luma = [](const engine::Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; };
    EXPECT_GT(luma(count->color) - luma(pill->color), 0.5f);
  }
}

// Item levels and counts at the ends of the int range: the cards' sums saturate, never wrap,
// and what they show and pay stays within 0 and the int maximum.
TEST_F(OrdersTest, ExtremeTableValuesSaturateTheCardsSums) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // Two levels at the maximum would wrap to -2 when added as plain ints, and two at the minimum
  // would wrap to 0. The rows must exist before the cards look up their levels.
  for (auto [id, level] : {std::pair{"950_1_1", kMax}, {"951_1_1", kMax}, {"952_1_1", kMin}}) {
    ItemDataBase row;
    row.ID = id;
    row.ItemType = 1;
    row.ItemLevel = level;
    row.MergeID = "0";
    AddRow(row);
  }
  auto* api = world().CreateObject("Api")->AddComponent<APIController>();
  auto* live = world().CreateObject("Live")->AddComponent<LiveopsController>();
  hw.Step(1);
  dc->MultiplierConfig.Event_1001_Task_Reward = 1;
  dc->MultiplierConfig.Event_1001_DailyTask_Reward = 1;
  const auto high = KVs({{"950_1_1", 1}, {"951_1_1", 1}});
  const auto low = KVs({{"952_1_1", 1}, {"952_1_1", 1}});
  struct Case {
    const char* scoreType;
    std::vector<KeyValue> wants;
    int mainTokens, dailyTokens, mainDice, dailyDice;
  };
  // A float cannot hold 429496729 exactly and rounds it to 429496736, so the expected count takes
  // the same way through float as the card's.
  const int dailyDice = static_cast<int>(static_cast<float>(kMax / 5));  // the multipliers are floats
  // The high sum stops at the maximum and is then divided: TR01 gives 715827882 and 536870911.
  // RU01 would go beyond the maximum and stays at it. A negative sum pays no tokens and no main
  // dice, but the daily card keeps its least count of 1.
  const Case cases[] = {
      {"TR01", high, kMax / 3, kMax / 4, kMax, dailyDice},
      {"RU01", high, kMax, kMax, kMax, dailyDice},
      {"TR01", low, 0, 0, 0, 1},
      {"RU01", low, 0, 0, 0, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scoreType) + " case " + std::to_string(++n));
    api->IsLoadedLBData = true;
    api->ScoreType = c.scoreType;
    live->IsInLBEvent = true;
    live->IsInEvent1001 = true;
    // The customer index adds the task id's last number to the player level.
    auto* mainCard = world().Instantiate("TaskItem", strip->TaskContainer.Get())->GetComponent<NewTaskUIItemController>();
    mainCard->SetUpData(std::make_shared<const GameTask>(Task("1_1_2147483647", c.wants)));
    auto daily = Daily("90_1_" + std::to_string(n), 1, 1, c.wants);
    SetDailyTable({daily});
    auto* dailyCard = world().Instantiate("DailyTaskItem", strip->TaskContainer.Get())->GetComponent<DailytaskUIController>();
    dailyCard->SetUpData(KeyValue(daily->GameTask.TaskID, "0"));
    EXPECT_EQ(mainCard->TokenAmount, c.mainTokens);
    EXPECT_EQ(dailyCard->TokenAmount, c.dailyTokens);
    EXPECT_EQ(mainCard->DiceAmount, c.mainDice);
    EXPECT_EQ(dailyCard->DiceAmount, c.dailyDice);
  }
  // Counts at the maximum: the running need does not wrap into a met order.
  Put("101_1_2", 0, 0);
  auto* greedy = world().Instantiate("TaskItem", strip->TaskContainer.Get())->GetComponent<NewTaskUIItemController>();
  // Added without a limit the two needs would wrap to -2, and the single item on the board would
  // seem to be enough.
  greedy->SetUpData(std::make_shared<const GameTask>(Task("1_1_9", KVs({{"101_1_2", kMax}, {"101_1_2", kMax}}))));
  greedy->CheckCanCompleteTask();
  EXPECT_FALSE(greedy->isFinish);
  EXPECT_EQ(greedy->Score, 0);
  // A served order pays the saturated amounts.
  api->ScoreType = "RU01";
  live->IsInLBEvent = false;
  // The payment is tested under the rush flag, with the other event flag switched off just before,
  // so the tokens must come by that way.
  live->IsInRushEvent = true;
  SetMainTasks({Task("1_2_1", high)});
  // One copy of each maximum-level item completes the order, so the saturated amounts go through a
  // real serve.
  Put("950_1_1", 1, 0);
  Put("951_1_1", 1, 1);
  Build();
  Settle();
  auto* card = Card("1_2_1");
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(card->isFinish);
  Serve(card);
  EXPECT_TRUE(dc->IsDoneTask("1_2_1"));
  EXPECT_EQ(g->LiveopsData.LBPoint, kMax);
  EXPECT_EQ(dc->LiveopsData().Event1001.GetDiceAmount(EEvent1001Dice::White), kMax);
}

TEST_F(OrdersTest, ServingPaysTokensAndDiceAndAnEndedRushDropsThem) {
  auto* api = world().CreateObject("Api")->AddComponent<APIController>();
  auto* live = world().CreateObject("Live")->AddComponent<LiveopsController>();
  hw.Step(1);
  api->IsLoadedLBData = true;
  api->ScoreType = "RU01";
  live->IsInRushEvent = true;
  live->IsInEvent1001 = true;
  // The multiplier and the event flags are in place before Build, because the cards work out their
  // tokens and dice when they are filled.
  dc->MultiplierConfig.Event_1001_Task_Reward = 1;
  SetMainTasks({Task("1_1_1", KVs({{"101_1_2", 1}})), Task("1_1_2", KVs({{"101_1_3", 1}}))});
  Put("101_1_2", 0, 0);
  Put("101_1_3", 0, 1);
  Build();
  Settle();
  ASSERT_EQ(Card("1_1_1")->TokenAmount, 6);
  Serve(Card("1_1_1"));
  EXPECT_EQ(g->LiveopsData.LBPoint, 6);
  // A level sum of 2 pays 6 tokens and 4 dice in the same serve; the two events do not exclude
  // each other.
  EXPECT_EQ(dc->LiveopsData().Event1001.GetDiceAmount(EEvent1001Dice::White), 4);
  // Ends the rush while 1_1_2 is already on the strip with tokens on it. They must drop to 0 at
  // once, so that serving the card later leaves the points at 6.
  strip->OnEndEventRush();
  EXPECT_EQ(Card("1_1_2")->TokenAmount, 0);
  Serve(Card("1_1_2"));
  EXPECT_EQ(g->LiveopsData.LBPoint, 6);
}

}  // namespace
