/*
 * Drives the item panel through selling, undo, bubbles, lucky gifts, recharging and chests. A test
 * places a record on a free cell, shows it by a tap or by SetUpData, then presses a button or
 * calls its handler, and checks the purse, the record and the buttons. Records are shared with the
 * board, so a test can change a charge or timestamp directly, but the panel shows it only after
 * another SetUpData or OnTick. Many tests repeat an action, since a double tap or late ad reward
 * must not pay or charge twice.
 */
#include <algorithm>

#include "board/InfoDetailController.h"
#include "engine/Files.h"
#include "engine/Localization.h"
#include "engine/Resources.h"
#include "engine/Prefs.h"
#include "foundation/SaveFile.h"
#include "shop/StarterPackIcon.h"
#include "tests/board/MergeSceneFixture.h"

// The item panel of the real merge scene, driven by taps on cells and panel buttons.
class InfoDetailTest : public MergeSceneUiTest {
 protected:
  // Found in the built scene during SetUp; the scene owns it.
  InfoDetailController* panel = nullptr;

  void SetUp() override {
    MergeSceneUiTest::SetUp();
    // A failed ASSERT in the base leaves only that function, so this has to stop here before the
    // unfinished scene is used.
    if (HasFatalFailure()) return;
    auto* ui = world().FindObjectOfType<UIController>();
    ASSERT_NE(ui, nullptr);
    panel = ui->InfoDetailController.Get();
    ASSERT_NE(panel, nullptr);
    // The first lucky gift has a fixed content, so a mark left from elsewhere would change what
    // the gift tests receive.
    engine::Prefs::DeleteKey("first_lucky_gift");
    // Level 5 opens selling. The finished tutorials matter too: with the bubble tutorial open, a
    // bubble would be free instead of priced.
    g->Level = 5;
    dc->AddDoneTutorial("tutorialRecharge");
    dc->AddDoneTutorial("tutorialDoubBubble");
  }
  // The first free cell from the bottom-right corner.
  IHolder* FreeCell() {
    // Counts down from index 62, which is cell (8,6), then 61, which is (8,5). Gives null on a
    // full board, so Place needs at least one free cell.
    for (int i = BoardController::kCellCount - 1; i >= 0; --i) {
      IHolder* cell = board->GetItemHolder(Point(i / 7, i % 7));
      if (cell->IsEmptyHolder()) return cell;
    }
    return nullptr;
  }
  // Returns the very record that the board holds, or null when the spawn fails, so tests can
  // compare by pointer. The status is set before the spawn because the item is built from it, and
  // the bubble time starts now so that a bubble does not arrive already expired.
  IngameItemDataPtr Place(const std::string& id, ITEM_STATUS status = ITEM_STATUS::NONE) {
    IHolder* cell = FreeCell();
    auto rec = std::make_shared<IngameItemData>(id, cell->GetPoint());
    rec->ITEM_STATUS = status;
    rec->BubbleTimeStamp = timer->GetUnixTimeStampNow(false);
    if (!board->SpawnItemController(rec, cell, cell->GetPosition())) return nullptr;
    // Lets the new item come to rest before a test taps it.
    hw.Advance(0.7);
    return rec;
  }
  // Taps the record's cell: the board selects the item and the panel shows it.
  void Select(const IngameItemDataPtr& rec) {
    events().Click(CellPoint(rec->Point.X, rec->Point.Y));
    hw.Step(1);
  }
  // False for an unset reference and for a button hidden through one of its parents, so it answers
  // whether the player can see it.
  bool On(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveInHierarchy(); }
  std::string Text(const engine::Ref<engine::Text>& t) { return t ? t->text : "<none>"; }
  // Refuses a hidden button, so ASSERT_TRUE(Press(...)) also checks that the button was on show.
  // True means that the tap was sent; its effect has to be checked apart.
  bool Press(const engine::Ref<engine::GameObject>& go) {
    if (!On(go)) return false;
    events().Click(PointOf(go.Get()));
    hw.Step(1);
    return true;
  }
  // Looks for this very record, not its item id: another item of the same kind does not count.
  bool OnBoard(const IngameItemDataPtr& rec) {
    return std::find(g->IIDOnBoard.begin(), g->IIDOnBoard.end(), rec) != g->IIDOnBoard.end();
  }
  int InQueue(const std::string& id) {
    int n = 0;
    for (auto& r : g->ListItemInQueue) n += r->ID == id;
    return n;
  }
};

TEST_F(InfoDetailTest, SelectingShowsTheItemAndDeselectingShowsTheIntroduction) {
  EXPECT_TRUE(On(panel->IntroduceText));
  auto rec = Place("101_1_3");
  Select(rec);
  ASSERT_EQ(panel->iid, rec);
  EXPECT_FALSE(On(panel->IntroduceText));
  EXPECT_EQ(Text(panel->txtInfoName), engine::Localization::Text("name_101_1_3") + " <color=#BC9072>(Level: 3)</color>");
  EXPECT_TRUE(On(panel->BtnInfoDetail));
  // Items other than producers sell through the second sell button from level 5 on.
  EXPECT_FALSE(On(panel->BtnSell));
  EXPECT_TRUE(On(panel->BtnSell2));
  EXPECT_EQ(Text(panel->txtSellPreice1), "+3");
  // A null record is how the panel is told that nothing is selected.
  panel->SetUpData(nullptr);
  EXPECT_TRUE(On(panel->IntroduceText));
  EXPECT_FALSE(On(panel->BtnSell2));
}

// The sale adds 3 coins and keeps that amount in CoinSell; the undo takes the same 3 back and sets
// it to 0. The repeated calls go straight to the handlers, as the buttons may be hidden by then.
TEST_F(InfoDetailTest, SaleAndUndoMoveCoinsOnceEachAndKeepOneItem) {
  auto rec = Place("101_1_3");
  const Point home = rec->Point;
  Select(rec);
  const int gold = dc->Gold();
  ASSERT_TRUE(Press(panel->BtnSell2));
  EXPECT_EQ(dc->Gold(), gold + 3);
  EXPECT_FALSE(OnBoard(rec));
  EXPECT_TRUE(On(panel->BtnUndo));
  EXPECT_EQ(panel->CoinSell, 3);
  // A repeated sale (double tap) finds the item gone and pays nothing.
  panel->OnBtnConfirmSellClick();
  EXPECT_EQ(dc->Gold(), gold + 3);
  ASSERT_TRUE(Press(panel->BtnUndo));
  EXPECT_EQ(dc->Gold(), gold);
  EXPECT_TRUE(OnBoard(rec));
  EXPECT_EQ(rec->Point, home);
  EXPECT_EQ(panel->CoinSell, 0);
  // The item is found under its old instance id and holds the same record, so the undo brings back
  // the item itself and not a copy.
  EXPECT_EQ(board->GetItemController(rec->InstanceID)->GetIngameItemData(), rec);
  // A repeated undo neither takes coins again nor duplicates the item.
  const size_t count = g->IIDOnBoard.size();
  panel->OnBtnUndoSellClick();
  EXPECT_EQ(dc->Gold(), gold);
  EXPECT_EQ(g->IIDOnBoard.size(), count);
}

TEST_F(InfoDetailTest, UndoFindsAnotherCellOrTheQueueWhenTheHomeCellIsTaken) {
  auto rec = Place("101_1_3");
  const Point home = rec->Point;
  Select(rec);
  const int gold = dc->Gold();
  panel->OnBtnSellClick();
  IHolder* cell = board->GetItemHolder(home);
  // Another item takes the home cell between sale and undo, so the record must come back
  // elsewhere, with its own point updated.
  board->SpawnItemController("102_1_1", cell, cell->GetPosition(), ITEM_STATUS::NONE);
  panel->OnBtnUndoSellClick();
  EXPECT_TRUE(OnBoard(rec));
  EXPECT_NE(rec->Point, home);
  EXPECT_EQ(dc->Gold(), gold);

  // Board full: the record goes to the reward queue.
  Select(rec);
  panel->OnBtnSellClick();
  // Filled after the sale, so the freed cell is taken as well and the undo has nowhere on the
  // board to go.
  FillBoard();
  const size_t queued = g->ListItemInQueue.size();
  panel->OnBtnUndoSellClick();
  EXPECT_FALSE(OnBoard(rec));
  ASSERT_EQ(g->ListItemInQueue.size(), queued + 1);
  // The record joins the end of the queue, behind rewards already waiting, and the coins are still
  // taken back.
  EXPECT_EQ(g->ListItemInQueue.back(), rec);
  EXPECT_EQ(dc->Gold(), gold);
}

TEST_F(InfoDetailTest, UndoAfterTheCoinsWereSpentIsRefused) {
  auto rec = Place("101_1_3");
  Select(rec);
  panel->OnBtnSellClick();
  // One coin cannot repay the 3 received. The refusal leaves the purse, the board and the undo
  // button as they were, so the player can try again: with 10 coins the undo leaves 7.
  dc->SetGold(1);
  panel->OnBtnUndoSellClick();
  EXPECT_EQ(dc->Gold(), 1);
  EXPECT_FALSE(OnBoard(rec));
  EXPECT_TRUE(On(panel->BtnUndo));
  // With the coins back the undo goes through.
  dc->SetGold(10);
  panel->OnBtnUndoSellClick();
  EXPECT_EQ(dc->Gold(), 7);
  EXPECT_TRUE(OnBoard(rec));
}

TEST_F(InfoDetailTest, SellButtonFollowsLevelAndTopProtection) {
  // Chain 101 protects its top item from level 7 on (threshold 7).
  auto top = Place("101_1_7");
  auto below = Place("101_1_6");
  // The protection depends on how far the chain is unlocked, so the checks below mean something
  // only once level 7 is reached.
  ASSERT_GE(dc->GetCurrentUnlockItemLevel(101), 7);
  // Either sell button counts, because which of the two appears depends on the kind of item.
  auto sellable = [&](const IngameItemDataPtr& r) {
    panel->SetUpData(r);
    return On(panel->BtnSell) || On(panel->BtnSell2);
  };
  EXPECT_FALSE(sellable(top));
  EXPECT_TRUE(sellable(below));
  g->Level = 4;
  // The same item that could be sold at level 5 cannot at level 4.
  EXPECT_FALSE(sellable(below));
}

TEST_F(InfoDetailTest, BubbleBreakWithGemsPaysOnceAndFreesTheItem) {
  auto rec = Place("101_1_3", ITEM_STATUS::DOUBLE_BUBBLE);
  dc->SetGem(5);
  Select(rec);
  ASSERT_TRUE(On(panel->btnUnlock));
  EXPECT_EQ(Text(panel->txtUnlockCost), "1");
  // Counted before the tap, as placing the item may have sent changes of its own. Freeing the
  // bubble must announce one more, since the item can now be used.
  const int changes = Count(PimMessageType::OnItemOnBoardChange);
  ASSERT_TRUE(Press(panel->btnUnlock));
  EXPECT_EQ(dc->Gem(), 4);
  EXPECT_EQ(rec->ITEM_STATUS, ITEM_STATUS::NONE);
  EXPECT_GT(Count(PimMessageType::OnItemOnBoardChange), changes);
  // A second tap on a freed item takes nothing.
  panel->OnBtnUnlockClick();
  EXPECT_EQ(dc->Gem(), 4);
}

TEST_F(InfoDetailTest, TutorialBubbleIsFreeAndAShortPurseChangesNothing) {
  auto& done = g->Tutorials;
  // SetUp marked this tutorial as done; taking the mark out makes the next bubble the free one.
  done.erase(std::remove(done.begin(), done.end(), "tutorialDoubBubble"), done.end());
  auto rec = Place("101_1_3", ITEM_STATUS::DOUBLE_BUBBLE);
  dc->SetGem(0);
  Select(rec);
  EXPECT_EQ(panel->UnlockCost, 0);
  EXPECT_EQ(Text(panel->txtUnlockCost), "Free");
  // Works with an empty purse because the price is 0.
  panel->OnBtnUnlockClick();
  EXPECT_EQ(dc->Gem(), 0);
  EXPECT_EQ(rec->ITEM_STATUS, ITEM_STATUS::NONE);

  // Priced bubble, no gems, a board without its pack icon: nothing changes and the gem shop opens.
  if (StarterPackIcon::HasInstance()) world().DestroyImmediate(StarterPackIcon::Instance()->gameObject());
  // From here on a bubble has its price again, so 0 gems fall short of 1.
  dc->AddDoneTutorial("tutorialDoubBubble");
  auto paid = Place("102_1_3", ITEM_STATUS::DOUBLE_BUBBLE);
  Select(paid);
  ASSERT_EQ(panel->UnlockCost, 1);
  // Cleared so that the log checks see only what this tap asks for.
  logs.clear();
  panel->OnBtnUnlockClick();
  EXPECT_EQ(dc->Gem(), 0);
  EXPECT_EQ(paid->ITEM_STATUS, ITEM_STATUS::DOUBLE_BUBBLE);
  EXPECT_TRUE(Logged("\"GemsShop\""));
  // With a pack on offer, the pack opens instead.
  world().CreateObject("Pack")->AddComponent<StarterPackIcon>();
  // The gem shop was logged by the tap before; without this the check that it stays away would
  // fail.
  logs.clear();
  panel->OnBtnUnlockClick();
  EXPECT_TRUE(Logged("offer panel requested"));
  EXPECT_FALSE(Logged("GemsShop"));
  EXPECT_GE(dc->Gem(), 0);
}

// A row cost of 30 gives an unlock price of 7. The price is worked out although the unlock button
// stays hidden for a cobweb.
TEST_F(InfoDetailTest, CobwebPriceFromTheRowAndNoSellButton) {
  auto rec = Place("61_6_3", ITEM_STATUS::COBWEBBED);  // row Cost 30
  Select(rec);
  ASSERT_EQ(panel->iid, rec);
  EXPECT_EQ(panel->UnlockCost, 7);
  EXPECT_EQ(Text(panel->txtUnlockCost), "7");
  EXPECT_FALSE(On(panel->btnUnlock));
  EXPECT_FALSE(On(panel->BtnSell) || On(panel->BtnSell2) || On(panel->BtnInfoDetail));
  const std::string des = Text(panel->txtInfoDes);
  // The two texts must stand next to each other, each followed by a space; other text may come
  // before or after.
  EXPECT_NE(des.find(engine::Localization::Text("txt_info_cowebb") + " " +
                     engine::Localization::Text("txt_info_cowebb_can_merge") + " "),
            std::string::npos)
      << des;
}

TEST_F(InfoDetailTest, LuckyGiftWithGemsOpensOnceAndTheFirstGivesTheTimeSkip) {
  auto rec = Place("300_1_1", ITEM_STATUS::DOUBLE_BUBBLE);
  dc->SetGem(25);
  Select(rec);
  ASSERT_TRUE(On(panel->btnUnlockLuckyGifGem));
  EXPECT_EQ(Text(panel->txtUnlockLuckyGiftCost), "10");
  // The counter starts at 0, so the 1 expected at the end comes from this gift alone.
  ads->adsDataCollection.adsCollection.push_back(AdsData{"Ad_Luckygift_Bubble", 0, 0});
  ASSERT_TRUE(Press(panel->btnUnlockLuckyGifGem));
  EXPECT_EQ(dc->Gem(), 15);
  EXPECT_FALSE(OnBoard(rec));
  // The panel lets go of the opened gift, so the repeated tap and the late reward below have
  // nothing left to open.
  EXPECT_EQ(panel->iid, nullptr);
  EXPECT_TRUE(On(panel->IntroduceText));
  // A second tap (or a late reward) opens nothing more.
  panel->OnBtnUnlockClick();
  panel->OnEarnLuckyGift();
  EXPECT_EQ(dc->Gem(), 15);
  // The gift is granted by a routine, not within the tap, so the queue is read only after the
  // frames have run.
  hw.Step(2);
  EXPECT_EQ(InQueue("209_4_1"), 1);
  // Stored as 1 so that later gifts go by the dice; the test after this one starts from that
  // state.
  EXPECT_EQ(engine::Prefs::GetInt("first_lucky_gift", 0), 1);
  EXPECT_EQ(ads->GetAdsDataByName("Ad_Luckygift_Bubble").adsCount, 1);
}

// By ad, 14 and 15 lie on either side of the border between gems and coins, and 94 and 95 on
// either side of the one between energy and the time skip. Paid with gems, even a roll of 0 gives
// coins, and the time skip is already reached at 90.
TEST_F(InfoDetailTest, LuckyGiftOddsFollowTheRoad) {
  engine::Prefs::SetInt("first_lucky_gift", 1);
  struct Case {
    bool byAd;
    int roll;
    const char* grant;
  } cases[] = {{true, 14, "Gem"}, {true, 15, "Coin"}, {true, 94, "Energy"}, {true, 95, "209_4_1"},
               {false, 0, "Coin"}, {false, 45, "Energy"}, {false, 90, "209_4_1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.byAd ? "ad " : "gems ") + std::to_string(c.roll));
    // Fixes only the roll from 0 to 99 and answers other ranges with their lowest value. It refers
    // to the current case, so it is replaced in each round and removed after the loop.
    BoardRoll::Override = [&c](int lo, int hi) { return lo == 0 && hi == 99 ? c.roll : lo; };
    // Compared as differences, because the grants of earlier rounds stay in the same save.
    const int gem = dc->Gem(), gold = dc->Gold(), skip = InQueue("209_4_1");
    const int energy = dc->GetCollectibleById(DataController::ID_ENERGY).amount;
    // Normally set by the button that was used; here it picks the odds without a gift on the
    // board.
    panel->isAdsUnlockLuckyGift = c.byAd;
    panel->StartRoutine(panel->DelayEarnLuckyGift());
    hw.Step(2);
    const std::string g = c.grant;
    EXPECT_EQ(dc->Gem() - gem, g == "Gem" ? 3 : 0);
    EXPECT_EQ(dc->Gold() - gold, g == "Coin" ? 80 : 0);
    EXPECT_EQ(dc->GetCollectibleById(DataController::ID_ENERGY).amount - energy, g == "Energy" ? 18 : 0);
    EXPECT_EQ(InQueue("209_4_1") - skip, g == "209_4_1" ? 1 : 0);
  }
  BoardRoll::Override = nullptr;
}

// The lucky gift's save holds its whole grant, the event dice included.
TEST_F(InfoDetailTest, LuckyGiftSavesAfterGrantingTheEventDice) {
  engine::Prefs::SetInt("first_lucky_gift", 1);
  liveops->IsInEvent1001 = true;
  // The roll of 20 falls in the coin range of the ad road, and the other rolls return their upper
  // bound, which makes the dice grant 3.
  BoardRoll::Override = [](int lo, int hi) { return lo == 0 && hi == 99 ? 20 : hi; };  // coins; 3 dice
  const int dice = dc->LiveopsData().Event1001.GetDiceAmount(EEvent1001Dice::White);
  panel->isAdsUnlockLuckyGift = true;
  panel->StartRoutine(panel->DelayEarnLuckyGift());
  hw.Step(2);
  BoardRoll::Override = nullptr;
  ASSERT_EQ(dc->LiveopsData().Event1001.GetDiceAmount(EEvent1001Dice::White), dice + 3);
  dc->FlushSaves();  // the periodic save lands on the worker
  auto raw = engine::Files::Read(engine::Files::Join(hw.PersistentDir(), "data.dat"));
  ASSERT_TRUE(raw);
  // Reads back what was written to disk. A save taken before the dice were granted would hold the
  // old count, even though the count in memory is right.
  auto saved = SaveFile::Decode(*raw, engine::Settings::GetString("save_key"));
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->LiveopsData.Event1001.GetDiceAmount(EEvent1001Dice::White), dice + 3);
}

TEST_F(InfoDetailTest, ProducerRechargeByGemsRefillsOnceAndNeedsLevelFour) {
  auto rec = Place("21_2_1");  // 5 per stack, 3 stacks, 120 s, 6 gems
  rec->CurrentItemCandrop = 0;
  // The recharge starts now, so the whole 120 seconds are ahead and the full price of 6 gems
  // applies.
  rec->DropItemTimeStamp = timer->GetUnixTimeStampNow(false);
  dc->SetGem(20);
  g->Level = 3;
  panel->SetUpData(rec);
  EXPECT_FALSE(On(panel->btnRechargeOrSpeedUp));
  g->Level = 4;
  panel->SetUpData(rec);
  ASSERT_TRUE(On(panel->btnRechargeOrSpeedUp));
  EXPECT_EQ(panel->Cost, 6);
  EXPECT_EQ(Text(panel->txtSpeedUpCost), "6");
  ASSERT_TRUE(Press(panel->btnRechargeOrSpeedUp));
  EXPECT_EQ(dc->Gem(), 14);
  // The refill gives the full load at once: 5 per stack times 3 stacks is 15 drops.
  EXPECT_EQ(rec->CurrentItemCandrop, 15);
  EXPECT_EQ(rec->Stack, 1);
  EXPECT_FALSE(On(panel->btnRechargeOrSpeedUp));
  // A repeated tap on the refilled producer takes nothing.
  panel->OnClickBtnRechargeOrBtnSpeedUp();
  EXPECT_EQ(dc->Gem(), 14);
  // Not enough gems: nothing changes.
  rec->CurrentItemCandrop = 0;
  panel->SetUpData(rec);
  // Set after the panel was filled, so the button was offered and the handler itself must refuse 2
  // gems for a price of 6.
  dc->SetGem(2);
  panel->OnClickBtnRechargeOrBtnSpeedUp();
  EXPECT_EQ(dc->Gem(), 2);
  EXPECT_EQ(rec->CurrentItemCandrop, 0);
}

TEST_F(InfoDetailTest, ChestOpensOnceAndItsSpeedUpTurnsFreeAtTheEnd) {
  auto chest = Place("61_6_2");  // 300 s, 8 gems, 6 drops
  auto other = Place("61_6_1");
  panel->SetUpData(chest);
  ASSERT_TRUE(On(panel->BtnOpenChest));
  EXPECT_EQ(Text(panel->txtOpenTime), "5m");
  ASSERT_TRUE(Press(panel->BtnOpenChest));
  // UnlockStart goes from 1 while the chest is opening to 2 once it is open. While it opens, its
  // instance id holds the single opening slot in the save.
  EXPECT_EQ(chest->UnlockStart, 1);
  EXPECT_EQ(g->CurrentUnlockChest, chest->InstanceID);
  EXPECT_TRUE(On(panel->btnRechargeOrSpeedUp));
  EXPECT_EQ(panel->Cost, 8);
  // Another closed chest while one opens: only the one-chest text.
  panel->SetUpData(other);
  EXPECT_FALSE(On(panel->BtnOpenChest));
  EXPECT_EQ(Text(panel->txtInfoDes), engine::Localization::Text("txt_info_open_1_chest") + " ");
  // The last part of the opening is free.
  panel->SetUpData(chest);
  // Leaves 10 of the 300 seconds. The panel learns of it at its next tick, which drops the price
  // from 8 to 0.
  chest->DropItemTimeStamp = timer->GetUnixTimeStampNow(false) - 290;
  panel->OnTick();
  EXPECT_EQ(panel->Cost, 0);
  EXPECT_EQ(Text(panel->txtSpeedUpCost), "Free");
  const int gems = dc->Gem();
  panel->OnClickBtnRechargeOrBtnSpeedUp();
  EXPECT_EQ(dc->Gem(), gems);
  // The free speed-up ends the opening at once: the chest is open with its 6 drops and the slot is
  // empty for another chest.
  EXPECT_EQ(chest->UnlockStart, 2);
  EXPECT_EQ(chest->CurrentItemCandrop, 6);
  EXPECT_EQ(g->CurrentUnlockChest, "");
}

// The one-chest slot belongs to the opening chest: speeding up a timed item leaves it held.
TEST_F(InfoDetailTest, TimedItemSpeedUpKeepsTheOpeningChestsSlot) {
  auto chest = Place("61_6_2");
  auto closed = Place("61_6_1");
  auto timed = Place("91_9_1");  // opens by itself when placed
  // Already opening, yet it did not take the slot: the chest below can still be started.
  ASSERT_EQ(timed->UnlockStart, 1);
  panel->SetUpData(chest);
  ASSERT_TRUE(Press(panel->BtnOpenChest));
  ASSERT_EQ(g->CurrentUnlockChest, chest->InstanceID);
  // Plenty of gems for both speed-ups, so neither can fail for want of them.
  dc->SetGem(100);
  panel->SetUpData(timed);
  panel->OnClickBtnRechargeOrBtnSpeedUp();
  EXPECT_EQ(timed->UnlockStart, 2);
  EXPECT_EQ(g->CurrentUnlockChest, chest->InstanceID);
  panel->SetUpData(closed);
  EXPECT_FALSE(On(panel->BtnOpenChest)) << "a second chest must not start while the first opens";
  // The chest's own speed-up frees the slot.
  panel->SetUpData(chest);
  panel->OnClickBtnRechargeOrBtnSpeedUp();
  EXPECT_EQ(chest->UnlockStart, 2);
  EXPECT_EQ(g->CurrentUnlockChest, "");
  panel->SetUpData(closed);
  EXPECT_TRUE(On(panel->BtnOpenChest));
}

// The reward arrives twice, as from a repeated ad callback. The bubble is freed without gems, the
// ad is counted once and the panel keeps the item, now with its sell button.
TEST_F(InfoDetailTest, BubbleAdRewardFreesOneBubbleOnce) {
  auto rec = Place("101_1_3", ITEM_STATUS::DOUBLE_BUBBLE);
  Select(rec);
  ads->adsDataCollection.adsCollection.push_back(AdsData{"Ad_Bubble", 0, 0});
  const int gems = dc->Gem();
  panel->OnEarnReward1();
  panel->OnEarnReward1();
  // The bubble is freed a moment after the reward, so the status is read only then.
  hw.Advance(0.3);
  EXPECT_EQ(rec->ITEM_STATUS, ITEM_STATUS::NONE);
  EXPECT_EQ(dc->Gem(), gems);
  EXPECT_EQ(ads->GetAdsDataByName("Ad_Bubble").adsCount, 1);
  EXPECT_EQ(panel->iid, rec);
  EXPECT_TRUE(On(panel->BtnSell2));
}

TEST_F(InfoDetailTest, OrderConsumingTheShownItemClearsThePanel) {
  auto rec = Place("101_1_3");
  Select(rec);
  // An order may consume an item that is not on show; that must leave the panel alone. The
  // comparison goes by instance id, as several items can share one item id.
  panel->CheckResetWhenDestroyItemFinishTask("someone-else");
  EXPECT_EQ(panel->iid, rec);
  panel->CheckResetWhenDestroyItemFinishTask(rec->InstanceID);
  EXPECT_EQ(panel->iid, nullptr);
  EXPECT_TRUE(On(panel->IntroduceText));
}

TEST_F(InfoDetailTest, AdRechargeMovesTheClockAndAutoProducerSpeedUpRefillsItsSubCharges) {
  auto producer = Place("21_2_1");
  const double now = timer->GetUnixTimeStampNow(false);
  producer->CurrentItemCandrop = 0;
  producer->DropItemTimeStamp = now;
  panel->SetUpData(producer);
  panel->OnEarnReward();
  hw.Step(1);
  // The ad grants no charges directly: it moves the start of the recharge 120 seconds back, a
  // whole recharge time, so that the wait counts as over.
  EXPECT_DOUBLE_EQ(producer->DropItemTimeStamp, now - 120);
  EXPECT_DOUBLE_EQ(g->AdsSpeedUpTimeStamp, now);
  EXPECT_FALSE(On(panel->btnRechargeOrSpeedUp));

  auto autoProducer = Place("41_1_2");  // 2 per sub-stack, 600 s
  // An auto producer keeps a second set of charges with its own clock, and the speed-up has to
  // refill that set.
  autoProducer->CurrentSubTypeItemCandrop = 0;
  autoProducer->SubTypeDropTimeStamp = now;
  dc->SetGem(3);
  panel->SetUpData(autoProducer);
  ASSERT_TRUE(On(panel->btnRechargeOrSpeedUp));
  EXPECT_EQ(panel->Cost, 1);
  panel->OnClickBtnRechargeOrBtnSpeedUp();
  EXPECT_EQ(dc->Gem(), 2);
  EXPECT_EQ(autoProducer->StackSubType, 1);
  // The auto-producer pass right after may already have dropped one of the two.
  EXPECT_TRUE(autoProducer->CurrentSubTypeItemCandrop == 2 || autoProducer->CurrentSubTypeItemCandrop == 1);
  // The set was refilled just before, so this tap must cost nothing even if one of the two charges
  // has already been dropped.
  panel->OnClickBtnRechargeOrBtnSpeedUp();
  EXPECT_EQ(dc->Gem(), 2);
}

// A producer has no price, so it is removed instead of sold. Removal shares the undo of a sale,
// with 0 coins moving in both directions.
TEST_F(InfoDetailTest, ItemWithoutSalePriceOffersRemoveFromLevelFive) {
  auto producer = Place("21_2_1");
  producer->CurrentItemCandrop = 5;
  g->Level = 4;
  panel->SetUpData(producer);
  EXPECT_FALSE(On(panel->BtnRemove));
  g->Level = 5;
  panel->SetUpData(producer);
  ASSERT_TRUE(On(panel->BtnRemove));
  EXPECT_FALSE(On(panel->BtnSell) || On(panel->BtnSell2));
  const int gold = dc->Gold();
  ASSERT_TRUE(Press(panel->BtnRemove));
  EXPECT_FALSE(OnBoard(producer));
  EXPECT_EQ(dc->Gold(), gold);
  panel->OnBtnUndoSellClick();
  EXPECT_TRUE(OnBoard(producer));
  EXPECT_EQ(dc->Gold(), gold);
}

// What the panel says matches what the item does: a closed chest says how it opens, a time
// skip says how it is used (a drop onto a producer only swaps them).
TEST_F(InfoDetailTest, ClosedChestAndTimeSkipSayHowTheyAreUsed) {
  auto chest = Place("61_6_1");
  Select(chest);
  ASSERT_TRUE(On(panel->BtnOpenChest));
  EXPECT_NE(Text(panel->txtInfoDes).find(engine::Localization::Text("txt_info_chest_closed")), std::string::npos)
      << Text(panel->txtInfoDes);
  auto skip = Place("209_4_1");
  Select(skip);
  ASSERT_TRUE(On(panel->BtnUseType4));
  const std::string des = Text(panel->txtInfoDes);
  // Compares literal English words, so the test relies on the English texts being loaded.
  EXPECT_EQ(des.find("Drop it on"), std::string::npos) << des;
  EXPECT_NE(des.find("Use"), std::string::npos) << des;
}

// The action buttons of the panel's column never lie under its "i" button.
TEST_F(InfoDetailTest, ActionButtonsNeverLieUnderTheInfoButton) {
  auto skip = Place("209_4_1");
  Select(skip);
  ASSERT_TRUE(On(panel->BtnUseType4));
  ASSERT_TRUE(On(panel->BtnInfoDetail));
  const auto info = engine::EventSystem::ScreenRectOf(panel->BtnInfoDetail.Get());
  // Takes in buttons that are hidden for this item as well: their places are fixed by the layout,
  // and one of them could cover the info button when another item is shown.
  for (engine::GameObject* a : {panel->BtnUseType4.Get(), panel->BtnSell.Get(), panel->btnRechargeOrSpeedUp.Get(),
                                panel->BtnOpenChest.Get(), panel->btnUnlock.Get(), panel->btnRechargeAds.Get()})
    EXPECT_FALSE(engine::EventSystem::ScreenRectOf(a).Overlaps(info)) << a->name << " lies under the i button";
  EXPECT_FALSE(engine::EventSystem::ScreenRectOf(panel->BtnUseType4.Get())
                   .Overlaps(engine::EventSystem::ScreenRectOf(panel->BtnSell.Get())));
  // The Use button takes the tap that a player aims at it.
  const int timeSkips = static_cast<int>(std::count_if(g->IIDOnBoard.begin(), g->IIDOnBoard.end(),
                                                       [](const auto& r) { return r->ID == "209_4_1"; }));
  ASSERT_TRUE(Press(panel->BtnUseType4));
  // The time skip leaves the board after its use has played out, so the count is taken half a
  // second later and must be one lower.
  hw.Advance(0.5);
  EXPECT_EQ(std::count_if(g->IIDOnBoard.begin(), g->IIDOnBoard.end(), [](const auto& r) { return r->ID == "209_4_1"; }),
            timeSkips - 1);
}
