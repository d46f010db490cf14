// Timed daily orders: draws, replacements by difficulty step, timeouts, the daily card.
#include <algorithm>

#include "engine/ui/Graphic.h"
#include "progression/InfoDailyTaskController.h"
#include "tests/progression/OrdersFixture.h"

namespace {

// Daily orders live in g->ListCurrentDailyTasks as pairs of a row id and the time they were drawn.
// The tests fill a table, age entries through AddDailyEntry's second argument (seconds), call the
// manager and read the ids back in list order.
class DailyOrdersTest : public OrdersTest {
 protected:
  // Kinds 1 and 2 with steps 1 to 12 (two rows at step 1 of kind 1), kind 3 from level 10.
  void StandardTable() {
    std::vector<std::shared_ptr<const DailyGameTask>> rows;
    // The step doubles as amount and pay in kind 1: k1_5 wants five of 103_1_1 and pays 5 coins.
    // Kind 2 keeps its amount at 1.
    for (int step = 1; step <= 12; ++step) {
      rows.push_back(Daily("k1_" + std::to_string(step), 1, step, KVs({{"103_1_1", step}}), KVs({{"Coin", step}})));
      rows.push_back(Daily("k2_" + std::to_string(step), 2, step, KVs({{"104_1_1", 1}}), KVs({{"Coin", step}})));
    }
    rows.push_back(Daily("k1_1b", 1, 1, KVs({{"103_1_2", 1}})));
    // The last two arguments are the time limit in seconds and the level from which the kind may
    // be drawn.
    rows.push_back(Daily("k3_1", 3, 1, KVs({{"105_1_1", 1}}), {}, 600, 10));
    SetDailyTable(rows);
  }
  KeyValue* Entry(const std::string& prefix) {
    for (auto& kv : g->ListCurrentDailyTasks)
      if (kv.Key.rfind(prefix, 0) == 0) return &kv;
    return nullptr;
  }
};

TEST_F(DailyOrdersTest, AFreshSetDrawsOneStepOneOrderPerEligibleKind) {
  StandardTable();
  DailyTasksManager::ResetDailyTask();
  auto ids = DailyIds();
  ASSERT_EQ(ids.size(), 2u) << "kind 3 opens at level 10";
  // Kind 1 has two rows at step 1 and either may be drawn, so the test must accept both.
  EXPECT_TRUE(ids[0] == "k1_1" || ids[0] == "k1_1b") << ids[0];
  EXPECT_EQ(ids[1], "k2_1");
  g->Level = 10;
  // The unlock check only adds the kind that is missing. The two orders already drawn keep their
  // places, so k3_1 comes third.
  DailyTasksManager::CheckNewDailyUnlock();
  ids = DailyIds();
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[2], "k3_1");
  EXPECT_NEAR(g->ListCurrentDailyTasks[2].GetValueToDouble(), Now(), 1e-3);
}

TEST_F(DailyOrdersTest, AnEmptyTableDrawsNothing) {
  SetDailyTable({});
  DailyTasksManager::ResetDailyTask();
  DailyTasksManager::CheckNewDailyUnlock();
  EXPECT_TRUE(g->ListCurrentDailyTasks.empty());
  // This id has no row, so there is no time limit to hold its great age against. The entry stays
  // in the list through the timeout pass but gets no card.
  AddDailyEntry("left_from_an_older_table", 100000);
  DailyTasksManager::CheckDailyTaskTimeOut();
  Build();
  EXPECT_EQ(DailyIds().size(), 1u);
  EXPECT_TRUE(strip->Cards().empty());
  EXPECT_FALSE(DailyTasksManager::DailyTaskConditionContainItem("101_1_1"));
}

TEST_F(DailyOrdersTest, UnlockChecksStopAtSixOrdersBelowLevel95AndAtTwelve) {
  std::vector<std::shared_ptr<const DailyGameTask>> rows;
  for (int kind = 1; kind <= 13; ++kind) rows.push_back(Daily("o" + std::to_string(kind), kind, 1, {}));
  SetDailyTable(rows);
  struct Case {
    int level;
    int current;
    size_t after;
  };
  // The limit is tested once, before the pass, and not after each added order. With 13 kinds,
  // level 94 with 6 orders gets nothing, but with 5 it gets the other 8 and ends at 13. Level 95
  // with 6 also ends at 13, while 12 orders stop the check even at level 120.
  for (Case c : {Case{94, 6, 6}, Case{95, 6, 13}, Case{94, 5, 13}, Case{120, 12, 12}}) {
    g->Level = c.level;
    g->ListCurrentDailyTasks.clear();
    for (int kind = 1; kind <= c.current; ++kind) AddDailyEntry("o" + std::to_string(kind));
    DailyTasksManager::CheckNewDailyUnlock();
    EXPECT_EQ(g->ListCurrentDailyTasks.size(), c.after) << "level " << c.level << " with " << c.current;
  }
}

TEST_F(DailyOrdersTest, ReplacementsClimbOnServeAndFallOnTimeoutBetweenOneAndTwelve) {
  StandardTable();
  struct Case {
    const char* from;
    bool served;
    const char* to;
  };
  for (Case c : {Case{"k2_3", true, "k2_4"}, Case{"k2_12", true, "k2_12"}, Case{"k2_5", false, "k2_4"},
                 Case{"k2_1", false, "k2_1"}}) {
    g->ListCurrentDailyTasks.clear();
    AddDailyEntry(c.from, 100);
    // A copy is passed because the call writes the replacement back into its argument. It must end
    // up equal to the new list entry, id and stamp alike.
    KeyValue kv = g->ListCurrentDailyTasks[0];
    DailyTasksManager::ResetDailyTask1Type(kv, c.served);
    ASSERT_EQ(g->ListCurrentDailyTasks.size(), 1u);
    EXPECT_EQ(g->ListCurrentDailyTasks[0].Key, c.to) << c.from;
    EXPECT_EQ(kv, g->ListCurrentDailyTasks[0]);
    EXPECT_NEAR(kv.GetValueToDouble(), Now(), 1e-3) << "a replacement is drawn now";
  }
  // No row at the target step: the kind loses its order until the next unlock check.
  SetDailyTable({Daily("only_1", 7, 1, {}), Daily("only_3", 7, 3, {})});
  // Serving only_1 aims at step 2, which has no row. The draw does not skip ahead to only_3, and
  // the later unlock check starts the kind at step 1 again.
  g->ListCurrentDailyTasks.clear();
  AddDailyEntry("only_1");
  KeyValue kv = g->ListCurrentDailyTasks[0];
  DailyTasksManager::ResetDailyTask1Type(kv, true);
  EXPECT_TRUE(g->ListCurrentDailyTasks.empty());
  DailyTasksManager::CheckNewDailyUnlock();
  EXPECT_EQ(DailyIds(), std::vector<std::string>{"only_1"});
}

// A main task naming an item needs it while fewer instances than naming entries are on the boards.
TEST_F(DailyOrdersTest, MainTaskNeedsCountEntriesNotAmounts) {
  // Two entries name 101_1_2, so two instances meet the need, not the 6 that the amounts add up
  // to. One on the first board leaves 1 < 2, and a second on the other board ends it.
  SetMainTasks({Task("1_1_1", KVs({{"101_1_2", 5}})), Task("1_1_2", KVs({{"101_1_2", 1}}))});
  EXPECT_TRUE(DailyTasksManager::IsMainTaskRequiredItemID("101_1_2"));
  EXPECT_TRUE(DailyTasksManager::IsMainTaskRequiredItemTypeID(101));
  Put("101_1_2", 0, 0);
  EXPECT_TRUE(DailyTasksManager::IsMainTaskRequiredItemID("101_1_2"));
  PutOther("101_1_2", 0, 0);
  EXPECT_FALSE(DailyTasksManager::IsMainTaskRequiredItemID("101_1_2"));
  EXPECT_FALSE(DailyTasksManager::IsMainTaskRequiredItemTypeID(101));
  EXPECT_FALSE(DailyTasksManager::IsMainTaskRequiredItemID("102_1_1")) << "not listed";
}

TEST_F(DailyOrdersTest, AKindWhoseOrdersWantANeededTypeWaitsAndRewardsThatHelpArePreferred) {
  // a_1 wants 101_1_1, not the needed 101_1_3, yet kind 1 still waits because the comparison is by
  // type 101. In kind 2, b_1x wins over b_1 because it pays the needed item.
  SetMainTasks({Task("1_1_1", KVs({{"101_1_3", 1}}))});
  SetDailyTable({Daily("a_1", 1, 1, KVs({{"101_1_1", 1}})), Daily("b_1", 2, 1, KVs({{"104_1_1", 1}})),
                 Daily("b_1x", 2, 1, KVs({{"104_1_2", 1}}), KVs({{"101_1_3", 1}}))});
  // Repeated because a single draw could hit b_1x by luck. An even pick between the two rows would
  // pass five times in only 1 of 32 runs.
  for (int i = 0; i < 5; ++i) {
    DailyTasksManager::ResetDailyTask();
    EXPECT_EQ(DailyIds(), std::vector<std::string>{"b_1x"}) << "kind 1 wants chain 101, which the main task lacks";
  }
  // One instance on the other board meets the main task's need, so kind 1 may be drawn again. The
  // second id is not checked, since either row of kind 2 may now come.
  PutOther("101_1_3", 0, 0);
  DailyTasksManager::ResetDailyTask();
  ASSERT_EQ(DailyIds().size(), 2u);
  EXPECT_EQ(DailyIds()[0], "a_1");
}

TEST_F(DailyOrdersTest, TimeoutsAtLoadReplaceEveryOrderThatRanOut) {
  SetDailyTable({Daily("x_1", 1, 1, {}, {}, 600), Daily("y_1", 2, 1, {}, {}, 600), Daily("y_2", 2, 2, {}, {}, 600),
                 Daily("z_2", 3, 2, {}, {}, 600), Daily("z_1", 3, 1, {}, {}, 600)});
  // x_1 falls to step 1 again and is redrawn; z_2 falls to z_1; y_2 has time left.
  AddDailyEntry("x_1", 700);
  AddDailyEntry("y_2", 599);
  AddDailyEntry("z_2", 601);
  AddDailyEntry("gone", 10000);
  // A replacement takes the place of the order it replaces, so the results can be checked by the
  // index at which each entry was added.
  DailyTasksManager::CheckDailyTaskTimeOut();
  auto ids = DailyIds();
  ASSERT_EQ(ids.size(), 4u);
  EXPECT_EQ(ids[0], "x_1");
  EXPECT_NEAR(g->ListCurrentDailyTasks[0].GetValueToDouble(), Now(), 1e-3);
  EXPECT_EQ(ids[1], "y_2") << "599 s of 600";
  EXPECT_EQ(ids[2], "z_1");
  EXPECT_EQ(ids[3], "gone") << "unknown orders are not checked";
}

TEST_F(DailyOrdersTest, TheCardCountsDownAndIsReplacedWhenTimeRunsOut) {
  SetDailyTable({Daily("t_2", 1, 2, KVs({{"103_1_1", 1}}), {}, 100), Daily("t_1", 1, 1, KVs({{"103_1_2", 1}}), {}, 100)});
  // The order has used 50 of its 100 seconds, so 50 are left when the card is built.
  AddDailyEntry("t_2", 50);
  Build();
  auto* card = dynamic_cast<DailytaskUIController*>(Card("t_2"));
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->Clock->ActiveSelf());
  hw.Advance(2);
  EXPECT_EQ(card->txtTimeCountDown->text, "00:48");
  // The bar fills with elapsed time: 52 of 100 seconds gives 0.52. The tolerance leaves room for
  // one second, which is 0.01 here.
  EXPECT_NEAR(card->imgProgressTimeCOuntDown->fillAmount, 0.52f, 0.011f);
  // Now 72 seconds are used and 28 left, which is late enough for the customer to turn unhappy.
  hw.Advance(20);
  EXPECT_TRUE(card->unHappy);
  EXPECT_EQ(card->CustomerAnimation(), "frustrating");
  // This brings the order to 102 of 100 seconds. The falling step turns t_2 into t_1, and the card
  // must be swapped, not joined by a second one.
  hw.Advance(30);
  EXPECT_EQ(Card("t_2"), nullptr);
  EXPECT_EQ(DailyIds(), std::vector<std::string>{"t_1"});
  auto* next = Card("t_1");
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(strip->Cards().size(), 1u);
}

TEST_F(DailyOrdersTest, ServingADailyOrderPaysAndDrawsAHarderOneWithoutFinishingAMainTask) {
  SetMainTasks({Task("1_1_1", KVs({{"102_1_2", 1}}))});
  SetDailyTable({Daily("d_1", 1, 1, KVs({{"103_1_1", 2}}), KVs({{"Coin", 7}})), Daily("d_2", 1, 2, KVs({{"103_1_2", 1}}))});
  AddDailyEntry("d_1");
  // d_1 wants two of the item. With one on each board it can be served only if both boards are
  // counted, and serving must take from both.
  Put("103_1_1", 0, 0);
  PutOther("103_1_1", 1, 1);
  Build();
  Settle();
  auto* card = Card("d_1");
  ASSERT_TRUE(card && card->isFinish);
  EXPECT_FALSE(dynamic_cast<DailytaskUIController*>(card)->Clock->ActiveSelf());
  EXPECT_TRUE(strip->DailyTaskCanDoneConditionContainItem("103_1_1"));
  // Read before the click, because the pay is added within the click itself. The boards and cards
  // are checked only after a short wait.
  const int gold = dc->Gold();
  card->OnBtnFinishClick();
  EXPECT_EQ(dc->Gold(), gold + 7) << "a daily order serves at once";
  hw.Advance(0.3);
  EXPECT_EQ(OnBoard("103_1_1", g->IIDOnBoard) + OnBoard("103_1_1", g->IIDOnBoard1), 0);
  EXPECT_EQ(DailyIds(), std::vector<std::string>{"d_2"});
  // The main task stays open and keeps its card, as a daily order is not entered among the done
  // tasks.
  EXPECT_TRUE(g->DoneTasks.empty());
  EXPECT_TRUE(SaveWritten());
  EXPECT_EQ(Card("d_1"), nullptr);
  EXPECT_NE(Card("d_2"), nullptr);
  EXPECT_NE(Card("1_1_1"), nullptr);
}

TEST_F(DailyOrdersTest, AnOldDaysCardStillServesButItsReplacementStaysOutOfTheNewList) {
  SetDailyTable({Daily("d_1", 1, 1, KVs({{"103_1_1", 1}}), KVs({{"Gem", 3}})), Daily("d_2", 1, 2, {}),
                 Daily("e_1", 2, 1, KVs({{"104_1_1", 1}}))});
  AddDailyEntry("d_1");
  Build();
  Put("103_1_1", 0, 0);
  Settle();
  auto* card = Card("d_1");
  ASSERT_TRUE(card->isFinish);
  // The new day's set: both kinds drawn again, d_1 among them, with a new stamp.
  hw.Advance(1.5);
  // The clock was moved on first so that the redrawn d_1 gets another stamp. Both entries have the
  // same id, so only the stamp tells the old card's order from the new one.
  DailyTasksManager::ResetNewDayData();
  auto fresh = DailyIds();
  ASSERT_EQ(fresh.size(), 2u);
  const int gem = dc->Gem();
  Serve(card);
  EXPECT_EQ(dc->Gem(), gem + 3);
  EXPECT_EQ(OnBoard("103_1_1", g->IIDOnBoard), 0);
  EXPECT_EQ(DailyIds(), fresh) << "the old card's replacement does not enter the new list";
}

TEST_F(DailyOrdersTest, TheInformationPopupMarksItsTutorialOnceAndCloses) {
  SetDailyTable({Daily("i_1", 1, 1, KVs({{"103_1_1", 1}}))});
  AddDailyEntry("i_1");
  Build();
  auto* card = dynamic_cast<DailytaskUIController*>(Card("i_1"));
  ASSERT_NE(card, nullptr);
  card->OnBtnInfoClick();
  hw.Step(1);
  auto* info = world().FindObjectOfType<InfoDailyTaskController>();
  ASSERT_NE(info, nullptr);
  info->OnHide();
  // The popup still exists while it closes, so a second call can reach it. The tutorial mark must
  // not be added twice.
  info->OnHide();
  EXPECT_TRUE(dc->IsDoneTutorial("tut_dailyTask_2"));
  EXPECT_EQ(std::count(g->Tutorials.begin(), g->Tutorials.end(), "tut_dailyTask_2"), 1);
  EXPECT_TRUE(SaveWritten());
  hw.Advance(0.3);
  EXPECT_EQ(world().FindObjectOfType<InfoDailyTaskController>(), nullptr);
}

}  // namespace

// Rows that reach the table without the load's check (a table set in code) still step safely.
TEST_F(DailyOrdersTest, ExtremeStepsReplaceWithoutOverflow) {
  struct Case {
    int step;
    bool served;
    const char* to;
  };
  // The step is brought into 1 to 12 before it moves. The smallest int becomes 1 and then 2 when
  // served, and the largest becomes 12 and then 11 on timeout. Moving first would overflow at the
  // ends. The smallest int is written as a subtraction because 2147483648 does not fit an int.
  for (Case c : {Case{-2147483647 - 1, false, "e_1"}, Case{2147483647, true, "e_12"},
                 Case{-2147483647 - 1, true, "e_2"}, Case{2147483647, false, "e_11"}}) {
    SetDailyTable({Daily("extreme", 5, c.step, {}), Daily("e_1", 5, 1, {}), Daily("e_2", 5, 2, {}),
                   Daily("e_11", 5, 11, {}), Daily("e_12", 5, 12, {})});
    g->ListCurrentDailyTasks.clear();
    AddDailyEntry("extreme", 10000);
    if (c.served) {
      KeyValue kv = g->ListCurrentDailyTasks[0];
      DailyTasksManager::ResetDailyTask1Type(kv, true);
    } else {
      DailyTasksManager::CheckDailyTaskTimeOut();  // the load road's timeout pass
    }
    EXPECT_EQ(DailyIds(), std::vector<std::string>{c.to}) << c.step << (c.served ? " served" : " timed out");
  }
}
