/*
 * Drives the dice board through its roll button, point shop and panels, then checks the player's
 * data, the objects on screen and the logged events. The roll and shop fixtures set their board
 * and shop data first and enter the board afterwards, so a test starts on a board that is already
 * loaded. Taps go either through the event system at a screen point or straight to a controller's
 * click method. Panels appear after frames have run, so tests step the headless world before
 * looking them up by type. Restarts check that purchases were saved.
 */
#include <gtest/gtest.h>

#include "engine/Prefs.h"
#include "engine/ui/Button.h"
#include "liveops/dice/Event1001Panels.h"
#include "liveops/dice/Event1001Rewards.h"
#include "liveops/dice/Event1001ShopController.h"
#include "liveops/dice/Event1001Widgets.h"
#include "shell/RewardPanelController.h"
#include "tests/liveops/dice/DiceBoardFixture.h"
#include "tests/support/AnalyticsLog.h"

namespace {

// ---------------------------------------------------------------- roll button and auto-play

class RollButtonTest : public DiceBoardTest {
 protected:
  // Screen point of the roll button, taken once the board is entered because the button does not
  // exist before that.
  engine::Vec2 at;
  void SetUp() override {
    DiceBoardTest::SetUp();
    board = Board(Weights({{1, 1}}));
    Enter(5);
    at = engine::EventSystem::ScreenPointOf(ctl->goBtnRoll.Get());
  }
  engine::EventSystem& events() { return world().GetService<engine::EventSystem>(); }
};

// The press lasts 0.3 s, well short of a hold, so it counts as a tap. One roll costs ten white
// dice, which empties the stock of 10.
TEST_F(RollButtonTest, ATapRollsOnce) {
  Dice().AddDice(EEvent1001Dice::White, 10);
  events().PointerDown(at);
  hw.Advance(0.3);
  events().PointerUp(at);
  EXPECT_TRUE(ctl->IsRolling);
  WaitRoll();
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 0);
  EXPECT_FALSE(ctl->IsAutoPlay);
}

// A release at 1.2 s falls between a tap and a full hold: the progress object shows while the
// finger is down, then hides, and no dice are spent.
TEST_F(RollButtonTest, AHoldReleasedBeforeTheBarIsFullDoesNothing) {
  Dice().AddDice(EEvent1001Dice::White, 10);
  auto* button = ctl->goBtnRoll->GetComponent<DiceButtonController>();
  events().PointerDown(at);
  hw.Advance(1.2);
  EXPECT_TRUE(button->goProcess->ActiveSelf());
  events().PointerUp(at);
  hw.Step(2);
  EXPECT_FALSE(ctl->IsRolling);
  EXPECT_FALSE(ctl->IsAutoPlay);
  EXPECT_FALSE(button->goProcess->ActiveSelf());
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 10);
}

TEST_F(RollButtonTest, AHoldOfOneAndAHalfSecondsStartsAutoPlayUntilTheDiceRunOut) {
  Dice().AddDice(EEvent1001Dice::White, 35);
  events().PointerDown(at);
  // The two advances bracket the 1.5 s threshold: 1.45 s is still too short, and 1.55 s in total
  // has started auto-play with the finger still down.
  hw.Advance(1.45);
  EXPECT_FALSE(ctl->IsAutoPlay);
  hw.Advance(0.1);
  EXPECT_TRUE(ctl->IsAutoPlay);
  EXPECT_TRUE(ctl->goAutoPlay->ActiveSelf());
  events().PointerUp(at);
  int rolls = 0;
  bool was = false;
  // Steps frame by frame and counts the changes of IsRolling from false to true. Because was
  // starts false, a roll already under way on the first frame is counted too. The 120 s limit
  // keeps a loop that never stops from hanging the test.
  for (double t = 0; t < 120 && (ctl->IsAutoPlay || ctl->IsRolling); t += 1.0 / 60) {
    hw.Step(1);
    if (ctl->IsRolling && !was) ++rolls;
    was = ctl->IsRolling;
  }
  // With 35 dice at ten a roll, three rolls leave 5, too few for a fourth, and auto-play ends by
  // itself.
  EXPECT_EQ(rolls, 3);
  EXPECT_FALSE(ctl->IsAutoPlay);
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 5);
}

TEST_F(RollButtonTest, APressDuringAutoPlayStopsItWithoutRolling) {
  Dice().AddDice(EEvent1001Dice::White, 100);
  ctl->OnAutoPlay();
  // Lets the first automatic roll finish, so that the press below meets the loop and not the roll
  // that started it.
  for (double t = 0; t < 60 && ctl->IsRolling; t += 1.0 / 60) hw.Step(1);
  hw.Step(1);
  ASSERT_TRUE(ctl->IsAutoPlay);
  // Between two rolls of the loop, or during one: the press only stops it.
  int before = Dice().GetDiceAmount(EEvent1001Dice::White);
  events().PointerDown(at);
  events().PointerUp(at);
  EXPECT_FALSE(ctl->IsAutoPlay);
  WaitRoll();
  hw.Advance(1);
  EXPECT_FALSE(ctl->IsRolling);
  // A roll under way at the press may still be paid for, so at most ten dice can go. A larger drop
  // would mean that the loop went on.
  EXPECT_GE(Dice().GetDiceAmount(EEvent1001Dice::White), before - 10);
}

TEST_F(RollButtonTest, APressWithoutDiceOpensTheBuyPanelForWhiteAndTheArrowOtherwise) {
  // No dice were added, so the white die cannot be rolled and the press opens the buy panel
  // instead.
  events().PointerDown(at);
  events().PointerUp(at);
  hw.Step(1);
  auto* panel = world().FindObjectOfType<BuyDicePanelController>();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(ctl->IsRolling);
  panel->OnClickClose();
  hw.Advance(0.6);
  // With another die selected, the same press shows an arrow. The handle tests false again once
  // the arrow has gone, within 2.1 s.
  ctl->CurrentDice = 3;
  events().PointerDown(at);
  events().PointerUp(at);
  hw.Step(1);
  EXPECT_TRUE(ctl->goArrowSpecialDice);
  hw.Advance(2.1);
  EXPECT_FALSE(ctl->goArrowSpecialDice);
}

// ---------------------------------------------------------------- point shop

class PointShopTest : public DiceBoardTest {
 protected:
  Event1001ShopController* shopScreen = nullptr;
  void SetUp() override {
    DiceBoardTest::SetUp();
    board = Board(Weights({{1, 1}}));
    // Items and Value run in parallel: in stage 1 of zone 1, Coin costs 15, 1101 costs 300 and
    // 206_4_1 costs 100. The text must be set before Enter for the board to start with it.
    shop = R"([{"Zone":1,"Stages":[
      {"Stage":1,"Items":["Coin","1101","206_4_1"],"Value":[15,300,100]},
      {"Stage":2,"Items":["210_4_1","Energy","204_4_2"],"Value":[100,100,100]},
      {"Stage":3,"Items":["Gem","1102","211_4_1"],"Value":[15,500,200]}]},
      {"Zone":2,"Stages":[{"Stage":1,"Items":["Coin","1201","Gem"],"Value":[15,300,100]}]}])";
    Enter(5);
  }
  // Opens the shop and returns the first one that is not closing, since an earlier shop may still
  // be in the world while it closes. It also sets shopScreen, which Item reads; if no open shop is
  // found, shopScreen keeps its old value.
  Event1001ShopController* Open() {
    ctl->OnClickShopBtn();
    hw.Step(2);
    auto shops = world().FindObjectsOfType<Event1001ShopController>();
    for (auto* s : shops)
      if (!s->closing) return shopScreen = s;
    return nullptr;
  }
  // Row and slot count from zero, so row 0 is stage 1. Open must have succeeded first, as
  // shopScreen is null until then.
  Event1001ShopItemController* Item(int row, int slot) { return shopScreen->ListElement[row]->shopItems[slot].Get(); }
  // Closes the reward panels a purchase leaves behind and gives them a second to go before the
  // next tap.
  void CloseRewards() {
    for (auto* p : world().FindObjectsOfType<RewardPanelController>()) p->OnClickClose();
    hw.Advance(1);
  }
};

TEST_F(PointShopTest, ANewZonesShopUnlocksStageOneAndOpensTheTutorial) {
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(shopScreen->ListElement.size(), 3u);
  EXPECT_TRUE(shopScreen->ListElement[0]->goUnlock->ActiveSelf());
  EXPECT_TRUE(shopScreen->ListElement[1]->goLock->ActiveSelf());
  EXPECT_TRUE(shopScreen->ListElement[2]->goLock->ActiveSelf());
  EXPECT_TRUE(shopScreen->tutorial);
  EXPECT_NE(world().FindObjectOfType<Event1001ShopTutorial>(), nullptr);
  // Slot 1 holds a decoration: its id is parsed to a number and its icon name is built from that
  // id, while Coin uses a plain currency icon.
  EXPECT_EQ(Item(0, 1)->decorationID, 1101);
  EXPECT_EQ(Item(0, 1)->imgIcon->sprite, "1001_1101_1");
  EXPECT_EQ(Item(0, 0)->imgIcon->sprite, "icon_Coin");
}

TEST_F(PointShopTest, BuyingEveryItemOfAStageOpensTheNextInOrder) {
  Dice().Point = 10000;
  Open();
  // Stage 2 cannot be bought before stage 1 is done.
  EXPECT_FALSE(Item(1, 0)->OnClickBuy());
  EXPECT_EQ(Dice().Point, 10000);
  EXPECT_TRUE(Item(0, 0)->OnClickBuy());
  CloseRewards();
  EXPECT_TRUE(Item(0, 2)->OnClickBuy());
  CloseRewards();
  // Two of the three slots are bought, so the stage must not move yet.
  EXPECT_EQ(Dice().CurrentStage(), 1);
  EXPECT_EQ(dc->Gold() >= 1, true);
  // The furniture slot is the last of stage 1: the stage moves on with the same save.
  EXPECT_TRUE(Item(0, 1)->OnClickBuy());
  EXPECT_EQ(Dice().CurrentStage(), 2);
  // 10000 - 15 - 100 - 300 = 9585; the refused purchase in stage 2 cost nothing.
  EXPECT_EQ(Dice().Point, 10000 - 15 - 100 - 300);
  EXPECT_EQ(Dice().ListPendingDecoration, std::vector<int>{1101});
  EXPECT_EQ(lc->Event1001DecorationID, 1101);
  EXPECT_EQ(engine::Prefs::GetInt("last_buy_item1001", 0), 1101);
  // A crash before the restaurant builds it: the save holds the purchase and the pending piece.
  Restart();
  EXPECT_EQ(Dice().Point, 10000 - 415);
  EXPECT_EQ(Dice().CurrentStage(), 2);
  EXPECT_EQ(Dice().ListPendingDecoration, std::vector<int>{1101});
  // The stage counts from one but the slot from zero, so (1, 1) is the decoration in the middle
  // slot of stage 1.
  EXPECT_TRUE(Dice().IsBoughtShopItem(1, 1));
}

TEST_F(PointShopTest, ADoubleTapBuysOnce) {
  Dice().Point = 1000;
  Open();
  auto* item = Item(0, 2);
  EXPECT_TRUE(item->OnClickBuy());
  // No frame runs between the two taps, so the first call must itself mark the item as bought. The
  // price of 100 is taken once, from 1000 to 900.
  EXPECT_FALSE(item->OnClickBuy());
  // This holds only if the button is both disabled and hidden; either one left on fails it.
  EXPECT_FALSE(item->goBuy->GetComponent<engine::Button>()->interactable || item->goBuy->ActiveSelf());
  EXPECT_EQ(Dice().Point, 900);
  EXPECT_EQ(dc->Gem() > 0, true);
}

TEST_F(PointShopTest, TooFewPointsRefusesClosesTheShopAndPointsAtTheRollButton) {
  Dice().Point = 50;
  Dice().AddDice(EEvent1001Dice::White, 10);
  Open();
  // The slot costs 100 and there are 50 points. The refusal changes no data; it closes the shop
  // and brings up the hand.
  EXPECT_FALSE(Item(0, 2)->OnClickBuy());
  EXPECT_EQ(Dice().Point, 50);
  EXPECT_TRUE(shopScreen->closing);
  EXPECT_TRUE(ctl->goHandTutorial);
  EXPECT_FALSE(Dice().IsBoughtShopItem(1, 2));
}

TEST_F(PointShopTest, ALastStageDoneShowsTheFinalRowAndEveryItemBought) {
  // The zone has three stages, so stage 4 means that all of them are done. The target row is then
  // 3, one past the last stage row.
  Dice().GetCurrentShopZoneData().Stage = 4;
  Open();
  EXPECT_TRUE(shopScreen->finalRow);
  EXPECT_EQ(shopScreen->targetRow, 3);
  for (int r = 0; r < 3; ++r)
    for (int s = 0; s < 3; ++s) EXPECT_TRUE(Item(r, s)->goTick->ActiveSelf()) << r << " " << s;
  EXPECT_FALSE(shopScreen->tutorial);
}

TEST_F(PointShopTest, PricesFollowTheMultiplierExceptFifteen) {
  // Set before opening, because the items take their cost from it. At 1.5, 100 becomes 150 and 300
  // becomes 450, while a price of exactly 15 stays as it is.
  dc->MultiplierConfig.Event_1001_Shop_Cost = 1.5f;
  Open();
  EXPECT_EQ(Item(0, 0)->cost, 15);
  EXPECT_EQ(Item(0, 2)->cost, 150);
  EXPECT_EQ(Item(0, 1)->cost, 450);
}

TEST_F(PointShopTest, RewardItemsAreGrantedByTheirKindAndLogged) {
  // The numbers are the expected changes, not totals. For example, 204_4_2 adds 3 gold, 202_4_2
  // adds 6 energy, and 101_1_3 is put in the item queue.
  struct Case {
    std::string id;
    int gold, gem, energy, slots, queue;
  } cases[] = {{"Coin", 1, 0, 0, 0, 0},   {"Gem", 0, 1, 0, 0, 0},     {"204_4_2", 3, 0, 0, 0, 0},
               {"206_4_1", 0, 1, 0, 0, 0}, {"202_4_2", 0, 0, 6, 0, 0}, {"211_4_1", 0, 0, 0, 1, 0},
               {"101_1_3", 0, 0, 0, 0, 1}};
  dc->SetEnergy(10);
  for (const auto& c : cases) {
    // Read again for each case, so that what earlier cases granted does not count.
    int gold = dc->Gold(), gem = dc->Gem(), energy = dc->Energy(), slots = Data().InventorySlot;
    size_t queue = Data().ListItemInQueue.size();
    EXPECT_TRUE(Event1001Rewards::GrantShopItem(c.id)) << c.id;
    EXPECT_EQ(dc->Gold() - gold, c.gold) << c.id;
    EXPECT_EQ(dc->Gem() - gem, c.gem) << c.id;
    EXPECT_EQ(dc->Energy() - energy, c.energy) << c.id;
    EXPECT_EQ(Data().InventorySlot - slots, c.slots) << c.id;
    EXPECT_EQ(static_cast<int>(Data().ListItemInQueue.size() - queue), c.queue) << c.id;
  }
  // Timed energy must not be running yet; otherwise the duration checked below could come from
  // something other than this grant.
  ASSERT_EQ(Data().InfinityEnergyTimeStamp, -1);
  EXPECT_TRUE(Event1001Rewards::GrantShopItem("210_4_1"));
  hw.Step(1);
  EXPECT_EQ(Data().InfinityEnergyDuration, 300);
  EXPECT_FALSE(Event1001Rewards::GrantShopItem("no_such_item"));
  auto earn = AnalyticsEventsNamed("earn_virtual_currency");
  ASSERT_FALSE(earn.empty());
  // The inventory slot is the last grant to log this event: the queued item, the timed energy and
  // the unknown id that come after it add none.
  EXPECT_EQ(earn.back()["params"]["item_name"], "inventorySlot_earn_event_1001");
}

TEST_F(PointShopTest, TheShopTutorialBuysTheFirstItem) {
  Dice().Point = 100;
  Open();
  // Buys through the tutorial's own button, which must take the Coin in slot 0: 100 - 15 = 85
  // points.
  world().FindObjectOfType<Event1001ShopTutorial>()->OnClickBuyItem();
  EXPECT_TRUE(Dice().IsBoughtShopItem(1, 0));
  EXPECT_EQ(Dice().Point, 85);
}

TEST_F(PointShopTest, ArrivalOpensTheShopWhenAnItemIsAffordable) {
  // The points are changed while the board is away and the item list is refreshed before loading,
  // so the arrival sees both. Twenty points cover the Coin at 15.
  LeaveBoard();
  Dice().Point = 20;
  Dice().Step = 5;
  lc->UpdateLisCurrentItem1001();
  LoadBoard();
  Arrive();
  EXPECT_NE(world().FindObjectOfType<Event1001ShopController>(), nullptr);
}

// The arrival compares the points with the prices the shop would ask.
TEST_F(PointShopTest, ArrivalWeighsTheScaledPrices) {
  Dice().OnBuyShopItem(0);  // the 15-point coin, never scaled, is gone: 300 and 100 are left
  // The cheapest item left costs 100 before scaling. At 1.5 it asks 150, so 120 points do not open
  // the shop although they cover the unscaled price. At 0.5 it asks 50, so 60 points open it and
  // 49 do not. An exact match, 150 or 100, is enough.
  struct Case {
    float multiplier;
    int points;
    bool opens;
  } cases[] = {{1.5f, 120, false}, {1.5f, 150, true}, {0.5f, 60, true}, {0.5f, 49, false}, {1.f, 100, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.multiplier << " x, " << c.points << " points");
    LeaveBoard();
    // Removes shops left from the case before and runs a frame, or the lookup at the end could
    // find an old one.
    for (auto* s : world().FindObjectsOfType<Event1001ShopController>()) world().Destroy(s->gameObject());
    hw.Step(1);
    dc->MultiplierConfig.Event_1001_Shop_Cost = c.multiplier;
    Dice().Point = c.points;
    Dice().Step = 5;
    lc->UpdateLisCurrentItem1001();
    LoadBoard();
    Arrive();
    EXPECT_EQ(world().FindObjectOfType<Event1001ShopController>() != nullptr, c.opens);
  }
}

// A remote stage listing more items than a row has buttons still ends when the row's items are bought.
class LongStageShopTest : public PointShopTest {
 protected:
  // The base set-up has already entered with its own shop, so the board is left and entered again
  // for the longer list to count.
  void SetUp() override {
    PointShopTest::SetUp();
    LeaveBoard();
    shop = R"([{"Zone":1,"Stages":[
      {"Stage":1,"Items":["Coin","Gem","Energy","206_4_1","Coin"],"Value":[15,15,15,15,15]},
      {"Stage":2,"Items":["Coin","Gem","Energy"],"Value":[15,15,15]}]}])";
    Enter(5);
  }
};

TEST_F(LongStageShopTest, TheStageEndsWhenItsShownItemsAreBought) {
  Dice().Point = 1000;
  ASSERT_NE(Open(), nullptr);
  ASSERT_EQ(shopScreen->ListElement[0]->shopItems.size(), 3u);
  // Stage 1 lists five items but its row has three buttons, so buying slots 0 to 2 has to be
  // enough to finish it.
  for (int slot = 0; slot < 3; ++slot) {
    EXPECT_TRUE(Item(0, slot)->OnClickBuy()) << slot;
    CloseRewards();
  }
  EXPECT_EQ(Dice().CurrentStage(), 2) << "the unshown slots do not hold the stage";
  // Three entries match stage 2's list, whereas stage 1 listed five, so the current items have
  // moved on with the stage.
  ASSERT_EQ(lc->ListCurrentItem1001.size(), 3u);
  EXPECT_EQ(lc->ListCurrentItem1001[0].Key, "Coin");
  EXPECT_EQ(Dice().Point, 1000 - 45);
}

// ---------------------------------------------------------------- panels

TEST_F(DiceBoardTest, WhiteDiceForGemsThreeTimesAZoneLoggedAsSpending) {
  board = Board(Weights({{1, 1}}));
  Enter(5);
  // Exactly three purchases at 120 gems. Each gives 120 white dice, which makes 360 dice in the
  // end.
  dc->SetGem(360);
  ctl->OnClickBuyDice();
  hw.Step(2);
  auto* panel = world().FindObjectOfType<BuyDicePanelController>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->txtRemain->text, "0/3");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(panel->OnClickBuy()) << i;
  // The fourth try fails with the count at 3/3 and no gems left, and the two buy buttons swap.
  EXPECT_FALSE(panel->OnClickBuy());
  EXPECT_EQ(dc->Gem(), 0);
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 360);
  EXPECT_EQ(panel->txtRemain->text, "3/3");
  EXPECT_FALSE(panel->goBtnsBuy[0]->ActiveSelf());
  EXPECT_TRUE(panel->goBtnsBuy[1]->ActiveSelf());
  auto spend = AnalyticsEventsNamed("spend_virtual_currency");
  ASSERT_GE(spend.size(), 3u);
  EXPECT_EQ(spend.back()["params"]["item_name"], "gem_spend_event_1001_dice");
  EXPECT_EQ(spend.back()["params"]["value"], 120);
  Restart();
  EXPECT_EQ(Dice().BuyDiceByGem, 3);
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 360);
}

TEST_F(DiceBoardTest, TooFewGemsBuysNothing) {
  board = Board(Weights({{1, 1}}));
  Enter(5);
  // One gem short of the price of 120: neither the gems nor the purchase count may change.
  dc->SetGem(119);
  ctl->OnClickBuyDice();
  hw.Step(2);
  auto* panel = world().FindObjectOfType<BuyDicePanelController>();
  EXPECT_FALSE(panel->OnClickBuy());
  EXPECT_EQ(dc->Gem(), 119);
  EXPECT_EQ(Dice().BuyDiceByGem, 0);
}

// 999 points would give 9 and are raised to 10, 1100 give 11, and 73000 would give 730 and are
// held at 500.
TEST(Event1001Rewards, ZoneEndEnergyIsAHundredthOfThePointsWithinTenToFiveHundred) {
  struct Case {
    int point, energy;
  } cases[] = {{0, 10}, {999, 10}, {1100, 11}, {2500, 25}, {50000, 500}, {73000, 500}};
  for (auto c : cases) EXPECT_EQ(Event1001Rewards::ZoneEndEnergy(c.point), c.energy) << c.point;
}

TEST_F(DiceBoardTest, TheEndPanelShowsThePointsAndEnergyAndCallsBackOnClose) {
  int called = 0;
  auto* panel = Event1001EndPanelController::Spawn(2500, [&] { ++called; });
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->txtPoint->text, "2500");
  EXPECT_EQ(panel->txtEnergy->text, "25");
  panel->OnClickClose();
  // The second close comes while the first is still in progress; it must not run the callback
  // again.
  panel->OnClickClose();
  hw.Advance(0.6);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(world().FindObjectOfType<Event1001EndPanelController>(), nullptr);
}

TEST_F(DiceBoardTest, TheZoneCountdownShowsTheTimeLeft) {
  board = Board(Weights({{1, 1}}));
  Enter(5);
  Dice().EndTime = ClockNow() + 90;
  ctl->OnTick();
  EXPECT_EQ(ctl->txtTime->text, "01:30");
  // Once the end time has passed, a tick leaves the last text in place and does not show a
  // negative time.
  Dice().EndTime = ClockNow() - 5;
  ctl->OnTick();
  EXPECT_EQ(ctl->txtTime->text, "01:30");
}

TEST_F(DiceBoardTest, DiceLandingTogetherOnTheRollButtonLeaveItItsSize) {
  board = Board(Weights({{1, 1}}));
  Enter(0);
  Arrive();
  ASSERT_TRUE(ctl->goTutorial);
  ASSERT_TRUE(ctl->goTutorial->GetComponent<Event1001Tutorial>()->OnFreeDice());
  hw.Step(2);
  auto panels = world().FindObjectsOfType<RewardPanelController>();
  ASSERT_FALSE(panels.empty());
  for (auto* p : panels) p->OnClickClose();
  // Twenty dice fly to the roll button; each landing punches it.
  bool punched = false;
  // Watches four seconds of frames, because a punch is brief and could be missed by a single
  // check. The size must go above 1.01 at some point and still end at 1, even when punches
  // overlap.
  for (int i = 0; i < 60 * 4; ++i) {
    hw.Step(1);
    punched |= ctl->goBtnRoll->localScale.x > 1.01f;
  }
  EXPECT_TRUE(punched);
  EXPECT_NEAR(ctl->goBtnRoll->localScale.x, 1, 1e-3);
  EXPECT_NEAR(ctl->goBtnRoll->localScale.y, 1, 1e-3);
}

TEST_F(DiceBoardTest, TheCloseButtonGoesBackWhereTheBoardWasOpenedFrom) {
  board = Board(Weights({{1, 1}}));
  Enter(5);
  // Closing uses up the remembered scene: the name is cleared and the flag tells the next scene
  // that the player came from the board.
  lc->lastScene1001 = "Merge";
  ctl->OnClickClose();
  EXPECT_TRUE(lc->IsBackFromEvent1001);
  EXPECT_TRUE(lc->lastScene1001.empty());
}

}  // namespace
