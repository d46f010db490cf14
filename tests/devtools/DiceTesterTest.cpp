/*
 * Tests the dice board's tester panel, its forced faces, its designer mode and its tally. The
 * environment in a configuration reply decides the tester flag; the panel then writes amounts,
 * points, level, step and faces to the board when OK is pressed, and the next roll uses them.
 * Random draws are scripted through draws or made irrelevant by the cell weights, so moves are
 * predictable. A white roll costs 10 dice and a roll of another kind costs 1, which explains the
 * amounts handed out in the tests.
 */
#include <gtest/gtest.h>

#include "devtools/CheatTemplates.h"
#include "devtools/Event1001CheatPanelController.h"
#include "engine/Prefs.h"
#include "engine/ui/Button.h"
#include "liveops/dice/Event1001BoardController.h"
#include "shell/RewardPanelController.h"
#include "tests/liveops/dice/DiceBoardFixture.h"

namespace {

// The dice board with the tester panel's template; the tester flag comes as the backend's
// configuration reply sets it.
class DiceTesterTest : public DiceBoardTest {
 protected:
  // The base setup runs first, then the panel's template joins the world's catalogue, before the
  // start, so that the panel can be instantiated by name.
  void AddBeforeStart() override {
    DiceBoardTest::AddBeforeStart();
    CheatTemplates::Register(world().GetCatalogue());
  }
  // Development makes the user a tester and Production does not. The data stays an empty JSON
  // object, so the environment is what differs between replies.
  void ReplyEnvironment(Environment e) {
    ConfigResponse reply;
    reply.environment = e;
    reply.data = "{}";
    APIController::Instance()->OnConfig(reply);
  }
  engine::EventSystem& events() { return world().GetService<engine::EventSystem>(); }
  // Sends a press and a release at the object's screen point, so the button is reached through the
  // event system and not by calling its handler.
  void Tap(engine::GameObject* go) {
    auto at = engine::EventSystem::ScreenPointOf(go);
    events().PointerDown(at);
    events().PointerUp(at);
    hw.Step(1);
  }
  Event1001CheatPanelController* Panel() { return world().FindObjectOfType<Event1001CheatPanelController>(); }
  // Returns nullptr when the board refuses to open the panel, which the player case relies on.
  Event1001CheatPanelController* OpenPanel() {
    ctl->OnClickCheatBtn();
    hw.Step(1);
    return Panel();
  }
  static void Type(const engine::Ref<engine::InputField>& f, const std::string& text) { f->SetText(text); }
  // Starts auto-play; the kinds of the rolls made until it stops (each roll spends its kind's
  // dice when it starts).
  std::vector<int> RunAutoPlay(double seconds = 240) {
    std::vector<int> kinds;
    auto counts = [this] {
      std::vector<int> c;
      for (int k = 1; k <= 4; ++k) c.push_back(Dice().GetDiceAmount(static_cast<EEvent1001Dice>(k)));
      return c;
    };
    // The starting counts are taken before OnAutoPlay, so a roll that spends its dice inside that
    // call is still noticed in the first pass.
    std::vector<int> before = counts();
    ctl->OnAutoPlay();
    // The limit keeps a loop that does not stop from hanging the test: 240 seconds at a sixtieth
    // per pass is about 14400 passes.
    for (double t = 0; t < seconds; t += 1.0 / 60) {
      std::vector<int> now = counts();
      // A fall in a kind's count is one roll, whatever its cost: white going from 30 to 20 adds a
      // single 1 to the list. A rise, such as a die won, adds nothing.
      for (int k = 0; k < 4; ++k)
        if (now[k] < before[k]) kinds.push_back(k + 1);
      before = now;
      // The check comes after the comparison, so the last roll is recorded, and it waits for a
      // roll still under way after auto-play has ended.
      if (!ctl->IsAutoPlay && !ctl->IsRolling) break;
      hw.Step(1);
    }
    return kinds;
  }
};

TEST_F(DiceTesterTest, OnlyATesterGetsTheButtonThePanelAndItsChanges) {
  // A player whose device switches are all on still gets nothing.
  engine::Prefs::SetString("IsCheatActive", "true");
  ReplyEnvironment(Environment::Production);
  board = Board(Weights({{1, 1}}));
  Enter(5);
  EXPECT_FALSE(ctl->goCheat->ActiveSelf());
  EXPECT_EQ(OpenPanel(), nullptr);
  // A panel made by hand is refused as well.
  auto* stray = world().Instantiate(Event1001CheatPanelController::kTemplate)->GetComponent<Event1001CheatPanelController>();
  hw.Step(1);
  Type(stray->ifAmount, "500");
  Type(stray->ifRoll1, "4");
  Type(stray->ifPoint, "999");
  stray->OnClickOK();
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 0);
  EXPECT_EQ(ctl->CheatRoll1, 0);
  EXPECT_EQ(Dice().Point, 0);
  EXPECT_EQ(ctl->txtLog->text, "");
  hw.Advance(0.6);
  EXPECT_EQ(Panel(), nullptr);

  LeaveBoard();
  ReplyEnvironment(Environment::Development);
  // The board is loaded again so that it starts with the new flag and shows the button.
  LoadBoard();
  ASSERT_TRUE(ctl->goCheat->ActiveSelf());
  EXPECT_EQ(ctl->txtLog->text, "Roll: 0\nPoint: 0\nDice: 0\nGem: 0\nEnergy: 0\nCoin: 0");
  Tap(ctl->goCheat->Find("BtnCheat"));
  auto* panel = Panel();
  ASSERT_NE(panel, nullptr);
  Type(panel->ifAmount, "500");
  Type(panel->ifPoint, "999");
  panel->OnClickOK();
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 500);
  EXPECT_EQ(Dice().Point, 999);
  EXPECT_EQ(ctl->txtPoint->text, "999") << "the counters refresh";
  EXPECT_EQ(ctl->txtDice->text, "500");
  hw.Advance(0.6);
  EXPECT_EQ(Panel(), nullptr) << "OK closes the panel";
}

TEST_F(DiceTesterTest, DesignerPresetsResetTheBoardAndForceTheNextWhiteRoll) {
  ReplyEnvironment(Environment::Development);
  // The weights would choose the first target; the forced face wins.
  board = Board(Weights({{8, 5}}));
  Enter(7, 3);
  // Points, a red die and a raised level give the preset something to reset, so the zeros below
  // are not just starting values.
  Dice().Point = 300;
  Dice().AddDice(EEvent1001Dice::Red, 1);
  ctl->CurrentDice = static_cast<int>(EEvent1001Dice::Red);
  auto* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->currentDice, EEvent1001Dice::Red) << "the panel starts on the board's kind";
  // The panel's choices count from 0 and the kinds from 1, so red, kind 3, is choice 2.
  EXPECT_EQ(panel->ddDiceType, 2);
  EXPECT_TRUE(panel->goRowRoll2->ActiveSelf());
  EXPECT_FALSE(panel->isGDMode);
  EXPECT_TRUE(panel->goGDModeOff->ActiveSelf());

  panel->OnClickGDMode(true);
  EXPECT_TRUE(panel->goGDModeOn->ActiveSelf());
  EXPECT_FALSE(panel->goGDModeOff->ActiveSelf());
  // Designer mode switches the panel to white dice and fills in its fields; the board itself
  // changes when OK is pressed.
  EXPECT_EQ(panel->currentDice, EEvent1001Dice::White);
  EXPECT_EQ(panel->ifAmount->text(), "2500");
  EXPECT_EQ(panel->ifRoll1->text(), "3");
  EXPECT_EQ(panel->ifPoint->text(), "0");
  EXPECT_EQ(panel->ifLevel->text(), "0");
  EXPECT_EQ(panel->ifStep->text(), "0");
  panel->OnClickOK();
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 2500);
  // OK sets the amount of the chosen kind, here white, and leaves the red die alone.
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::Red), 1);
  EXPECT_EQ(Dice().Point, 0);
  EXPECT_EQ(Dice().Level, 0);
  EXPECT_EQ(ctl->bonusRatio, 1.0f) << "the board is laid out again for the new level";
  EXPECT_EQ(ctl->txtLevel->text, "0");
  EXPECT_EQ(Dice().Step, 0);
  EXPECT_EQ(ctl->goPlayer->WorldPosition(), ctl->boardEvent1001Controller->GetCellTransform(0)->WorldPosition());
  EXPECT_EQ(ctl->CheatRoll1, 3);
  EXPECT_TRUE(ctl->IsGDMode);

  // The board's kind was red before the panel opened, so white is selected explicitly to use up
  // the forced 3.
  ctl->CurrentDice = static_cast<int>(EEvent1001Dice::White);
  RollAndWait();
  EXPECT_EQ(ctl->lastMove, 3);
  EXPECT_EQ(Dice().Step, 3);
  EXPECT_EQ(ctl->CheatRoll1, 0) << "a forced face serves one roll";

  // The mode ends with the visit.
  LeaveBoard();
  LoadBoard();
  EXPECT_FALSE(ctl->IsGDMode);
}

// One forced-face case: what is typed in the panel, what the board stores after OK, and what the
// next roll makes of it. The kind chosen in the panel and the kind rolled are separate fields.
struct FaceCase {
  const char* name;
  int kindIndex;     // the panel's kind choice
  const char* roll1;
  const char* roll2;
  // The faces as the board holds them after OK; 0 means that none is forced.
  int stored1, stored2;
  EEvent1001Dice rolled;  // the kind of the next roll
  int move;               // its move (weights choose 1 for white, 2 for red)
  int left1;              // the first face still stored after that roll
};

class DiceTesterFaceTest : public DiceTesterTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(DiceTesterFaceTest, ForcedFacesServeTheirKindsOnly) {
  const FaceCase& c = GetParam();
  ReplyEnvironment(Environment::Development);
  // From cell 0 a white draw lands on cell 1, a red one on cell 2.
  board = Board(Weights({{1, 1}, {2, 1}}));
  Enter(24);
  // Exactly one roll's worth of dice for the kind that is about to be rolled.
  Dice().AddDice(c.rolled, c.rolled == EEvent1001Dice::White ? 10 : 1);
  auto* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  panel->OnChangeDice(c.kindIndex);
  // Green, choice 3, has no row for a first face, and red, choice 2, is the one kind with a second
  // row.
  EXPECT_EQ(panel->goRowRoll1->ActiveSelf(), c.kindIndex != 3);
  EXPECT_EQ(panel->goRowRoll2->ActiveSelf(), c.kindIndex == 2);
  Type(panel->ifRoll1, c.roll1);
  Type(panel->ifRoll2, c.roll2);
  panel->OnClickOK();
  EXPECT_EQ(ctl->CheatRoll1, c.stored1);
  EXPECT_EQ(ctl->CheatRoll2, c.stored2);
  ctl->CurrentDice = static_cast<int>(c.rolled);
  RollAndWait();
  EXPECT_EQ(ctl->lastMove, c.move);
  EXPECT_EQ(ctl->CheatRoll1, c.left1);
}

// White 9 is cut to 6, yellow moves twice its face (4 gives 8) and red adds both (2 and 5 give 7).
// Red with one face, green, and a face below 1 fall back to the weights, and the stored face then
// remains. A face that was used is back at 0 after the roll.
INSTANTIATE_TEST_SUITE_P(
    Faces, DiceTesterFaceTest,
    ::testing::Values(FaceCase{"WhiteNineIsSix", 0, "9", "", 6, 0, EEvent1001Dice::White, 6, 0},
                      FaceCase{"YellowMovesTwiceTheFace", 1, "4", "", 4, 0, EEvent1001Dice::Yellow, 8, 0},
                      FaceCase{"RedUsesBothFaces", 2, "2", "5", 2, 5, EEvent1001Dice::Red, 7, 0},
                      FaceCase{"RedWithOnlyTheFirstFaceIsNotForced", 2, "4", "", 4, 0, EEvent1001Dice::Red, 2, 4},
                      FaceCase{"GreenIgnoresTheFaces", 3, "5", "", 5, 0, EEvent1001Dice::Green, 3, 5},
                      FaceCase{"ZeroOrLessForcesNothing", 0, "-2", "", -2, 0, EEvent1001Dice::White, 1, -2},
                      FaceCase{"TextThatIsNotANumberChangesNothing", 0, "abc", "x", 0, 0, EEvent1001Dice::White, 1, 0}),
    [](const ::testing::TestParamInfo<FaceCase>& i) { return std::string(i.param.name); });

TEST_F(DiceTesterTest, TheRedRollShowsTheForcedFaces) {
  ReplyEnvironment(Environment::Development);
  board = Board(Weights({{2, 1}}));
  Enter(0);
  Dice().AddDice(EEvent1001Dice::Red, 1);
  // The faces are set on the board directly, since this test is about what the dice show and not
  // about the panel.
  ctl->CheatRoll1 = 2;
  ctl->CheatRoll2 = 5;
  ctl->CurrentDice = static_cast<int>(EEvent1001Dice::Red);
  RollAndWait();
  EXPECT_EQ(ShownFaces(), (std::vector<int>{2, 5}));
}

TEST_F(DiceTesterTest, TheDesignerLoopSpendsTheSpecialDiceFirst) {
  ReplyEnvironment(Environment::Development);
  // Plain cells of one weight: every draw takes the first target, nothing is won on the way.
  board = Board(std::vector<int>(24, 1));
  Enter(1);
  Dice().AddDice(EEvent1001Dice::Yellow, 2);
  Dice().AddDice(EEvent1001Dice::Green, 1);
  auto* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  panel->OnClickGDMode(true);
  Type(panel->ifAmount, "30");
  // The preset has put 3 here; blanking it keeps a forced face out of the first white roll.
  Type(panel->ifRoll1, "");
  Type(panel->ifStep, "");
  panel->OnClickOK();
  // Two yellow and one green die go first, then 30 white dice pay for three rolls of 10.
  EXPECT_EQ(RunAutoPlay(), (std::vector<int>{2, 2, 4, 1, 1, 1}));
  EXPECT_FALSE(ctl->IsAutoPlay) << "it stops once fewer than 10 white dice remain";
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::White), 0);
  EXPECT_EQ(ctl->CurrentDice, 1);
  // goDices is indexed by kind minus one, so entry 0 is white and entry 3 is green.
  EXPECT_TRUE(ctl->goDices[0]->ActiveSelf());
  EXPECT_FALSE(ctl->goDices[3]->ActiveSelf());
  EXPECT_TRUE(ctl->goNextDices[1]->ActiveSelf());
  EXPECT_FALSE(ctl->goNextDices[0]->ActiveSelf());
  // The three special rolls are left out of the tally, which counts white ones.
  EXPECT_EQ(ctl->logRoll, 3);
}

TEST_F(DiceTesterTest, TheTallyCountsWhiteRollsAndDiceWonAndGoesToTheConsoleAtItsCounts) {
  ReplyEnvironment(Environment::Development);
  // One weight everywhere: each draw takes the first target; cell 1 gives a special die.
  board = Board(std::vector<int>(24, 1), {{1, {4, 0}}});
  Enter(24);
  Dice().AddDice(EEvent1001Dice::White, 200);
  Dice().AddDice(EEvent1001Dice::Yellow, 1);
  // Starts the tally after the dice are handed out and before the currencies change, so the text
  // shows differences from here: Gem 7, Coin -40, Energy 3.
  ctl->InitLog();
  dc->SetGem(dc->Gem() + 7);
  dc->SetGold(dc->Gold() - 40);
  dc->SetEnergy(dc->Energy() + 3);
  const std::string line = "GD Log - Event 1001: ";
  // A yellow roll does not count as a roll.
  ctl->CurrentDice = static_cast<int>(EEvent1001Dice::Yellow);
  RollAndWait();
  EXPECT_EQ(ctl->logRoll, 0);
  ctl->CurrentDice = static_cast<int>(EEvent1001Dice::White);
  for (int roll = 1; roll <= 11; ++roll) {
    draws = {1};
    RollAndWait();
    for (auto* p : world().FindObjectsOfType<RewardPanelController>()) p->OnClickClose();
    // The line appears at the tenth white roll and is not repeated at the eleventh, so the count
    // stays at 1.
    EXPECT_EQ(CountLogs(line), roll >= 10 ? 1 : 0) << "after white roll " << roll;
  }
  // Yellow 2 + 11 white rolls of one cell, one of them onto the special die's cell.
  EXPECT_EQ(ctl->logDice, 0) << "the yellow move jumped past cell 1";
  EXPECT_EQ(ctl->logRoll, 11);
  // Points come from the cells moved, 5 for each: 2 by yellow and 11 by white make 13 cells and 65
  // points. The yellow move earns points although it is not counted as a roll.
  EXPECT_EQ(ctl->txtLog->text, "Roll: 11\nPoint: " + std::to_string(13 * 5) + "\nDice: 0\nGem: 7\nEnergy: 3\nCoin: -40");
}

TEST_F(DiceTesterTest, ASpecialDieWonCountsInTheTally) {
  ReplyEnvironment(Environment::Development);
  board = Board(std::vector<int>(24, 1), {{1, {4, 0}}});
  // With no yellow roll first, the white move of one cell lands on cell 1, the special die's cell.
  Enter(24);
  Dice().AddDice(EEvent1001Dice::White, 10);
  draws = {1, 0, 3};  // face, weight draw (cell 1), the die won is red
  RollAndWait();
  EXPECT_EQ(ctl->logDice, 1);
  EXPECT_EQ(Dice().GetDiceAmount(EEvent1001Dice::Red), 1);
  EXPECT_NE(ctl->txtLog->text.find("\nDice: 1\n"), std::string::npos) << ctl->txtLog->text;
}

TEST_F(DiceTesterTest, TheDrawGoesToTheConsoleForTestersOnly) {
  for (bool tester : {false, true}) {
    // Both passes share the log list, so it is emptied to keep the counts separate.
    logs.clear();
    ReplyEnvironment(tester ? Environment::Development : Environment::Production);
    // From cell 0: targets 1..6 weigh 0, 4, 0, 5, 0, 0; the draw 6 picks cell 4.
    board = Board(Weights({{2, 4}, {4, 5}}));
    Enter(0, 0);
    Dice().SetDice(EEvent1001Dice::White, 10);
    draws = {1, 6};
    RollAndWait();
    EXPECT_EQ(ctl->lastMove, 4);
    // The weights add up to 9. Cell 2 covers draws up to 4 and cell 4 those up to 9, so 6 picks
    // cell 4 with weight 5, logged as 5/9. The logged Step is one more than the cell's index.
    EXPECT_EQ(CountLogs("Step: 5, Roll: 4, Ratio: 5/9"), tester ? 1 : 0);
    // Matching the bare prefix also catches a line with other numbers, so a player must produce
    // none at all.
    EXPECT_EQ(CountLogs("Step: "), tester ? 1 : 0);
    LeaveBoard();
  }
}

}  // namespace
