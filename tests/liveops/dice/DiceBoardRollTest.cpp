#include <gtest/gtest.h>

#include <functional>
#include <algorithm>

#include "engine/Resources.h"

#include "liveops/Event1001Config.h"
#include "liveops/dice/Event1001Panels.h"
#include "shell/RewardPanelController.h"
#include "tests/liveops/dice/DiceBoardFixture.h"
#include "tests/support/AnalyticsLog.h"

namespace {

TEST_F(DiceBoardTest, WhiteRollTakesTheWeightedTargetHopsAndCompletesALap) {
  // Cells 21, 22, 23, 0, 1 weigh 0 and cell 2 weighs 7: the draw picks the sixth target.
  board = Board(Weights({{2, 7}, {10, 1}}));
  Enter(20);
  Dice().AddDice(EEvent1001Dice::White, 10);
  draws = {1 /*face*/, 3 /*weight draw in 0..7*/};
  RollAndWait();
  EXPECT_EQ(ctl->lastMove, 6);
  EXPECT_EQ(Dice().Step, 26);
  EXPECT_EQ(ctl->currentStep(), 2);
  EXPECT_EQ(Dice().Level, 1);
  // Five cells at 5 points (Level 0) plus the lap bonus 110 on cell 0.
  EXPECT_EQ(Dice().Point, 5 * 5 + 110);
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 0);
  EXPECT_EQ(ShownFaces(), std::vector<int>{6});
  // The move is in the save.
  Restart();
  EXPECT_EQ(Dice().Step, 26);
  EXPECT_EQ(Dice().Point, 135);
}

// Each point landing on the counter pulses the shop button; the lap's level pulses the level
// button.
TEST_F(DiceBoardTest, TheShopAndLevelButtonsPulseAsPointsAndLevelsLand) {
  board = Board(Weights({{2, 7}, {10, 1}}));
  Enter(20);
  Dice().AddDice(EEvent1001Dice::White, 10);
  draws = {1, 3};
  ASSERT_TRUE(ctl->dsaBtnShop && ctl->dsaBtnLevel);
  engine::GameObject* shop = ctl->dsaBtnShop->gameObject();
  engine::GameObject* level = ctl->dsaBtnLevel->gameObject();
  EXPECT_EQ(shop->name, "BtnShop");
  EXPECT_EQ(level->name, "BtnLevel");
  float shopMost = 0, levelMost = 0;
  ctl->OnClickRoll();
  for (double t = 0; t < 60 && (ctl->IsRolling || t < 3); t += 1.0 / 60) {
    hw.Step(1);
    shopMost = std::max(shopMost, shop->localScale.x);
    levelMost = std::max(levelMost, level->localScale.x);
  }
  ASSERT_FALSE(ctl->IsRolling);
  hw.Advance(5);  // the last icons land
  EXPECT_GT(shopMost, 1.05f);
  EXPECT_GT(levelMost, 1.05f);
  EXPECT_NEAR(shop->localScale.x, 1, 1e-3f);
  EXPECT_NEAR(level->localScale.x, 1, 1e-3f);
}

struct KindCase {
  const char* name;
  EEvent1001Dice kind;
  int from;
  std::vector<std::pair<int, int>> weights;
  std::deque<int> draws;
  int move;
  std::vector<int> faces;
};

class DiceKindTest : public DiceBoardTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(DiceKindTest, EachKindMovesByItsRuleAndShowsItsFaces) {
  const KindCase& c = GetParam();
  board = Board(Weights(c.weights));
  Enter(c.from);
  Dice().AddDice(c.kind, c.kind == EEvent1001Dice::White ? 10 : 1);
  ctl->CurrentDice = static_cast<int>(c.kind);
  draws = c.draws;
  RollAndWait();
  EXPECT_EQ(ctl->lastMove, c.move);
  EXPECT_EQ(Dice().Step, c.from + c.move);
  EXPECT_EQ(Dice().GetDiceAmount(c.kind), 0);
  EXPECT_EQ(ShownFaces(), c.faces);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DiceKindTest,
    ::testing::Values(
        // Yellow: targets every second cell; the 4th target (8 cells on) moves 8 and shows 4 and 4.
        KindCase{"Yellow4", EEvent1001Dice::Yellow, 0, {{8, 5}}, {1, 2}, 8, {4, 4}},
        // Red: the 11th target is a sum of 12 (6 and 6); the 1st a sum of 2 (1 and 1).
        KindCase{"Red12", EEvent1001Dice::Red, 0, {{12, 3}}, {1, 0}, 12, {6, 6}},
        KindCase{"Red2", EEvent1001Dice::Red, 0, {{2, 3}}, {1, 0}, 2, {1, 1}},
        // Red 7: the second face is drawn in 1..5 (here 2), the first is 5.
        KindCase{"Red7", EEvent1001Dice::Red, 0, {{7, 3}}, {1, 0, 2}, 7, {5, 2}},
        // Red 8: the second face in 2..5 (here 5), the first 3.
        KindCase{"Red8", EEvent1001Dice::Red, 4, {{12, 3}}, {1, 0, 5}, 8, {3, 5}},
        // Green: to the next lucky cell strictly ahead.
        KindCase{"Green2", EEvent1001Dice::Green, 2, {{0, 1}}, {}, 1, {1}},
        KindCase{"Green3", EEvent1001Dice::Green, 3, {{0, 1}}, {}, 3, {3}},
        KindCase{"Green21", EEvent1001Dice::Green, 21, {{0, 1}}, {}, 6, {6}},
        KindCase{"Green23", EEvent1001Dice::Green, 23, {{0, 1}}, {}, 4, {4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiceBoardTest, RedFallbackDrawsATwoDiceSumWhenItsTargetsWeighNothing) {
  // Only cell 1 weighs anything: the 11 red targets from cell 0 (2..12) all weigh 0.
  board = Board(Weights({{1, 5}}));
  Enter(0);
  Dice().AddDice(EEvent1001Dice::Red, 1);
  ctl->CurrentDice = static_cast<int>(EEvent1001Dice::Red);
  draws = {1 /*face*/, 2 /*fallback sum*/};
  RollAndWait();
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[1], std::make_pair(2, 13));  // 2..12
  EXPECT_EQ(ctl->lastMove, 2);
  EXPECT_EQ(ShownFaces(), (std::vector<int>{1, 1}));
}

TEST(Event1001ConfigTest, BoardsAreRefusedUnlessTheyHold24CellsWithSomeWeight) {
  auto cells = [](int n, int ratio) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::string("{\"Type\":0,\"Ratio\":") + std::to_string(ratio) + "}";
    return s + "]";
  };
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {{cells(24, 1), true}, {cells(24, 0), false}, {cells(23, 1), false}, {cells(25, 1), false},
               {cells(24, -1), false}, {"{}", false}, {"not json", false}, {"[1,2]", false}};
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Event1001Config::ParseBoard(c.text, &error).has_value(), c.ok) << c.text.substr(0, 40) << " " << error;
  }
  EXPECT_FALSE(Event1001Config::ParseShop(R"([{"Zone":1,"Stages":[{"Stage":1,"Items":["Coin"],"Value":[]}]}])"));
  EXPECT_TRUE(Event1001Config::ParseShop(R"([{"Zone":1,"Stages":[{"Stage":1,"Items":["Coin"],"Value":[15]}]}])"));
}

TEST_F(DiceBoardTest, AnAllZeroRemoteBoardFallsBackToTheShippedOne) {
  board = Board(std::vector<int>(24, 0));
  Enter(0);
  ASSERT_EQ(ctl->boardConfig.size(), 24u);
  EXPECT_EQ(ctl->boardConfig, Event1001Config::ParseBoard(*engine::Resources::LoadText("Liveops/board_1001_config")).value());
  EXPECT_GE(CountLogs("board_1001_config: remote table refused"), 1);
}

TEST_F(DiceBoardTest, StepAndLapPointsGrowWithTheLevel) {
  struct Case {
    int level, stepPoints, lapBonus;
  } cases[] = {{0, 5, 110}, {1, 5, 120}, {2, 6, 130}, {3, 6, 140}, {4, 7, 150}, {5, 7, 160}, {10, 10, 210}, {11, 10, 220}};
  for (auto c : cases) {
    board = Board(Weights({{1, 1}}));
    Enter(22, c.level);
    Dice().Point = 0;
    Dice().AddDice(EEvent1001Dice::White, 10);
    ctl->CheatRoll1 = 3;  // 23, 0 (lap), 1
    RollAndWait();
    EXPECT_EQ(Dice().Point, 2 * c.stepPoints + c.lapBonus) << "level " << c.level;
    EXPECT_EQ(Dice().Level, c.level + 1);
    LeaveBoard();
  }
}

TEST_F(DiceBoardTest, PointCellsPayTheirAmountTimesTheLapBonusAfterTheLapsMove) {
  // Cell 1 pays 20 points, cell 3 pays 100.
  board = Board(Weights({{1, 1}}), {{1, {1, 20}}, {3, {1, 100}}});
  struct Case {
    int level, cell, amount;
  } cases[] = {{0, 1, 20}, {1, 1, 22}, {3, 1, 26}, {0, 3, 100}, {11, 3, 209}};
  for (auto c : cases) {
    Enter(0, c.level);
    EXPECT_EQ(ctl->boardConfig[c.cell].Amount, c.amount) << "level " << c.level << " cell " << c.cell;
    LeaveBoard();
  }
  // The lap's move ends on cell 1 of the next lap: the amount paid is the old level's.
  Enter(23, 1);
  Dice().Point = 0;
  Dice().AddDice(EEvent1001Dice::White, 10);
  ctl->CheatRoll1 = 2;
  RollAndWait();
  // The lap bonus, one step at the old level's 5, the cell's 22.
  EXPECT_EQ(Dice().Point, 120 + 5 + 22);
  EXPECT_EQ(ctl->boardConfig[1].Amount, 24);  // Level 2 from now on
}

TEST_F(DiceBoardTest, LandingRewardsDiceAndSpecialDice) {
  board = Board(Weights({{1, 1}}), {{1, {3, 15}}, {2, {4, 0}}});
  Enter(0);
  Dice().AddDice(EEvent1001Dice::White, 20);
  ctl->CheatRoll1 = 1;
  RollAndWait();
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 10 + 15);
  auto panels = world().FindObjectsOfType<RewardPanelController>();
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_EQ(panels[0]->pack.Items[0].Key, "1001_1_1");
  EXPECT_EQ(panels[0]->pack.Items[0].Value, "15");
  panels[0]->OnClickClose();
  hw.Advance(2);
  ctl->CheatRoll1 = 1;
  draws = {1, 4 /*green*/};
  RollAndWait();
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::Green), 1);
  EXPECT_EQ(asked.back(), std::make_pair(2, 5));
  EXPECT_EQ(ctl->logDice, 1);
}

TEST_F(DiceBoardTest, ChestDrawsPayTheirRewardSaveAndLogIt) {
  struct Case {
    int draw;
    const char* id;
    int amount;
  } cases[] = {{29, "Energy", 10}, {30, "Coin", 500}, {59, "Coin", 500}, {60, "Gem", 3}, {89, "Gem", 3}, {90, "1001_1_1", 5}};
  board = Board(Weights({{1, 1}}));
  Enter(5);
  for (auto c : cases) {
    int energy = dc->Energy(), gold = dc->Gold(), gem = dc->Gem(), dice = Dice().GetDiceAmount(EEvent1001Dice::White);
    draws = {c.draw};
    ctl->OnOpenChest();
    std::string id = c.id;
    EXPECT_EQ(dc->Energy() - energy, id == "Energy" ? c.amount : 0) << c.draw;
    EXPECT_EQ(dc->Gold() - gold, id == "Coin" ? c.amount : 0) << c.draw;
    EXPECT_EQ(dc->Gem() - gem, id == "Gem" ? c.amount : 0) << c.draw;
    EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White) - dice, id == "1001_1_1" ? c.amount : 0) << c.draw;
    if (id != "1001_1_1") {
      auto earn = AnalyticsEventsNamed("earn_virtual_currency");
      ASSERT_FALSE(earn.empty());
      EXPECT_EQ(earn.back()["params"]["value"], c.amount);
      EXPECT_NE(earn.back()["params"]["item_name"].get<std::string>().find("_earn_event_1001_chest"), std::string::npos);
    }
  }
  // Saved by the chest itself.
  int gem = dc->Gem();
  Restart();
  EXPECT_EQ(dc->Gem(), gem);
}

TEST_F(DiceBoardTest, TheTutorialRollIsAThreeAndItsFirstChestGivesTwentyEnergy) {
  board = Board(Weights({{1, 50}}), {{3, {2, 0}}});
  Enter(0);
  Arrive();
  EXPECT_TRUE(ctl->IsTutorial);
  int energy = dc->Energy();
  draws = {1, 10 /*weight draw*/, 95 /*chest: would be dice*/};
  ctl->OnClickRoll();
  WaitRoll();
  EXPECT_EQ(ctl->lastMove, 3);
  EXPECT_EQ(dc->Energy() - energy, 20);
  EXPECT_FALSE(ctl->IsTutorial);
}

TEST_F(DiceBoardTest, FreeDiceAreGivenOncePerZoneAndSaved) {
  board = Board(Weights({{1, 1}}));
  Enter(0);
  Arrive();
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 10);
  EXPECT_EQ(ctl->txtDice->text, "Free");
  // Saved at once: a restart before any roll keeps them.
  Restart();
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 10);
  // Re-entry before the first roll: no second gift.
  Enter(0);
  Arrive();
  LeaveBoard();
  Enter(0);
  Arrive();
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 10);
  // The tutorial's gift of 20 likewise.
  ASSERT_TRUE(ctl->goTutorial);
  auto* tut = ctl->goTutorial->GetComponent<Event1001Tutorial>();
  ASSERT_NE(tut, nullptr);
  EXPECT_TRUE(tut->OnFreeDice());
  EXPECT_FALSE(tut->OnFreeDice());
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 30);
  Restart();
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 30);
  // A new zone gives them again.
  LeaveBoard();
  Dice().Zone = 2;
  Enter(0);
  Arrive();
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 40);
}

TEST_F(DiceBoardTest, FreeDiceAfterARestartInANewZone) {
  board = Board(Weights({{1, 1}}));
  Dice().Zone = 3;
  Dice().FreeDiceZone = 2;
  Enter(0);
  Arrive();
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 10);
  EXPECT_EQ(Dice().FreeDiceZone, 3);
}

TEST_F(DiceBoardTest, ArrivalAtStepThreeOpensTheRulesOnceAndClosingThemShowsTheHand) {
  board = Board(Weights({{1, 1}}));
  Enter(3);
  Dice().AddDice(EEvent1001Dice::White, 10);
  Arrive();
  EXPECT_TRUE(ctl->infoPanel->ActiveSelf());
  EXPECT_TRUE(Dice().IsShowInfo);
  ctl->OnClickInfo(false);
  EXPECT_TRUE(ctl->goHandTutorial);
  // The next roll removes the hand.
  ctl->OnClickRoll();
  hw.Step(2);
  EXPECT_FALSE(ctl->goHandTutorial);
  WaitRoll();
  Restart();
  EXPECT_TRUE(Dice().IsShowInfo);
}

TEST_F(DiceBoardTest, SelectorCyclesTheKindsAndTheBadgeShowsOtherRollableKinds) {
  board = Board(Weights({{1, 1}}));
  Enter(5);
  Dice().AddDice(EEvent1001Dice::Yellow, 2);
  ctl->CheckHasNextDice();
  EXPECT_TRUE(ctl->goNotifNextDice->ActiveSelf());
  ctl->OnClickNextDice();
  EXPECT_EQ(ctl->CurrentDice, 2);
  EXPECT_FALSE(ctl->goNotifNextDice->ActiveSelf());
  EXPECT_EQ(ctl->txtDice->text, "2");
  ctl->OnClickNextDice();
  ctl->OnClickNextDice();
  EXPECT_EQ(ctl->CurrentDice, 4);
  ctl->OnClickNextDice();
  EXPECT_EQ(ctl->CurrentDice, 1);
  EXPECT_TRUE(ctl->goDices[0]->ActiveSelf());
  EXPECT_FALSE(ctl->goDices[3]->ActiveSelf());
  EXPECT_TRUE(ctl->goNextDices[1]->ActiveSelf());
}

TEST_F(DiceBoardTest, APressWhileRollingIsIgnored) {
  board = Board(Weights({{1, 1}}));
  Enter(0);
  Dice().AddDice(EEvent1001Dice::White, 30);
  ctl->OnClickRoll();
  ctl->OnClickRoll();
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 20);
  WaitRoll();
}

// ---------------------------------------------------------------- a roll cut short by the app's end

// The app is left (quit, pause or focus loss, each of which saves) at a moment of the roll,
// then killed: the next start pays what the roll still owed.
void Quit(engine::World& w) { w.SendApplicationQuit(); }
void Pause(engine::World& w) { w.SendApplicationPause(true); }
void FocusLoss(engine::World& w) { w.SendApplicationFocus(false); }

class RollCutShortTest : public DiceBoardTest {
 protected:
  engine::EventSystem& events() { return world().GetService<engine::EventSystem>(); }
  void TapRoll() {
    auto at = engine::EventSystem::ScreenPointOf(ctl->goBtnRoll.Get());
    events().PointerDown(at);
    hw.Advance(0.2);
    events().PointerUp(at);
    ASSERT_TRUE(ctl->IsRolling);
  }
  // Runs the roll until `at` holds; the roll must still be going.
  void RunUntil(const std::function<bool(const Event1001Data&)>& at) {
    for (double t = 0; t < 30 && !at(Dice()); t += 1.0 / 60) hw.Step(1);
    ASSERT_TRUE(at(Dice())) << "the moment never came";
    ASSERT_TRUE(ctl->IsRolling) << "the roll ended first";
  }
};

struct LeaveCase {
  const char* name;
  void (*leave)(engine::World&);
  std::function<bool(const Event1001Data&)> at;  // the moment the app is left
};

class RollCutShortAtTest : public RollCutShortTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(RollCutShortAtTest, TheNextStartPaysTheWholeMoveOnce) {
  // From cell 20 the draw takes cell 2 (a roll of 6 with a lap on cell 0); cell 2 pays 40 points.
  // Uncut: 5 hops x 5 + lap bonus 110 + 40 = 175 points, level 1, step 26.
  const LeaveCase& c = GetParam();
  board = Board(Weights({{2, 7}}), {{2, {1, 40}}});
  Enter(20);
  Dice().AddDice(EEvent1001Dice::White, 10);
  draws = {1 /*face*/, 3 /*weight draw*/};
  TapRoll();
  RunUntil(c.at);
  c.leave(world());
  Restart();  // killed after the save the leave made
  EXPECT_EQ(Dice().Step, 26);
  EXPECT_EQ(Dice().Level, 1);
  EXPECT_EQ(Dice().Point, 175);
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 0);
  EXPECT_EQ(Dice().PendingRoll.Move, 0);
  // Paid once: the board opens on the landing cell and another start changes nothing.
  LoadBoard();
  EXPECT_EQ(ctl->currentStep(), 2);
  EXPECT_FALSE(ctl->IsRolling);
  dc->SaveData(false);
  LeaveBoard();
  Restart();
  EXPECT_EQ(Dice().Point, 175);
  EXPECT_EQ(Dice().Level, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, RollCutShortAtTest,
    ::testing::Values(
        LeaveCase{"QuitWhileTheDieRolls", Quit, [](const Event1001Data& d) { return d.Step == 20; }},
        LeaveCase{"PauseAsTheWalkStarts", Pause, [](const Event1001Data& d) { return d.Step == 26 && d.Point == 0; }},
        LeaveCase{"FocusLossAfterTwoHops", FocusLoss, [](const Event1001Data& d) { return d.Point == 10; }},
        // The lap hop has raised the level and not yet paid its bonus.
        LeaveCase{"QuitInsideTheLapHop", Quit, [](const Event1001Data& d) { return d.Level == 1 && d.Point == 15; }},
        LeaveCase{"PauseAfterTheLanding", Pause, [](const Event1001Data& d) { return d.Point == 175; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RollCutShortTest, TheLandingRewardOfEachCellKindIsPaidAtTheNextStart) {
  struct Case {
    const char* name;
    int type;
    int amount;
    bool tutorial;
  } cases[] = {{"white dice", 3, 15, false}, {"special die", 4, 0, false}, {"tutorial chest", 2, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The roll lands on cell 3 (the tutorial's 3, or the only weighted target).
    board = Board(Weights({{3, 5}}), {{3, {c.type, c.amount}}});
    Dice() = Event1001Data{};
    Enter(0);
    if (c.tutorial) {
      Arrive();
      ASSERT_TRUE(ctl->IsTutorial);
    } else {
      Dice().Step = 24;  // no tutorial: one lap done already
      Dice().AddDice(EEvent1001Dice::White, 10);
    }
    const int energy = dc->Energy();
    const int from = Dice().Step;
    draws = {1, 2};
    if (c.tutorial) {
      // The first-visit overlay covers the screen: its own roll button rolls.
      ASSERT_NE(ctl->goTutorial.Get(), nullptr);
      ctl->goTutorial->GetComponent<Event1001Tutorial>()->OnClickRoll();
      ASSERT_TRUE(ctl->IsRolling);
    } else {
      TapRoll();
    }
    EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 0);
    world().SendApplicationQuit();
    Restart();
    EXPECT_EQ(Dice().Step, from + 3);
    EXPECT_EQ(Dice().PendingRoll.Move, 0);
    int special = 0;
    for (auto k : {EEvent1001Dice::Yellow, EEvent1001Dice::Red, EEvent1001Dice::Green}) special += Dice().GetDiceAmount(k);
    EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), c.type == 3 ? 15 : 0);
    EXPECT_EQ(special, c.type == 4 ? 1 : 0);
    EXPECT_EQ(dc->Energy() - energy, c.tutorial ? 20 : 0);
  }
}

}  // namespace
