/*
 * Checks the top bar's counters, energy refill, earning bursts and level-gated buttons, and then
 * the curved flight that the bursts are made of. The bar is wired by hand from plain objects, and
 * data-change messages are recorded only after its first frames have passed. Refill tests write
 * the energy and its time stamp directly and then run to the next once-a-second check, where the
 * refill happens. Burst tests change the balance themselves, start the effect and step the clock
 * to compare the counter with that balance. The flight tests need only a bare headless world.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "foundation/ToolHelper.h"
#include "shell/CurveMove.h"
#include "shell/TopBarController.h"
#include "tests/foundation/OwnerFixture.h"
#include "tests/shell/ShellFixture.h"

namespace {

engine::Text* TextOn(engine::World& w, const char* name, engine::GameObject* parent) {
  return w.CreateObject(name, parent)->AddComponent<engine::Text>();
}

class TopBar : public OwnerTest {
 protected:
  TopBarController* top = nullptr;
  BusRecorder bus;
  void AddBeforeStart() override {
    auto& w = world();
    auto* go = w.CreateObject("TopBar");
    top = go->AddComponent<TopBarController>();
    top->goldText = TextOn(w, "Gold", go);
    top->rubyText = TextOn(w, "Ruby", go);
    top->energyText = TextOn(w, "Energy", go);
    top->levelText = TextOn(w, "Level", go);
    top->energyCountDownText = TextOn(w, "EnergyCountDown", go);
    top->goEnergyNormal = w.CreateObject("EnergyNormal", go);
    top->goUnlimitedEnergy = w.CreateObject("Unlimited", go);
    top->tfGold = w.CreateObject("TfGold", go);
    // Gold bursts fly to this object; its x of 2 is what the burst test expects as destination.
    top->tfGold->localPosition = {2, 8, 0};
  }
  void SetUp() override {
    OwnerTest::SetUp();
    hw.Step(2);
    MessageManager::Instance()->AddSubcriber(PimMessageType::OnDataChange, &bus);
  }
  void TearDown() override {
    // The recorder is a member of this fixture, so it leaves the bus before the fixture goes away.
    MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnDataChange, &bus);
    OwnerTest::TearDown();
  }
  double Now() { return ToolHelper::ConvertToUnixTimeNow(); }
  // Writes both values directly. A negative secondsAgo puts the stamp ahead of the clock.
  void SetEnergy(int e, double secondsAgo) {
    dc->GetCollectibleById(DataController::ID_ENERGY).amount = e;
    Data().EnergyTimeStamp = Now() - secondsAgo;
  }
  // Runs until the next once-a-second check has happened.
  void NextCheck() {
    // A changed timeStamp is the sign that a check ran. The checks follow the game clock, so with
    // a time scale of 0 this loop would not end.
    double before = top->timeStamp;
    while (top->timeStamp == before) hw.Step(1);
  }
  std::string CountDown() { return top->energyCountDownText->text; }
  bool CountDownShown() { return top->energyCountDownText->gameObject()->ActiveSelf(); }
};

TEST_F(TopBar, RegenerationGrantsWholeIntervalsDropsTheRestAndCapsAtTheMaximum) {
  NextCheck();
  // One point takes 120 s. At the next check about 250 s have passed, which is two whole
  // intervals; 99 + 2 is capped at 100 and the remaining 10 s are dropped.
  SetEnergy(99, 249);
  bus.got.clear();
  NextCheck();
  EXPECT_EQ(dc->Energy(), 100);
  EXPECT_EQ(bus.Count(PimMessageType::OnDataChange), 2);
  EXPECT_NEAR(Data().EnergyTimeStamp, Now(), 1e-6);
  EXPECT_EQ(top->energyText->text, "100");
  NextCheck();
  EXPECT_FALSE(CountDownShown());
}

TEST_F(TopBar, RegenerationCountdownReadsTheSecondsLeft) {
  // Stamps are set just after a check; the next check comes about 1 s later.
  NextCheck();
  // About 119.2 s have passed at the check, so no point is due yet, and the 0.8 s left reads as 1
  // rather than 0.
  SetEnergy(50, 118.2);
  NextCheck();
  EXPECT_EQ(dc->Energy(), 50);
  EXPECT_TRUE(CountDownShown());
  EXPECT_EQ(CountDown(), "00:01");

  // About 130.2 s at the check: one whole interval is granted and the stamp moves to now instead
  // of keeping the remainder.
  SetEnergy(50, 129.2);
  NextCheck();
  EXPECT_EQ(dc->Energy(), 51);
  EXPECT_EQ(CountDown(), "00:00");  // the granting second
  double stamp = Data().EnergyTimeStamp;
  EXPECT_NEAR(stamp, Now(), 1e-6);  // the 10 s are lost
  NextCheck();
  EXPECT_EQ(CountDown(), "01:59");
}

TEST_F(TopBar, RegenerationUsesTheWallClockAndCatchesUpAfterAPause) {
  SetEnergy(10, 0);
  world().SetTimeScale(0);
  hw.Advance(600);  // the checks stall with the game clock
  EXPECT_EQ(dc->Energy(), 10);
  world().SetTimeScale(1);
  // 600 s of wall clock hold five intervals of 120 s, and this single check grants them all: 10
  // becomes 15.
  NextCheck();
  EXPECT_EQ(dc->Energy(), 15);
}

TEST_F(TopBar, ABurstFliesAtMostFivePropsAndRollsTheCounterAfterADelay) {
  top->goldText->text = "0";
  // The burst only shows the gain, so the gold is paid first; the roll ends at the balance, not at
  // text plus amount.
  dc->SetGold(dc->Gold() + 40);
  const int balance = dc->Gold();
  top->SpawnEarnGoldEffect({0, 0, 0}, 40);
  auto props = world().FindObjectsOfType<CurveMove>();
  ASSERT_EQ(props.size(), 5u);
  // The delays fit 0.3 s plus 0.15 s for each earlier prop: the fifth waits 0.9 s and the third,
  // in the ruby burst below, 0.6 s.
  EXPECT_FLOAT_EQ(props[0]->Delay, 0.3f);
  EXPECT_FLOAT_EQ(props[4]->Delay, 0.9f);
  EXPECT_FLOAT_EQ(props[0]->destination.x, 2);
  hw.Advance(0.75);
  EXPECT_EQ(top->goldText->text, "0");
  hw.Advance(0.6);
  EXPECT_EQ(top->goldText->text, std::to_string(balance));
  hw.Advance(3);
  EXPECT_TRUE(world().FindObjectsOfType<CurveMove>().empty());  // destroyed on arrival

  top->SpawnEarnRubyEffect({0, 0, 0}, 3);
  props = world().FindObjectsOfType<CurveMove>();
  ASSERT_EQ(props.size(), 3u);
  EXPECT_FLOAT_EQ(props[2]->Delay, 0.6f);
  // An amount of 0 spawns nothing, so the count stays at the three ruby props.
  top->SpawnEarnGoldEffect({0, 0, 0}, 0);
  EXPECT_EQ(world().FindObjectsOfType<CurveMove>().size(), 3u);
}

TEST_F(TopBar, ASecondBurstStopsTheFirstsPendingRollAndRollsToTheNewBalance) {
  top->goldText->text = "0";
  dc->SetGold(100);
  top->SpawnEarnGoldEffect({0, 0, 0}, 1);
  hw.Advance(0.5);
  dc->SetGold(250);
  // Puts the text back to 0 so that the second roll has a visible way to go.
  top->goldText->text = "0";
  top->SpawnEarnGoldEffect({0, 0, 0}, 1);
  hw.Advance(1.0);  // the first would have stepped by now
  // One second into the second burst its roll is under way, hence strictly between 0 and 250; half
  // a second later it has ended.
  int shown = TopBarController::TextNumber(top->goldText.Get());
  EXPECT_LT(shown, 250);
  EXPECT_GT(shown, 0);
  hw.Advance(0.5);
  EXPECT_EQ(top->goldText->text, "250");
}

TEST_F(TopBar, AWallClockSetBackRestartsTheIntervalFromNow) {
  NextCheck();
  SetEnergy(50, -3600);  // the stamp is an hour ahead of the clock
  // The time passed is negative here, so nothing is granted and a full 120 s interval starts over.
  NextCheck();
  EXPECT_EQ(CountDown(), "02:00");
  EXPECT_NEAR(Data().EnergyTimeStamp, Now(), 1e-6);
  EXPECT_EQ(dc->Energy(), 50);
  hw.Advance(121);
  EXPECT_EQ(dc->Energy(), 51);
}

// A spend while a counter still rolls: the text ends at the balance, whether the roll has
// begun to step or is still waiting for its delay.
TEST_F(TopBar, ACounterTweenNeverOverwritesALaterBalance) {
  enum Kind { Gold, Gem, Energy };
  for (Kind kind : {Gold, Gem, Energy})
    for (double spendAt : {0.5, 1.0}) {
      SCOPED_TRACE(std::to_string(kind) + " at " + std::to_string(spendAt));
      engine::Text* text = kind == Gold ? top->goldText.Get() : kind == Gem ? top->rubyText.Get() : top->energyText.Get();
      auto set = [&](int v) {
        if (kind == Gold) dc->SetGold(v);
        if (kind == Gem) dc->SetGem(v);
        if (kind == Energy) dc->GetCollectibleById(DataController::ID_ENERGY).amount = v;
      };
      set(0);
      // Brings the text to 0, so the roll towards 130 starts from a known number.
      top->UpdateStatus();
      set(130);
      if (kind == Gold) top->SpawnEarnGoldEffect({0, 0, 0}, 130);
      if (kind == Gem) top->SpawnEarnRubyEffect({0, 0, 0}, 130);
      if (kind == Energy) top->SpawnEarnEnergyEffect({0, 0, 0}, 130);
      // At 0.5 s the roll is still waiting; at 1.0 s it is stepping.
      hw.Advance(spendAt);
      set(30);
      MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
      EXPECT_EQ(text->text, "30");
      // Long enough for the old roll to reach 130 if the message had not stopped it.
      hw.Advance(2);
      EXPECT_EQ(text->text, "30");
    }
}

TEST_F(TopBar, ButtonsBelowTheirLevelDoNothing) {
  // The energy button works from level 4 and the shop from level 5, so each is tried one level
  // below and then at its limit.
  dc->SetLevel(3);
  top->OnClickEnergyBtn();
  EXPECT_EQ(world().FindByPath("BuyEnergyPanel"), nullptr);
  dc->SetLevel(4);
  top->OnClickEnergyBtn();
  EXPECT_NE(world().FindByPath("BuyEnergyPanel"), nullptr);
  engine::Prefs::SetInt(TopBarController::SHOULD_SHOW_TOP_NOTIFICATION, 1);
  top->OnClickOpenShop("GemsShop");
  // The shop click is observed through this preference: it stays 1 when the click is ignored and
  // becomes 0 when it is accepted.
  EXPECT_EQ(engine::Prefs::GetInt(TopBarController::SHOULD_SHOW_TOP_NOTIFICATION, 1), 1);
  dc->SetLevel(5);
  top->OnClickOpenShop("GemsShop");
  EXPECT_EQ(engine::Prefs::GetInt(TopBarController::SHOULD_SHOW_TOP_NOTIFICATION, 1), 0);
}

TEST_F(TopBar, UnlimitedEnergySwitchesTheDisplayAndItsFlightSwitchesItOnArrival) {
  top->ActiveUnlimitedEnergyUI(false);
  top->SpawnEarnUnlimitEnergyEffect({0, 0, 0});
  EXPECT_TRUE(top->goEnergyNormal->ActiveSelf());
  hw.Advance(3);
  EXPECT_TRUE(top->goUnlimitedEnergy->ActiveSelf());
  EXPECT_FALSE(top->goEnergyNormal->ActiveSelf());
}

TEST_F(TopBar, UnlimitedEnergyShowsItsOwnTimerAloneAndTheRefillTimerComesBackAfter) {
  top->unlimitedEnergyCountDownText = TextOn(world(), "UnlimitedCountDown", top->goUnlimitedEnergy.Get());
  NextCheck();
  // Gets the ordinary countdown showing first, so that its absence later is due to the unlimited
  // mode.
  SetEnergy(50, 100);
  NextCheck();
  ASSERT_TRUE(CountDownShown());
  dc->ActiveInfinityEnergy(600);
  top->ActiveUnlimitedEnergyUI(true);
  // Several checks are run because any later one could switch the refill timer on again.
  for (int i = 0; i < 3; ++i) {
    NextCheck();
    EXPECT_FALSE(CountDownShown()) << "a frozen refill timer beside the unlimited one";
    EXPECT_TRUE(top->goUnlimitedEnergy->ActiveSelf());
  }
  EXPECT_NE(top->unlimitedEnergyCountDownText->text, "");
  hw.Advance(602);
  top->ActiveUnlimitedEnergyUI(dc->IsInfinityEnergy);
  NextCheck();
  EXPECT_FALSE(dc->IsInfinityEnergy);
  EXPECT_TRUE(CountDownShown());
}

TEST_F(TopBar, TheLevelButtonOpensTheEndScreenAtTheLastLevelOnly) {
  auto& cat = world().GetCatalogue();
  // Empty builders are enough: an opened screen leaves a root object with its template's name,
  // which is counted below.
  cat.RegisterTemplate(top->levelPanelTemplate, [](engine::GameObject&) {});
  cat.RegisterTemplate(top->The_end, [](engine::GameObject&) {});
  for (int level : {168, 169}) {
    dc->SetLevel(level);
    top->OnClickLevelBtn();
  }
  int panels = 0, ends = 0;
  for (auto* s : world().LoadedScenes())
    for (auto* r : s->RootObjects()) {
      panels += r->name == top->levelPanelTemplate;
      ends += r->name == top->The_end;
    }
  EXPECT_EQ(panels, 1);
  EXPECT_EQ(ends, 1);
}

class Flight : public HeadlessTest {};

TEST_F(Flight, AFlightInPlaceStillEndsWithItsCallbackAndAPooledOneIsKept) {
  auto* go = world().CreateObject("Icon");
  go->localPosition = {3, 4, 0};
  auto* move = go->AddComponent<CurveMove>();
  int calls = 0;
  // Start and destination are the same point; a path without length must still end and call back
  // exactly once.
  move->SetUpData({3, 4, 0}, {3, 4, 0}, 1, 0.3f, [&] { ++calls; }, false, true);
  hw.Advance(0.29);
  EXPECT_FLOAT_EQ(go->WorldPosition().x, 3);  // no pop without the random move
  EXPECT_FLOAT_EQ(go->localScale.x, 1);
  hw.Advance(2);
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(go->WorldPosition().x, 3, 1e-4);
  hw.Step(2);
  EXPECT_NE(world().FindByPath("Icon"), nullptr);
}

TEST_F(Flight, ADurationOneFlightTakesAboutThirtyThreeFramesAfterTheWindUp) {
  auto* go = world().CreateObject("Icon");
  auto* move = go->AddComponent<CurveMove>();
  move->SetUpData({10, 0, 0}, {0, 0, 0}, 1, 0, nullptr, false, false);
  int frames = 0;
  hw.Advance(0.2);
  // The cap keeps a flight that never arrives from hanging the run; the frame count then fails
  // instead.
  while (!move->Arrived() && frames < 200) {
    hw.Step(1);
    ++frames;
  }
  EXPECT_NEAR(frames, 33, 2);
  EXPECT_NEAR(go->WorldPosition().x, 10, 1e-4);
}

}  // namespace
