/*
 * Checks the gift that a rewarded ad pays: CharacterGift in the hub, whose reward follows a roll,
 * and IngameLuckyGift on the board, whose bubble shows for 20 s, hides for a cooldown and starts
 * again. The hub tests force the roll through HubRoll::Override, take one gift and compare the
 * popup's pack with the player's data or the save on disk. The board tests move the clock with
 * hw.Advance and save the preferences before hw.Restart, because the cycle resumes from stamps
 * kept there. Where the ad check would get in the way, adsAvailable is replaced by a lambda, since
 * the ad front has no video.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ads/AdsController.h"
#include "board/BoardTemplates.h"
#include "board/MergeScene.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "foundation/DataController.h"
#include "liveops/LiveopsController.h"
#include "progression/CharacterGift.h"
#include "progression/HubRoll.h"
#include "shell/RewardPanelController.h"
#include "shell/ShellScenes.h"
#include "tests/progression/HubFixture.h"

namespace {

class LuckyGiftTest : public HubTest {
 protected:
  AdsController* ads = nullptr;
  LiveopsController* lo = nullptr;
  CharacterGift* gift = nullptr;
  int roll = 0;
  bool high = false;  // amounts at the top of their range

  // HubTest::SetUp must reach this hook before it returns, because SetUp uses ads directly
  // afterwards.
  void AddBeforeStart() override {
    HubTest::AddBeforeStart();
    auto* boot = world().FindByPath("Boot");
    ads = world().CreateObject("AdsController", boot)->AddComponent<AdsController>();
    lo = world().CreateObject("LiveopsController", boot)->AddComponent<LiveopsController>();
  }
  void SetUp() override {
    HubTest::SetUp();
    ShellScenes::Register(world().GetCatalogue());
    ads->LoadAdsData();
    // A roll over 0 to 99 is the choice of reward and returns roll. Other ranges are amounts and
    // return their low end, or their high end while high is set, so roll 15 pays 80 coins low and
    // roll 54 pays 119 high.
    HubRoll::Override = [this](int lo_, int hi) {
      if (lo_ == 0 && hi == 99) return roll;
      return high ? hi : lo_;
    };
    gift = world().CreateObject("Character")->AddComponent<CharacterGift>();
    hw.Step(1);
  }
  void TearDown() override {
    // The override captures this fixture, so it is cleared before the fixture goes away; a later
    // roll would otherwise call into a destroyed object.
    HubRoll::Override = nullptr;
    HubTest::TearDown();
  }
  // One paid gift; the rewards the popup was given.
  std::vector<KeyValue> Earn(int r) {
    roll = r;
    gift->OnRewardGift();
    hw.Step(3);
    auto* popup = world().FindObjectOfType<RewardPanelController>(true);
    // The items are copied because the popup is destroyed on the next line. Without a popup the
    // result is empty, which fails the callers' size checks.
    std::vector<KeyValue> shown = popup ? popup->pack.Items : std::vector<KeyValue>{};
    // A popup left standing could be found by the next Earn and its old rewards returned as the
    // new ones.
    if (popup) world().Destroy(popup->gameObject());
    hw.Step(1);
    return shown;
  }
  int Queued(const std::string& id) {
    int n = 0;
    for (const auto& r : Data().ListItemInQueue) n += r->ID == id;
    return n;
  }
};

// A roll of 14 would pay gems, yet the first gift is 209_4_1. Once first_lucky_gift is 1 the same
// roll gives Gem, as the first case below shows.
TEST_F(LuckyGiftTest, TheFirstGiftIsTheTimeSkipThenTheRollPicksTheReward) {
  roll = 14;
  const int queued = Queued("209_4_1");
  auto first = Earn(14);
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].Key, "209_4_1");
  EXPECT_EQ(Queued("209_4_1"), queued + 1);
  EXPECT_EQ(engine::Prefs::GetInt("first_lucky_gift"), 1);

  struct Case {
    int roll;
    bool high;
    const char* key;
    int amount;
  };
  // The rolls sit on both sides of each border: 14 is still Gem and 15 Coin, 54 Coin and 55
  // Energy, 94 Energy and 95 the item. The low and high flags check both ends of the amounts, for
  // example 3 and 5 gems.
  for (const Case& c : {Case{14, false, "Gem", 3}, Case{14, true, "Gem", 5}, Case{15, false, "Coin", 80},
                        Case{54, true, "Coin", 119}, Case{55, false, "Energy", 18}, Case{94, true, "Energy", 22},
                        Case{95, false, "209_4_1", 1}, Case{99, true, "209_4_1", 1}}) {
    SCOPED_TRACE(::testing::Message() << "roll " << c.roll << (c.high ? " high" : " low"));
    high = c.high;
    // Energy starts from zero in each case, so the check below can compare the whole balance
    // instead of a difference.
    dc->SetEnergy(0);
    // Taken before the gift, so that each case proves two things: the chosen reward arrived and
    // the other three balances did not move.
    const int gems = dc->Gem(), gold = dc->Gold(), items = Queued("209_4_1");
    auto got = Earn(c.roll);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Key, c.key);
    EXPECT_EQ(got[0].Value, std::to_string(c.amount));
    const std::string key = c.key;
    EXPECT_EQ(dc->Gem(), gems + (key == "Gem" ? c.amount : 0));
    EXPECT_EQ(dc->Gold(), gold + (key == "Coin" ? c.amount : 0));
    EXPECT_EQ(dc->Energy(), key == "Energy" ? c.amount : 0);
    EXPECT_EQ(Queued("209_4_1"), items + (key == "209_4_1" ? 1 : 0));
  }
}

TEST_F(LuckyGiftTest, EverythingIsGrantedAndTheWatchCountedBeforeTheSaveDiceIncluded) {
  // Marks the first gift as taken; otherwise the fixed 209_4_1 would come instead of the Coin that
  // roll 20 picks.
  engine::Prefs::SetInt("first_lucky_gift", 1);
  lo->IsInEvent1001 = true;
  high = true;
  const int dice = Data().LiveopsData.Event1001.GetDiceAmount(EEvent1001Dice::White);
  auto got = Earn(20);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].Key, "Coin");
  EXPECT_EQ(got[1].Key, "1001_1_1");
  EXPECT_EQ(got[1].Value, "3");
  auto disk = OnDisk();
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->LiveopsData.Event1001.GetDiceAmount(EEvent1001Dice::White), dice + 3) << "the dice are in the save";
  // The saved gold is the collectible with id 1000000. If the save has no such entry the value
  // stays 0 and the comparison with the gold in memory exposes it.
  int diskGold = 0;
  for (const auto& c : disk->collectibles)
    if (c.id == 1000000) diskGold = c.amount;
  EXPECT_EQ(diskGold, dc->Gold());
}

TEST_F(LuckyGiftTest, TheHubBubbleShowsOnlyWhenTheAdMayBeShown) {
  auto* go = world().CreateObject("GiftHost");
  auto* bubble = world().CreateObject("GiftPopUp", go);
  world().CreateObject("Icon", bubble);
  bool available = false;
  auto* g = go->AddComponent<CharacterGift>();
  g->giftPopUp = bubble;
  // The lambda reads the local flag by reference, so changing available is enough to change the
  // answer the component gets at its next check.
  g->adsAvailable = [&] { return available; };
  hw.Advance(10.5);
  EXPECT_FALSE(bubble->ActiveSelf());
  available = true;
  hw.Advance(10);
  EXPECT_TRUE(bubble->ActiveSelf());
  // Without a loaded video (the ad front has none) or below level 5, the real check says no.
  g->adsAvailable = nullptr;
  // Level 5 meets the level condition, so the missing video alone has to hide the bubble here.
  Data().Level = 5;
  hw.Advance(10);
  EXPECT_FALSE(bubble->ActiveSelf());
}

// ---- the board's 20 s cycle ----

class LuckyCycleTest : public HubTest {
 protected:
  IngameLuckyGift* gift = nullptr;
  engine::GameObject* bubble = nullptr;
  engine::Text* count = nullptr;
  engine::Image* clock = nullptr;

  void Make() {
    auto* go = world().CreateObject("LuckyGift");
    bubble = world().CreateObject("Gift", go);
    // Starts hidden, so that a visible bubble is the work of the cycle. The component sits on the
    // parent object, which stays active while the bubble is hidden.
    bubble->SetActive(false);
    count = world().CreateObject("Count", go)->AddComponent<engine::Text>();
    clock = world().CreateObject("Clock", go)->AddComponent<engine::Image>();
    gift = go->AddComponent<IngameLuckyGift>();
    gift->goGift = bubble;
    gift->txtCoolDown = count;
    gift->MaskClock = clock;
    gift->adsAvailable = [] { return true; };
  }
  // The preferences are saved first because the stamps must survive the restart. Make then
  // replaces gift, bubble, count and clock, so a pointer copied from them before the restart must
  // not be used afterwards.
  void RestartGame(double offline) {
    engine::Prefs::Save();
    hw.Restart(offline);
    Build();
    SetUp2();
  }
  void SetUp2() {
    dc->GetPlayerLevelData(1);
    Make();
    // One frame lets the new component read its state, since a test looks at CycleState straight
    // after a restart.
    hw.Step(1);
  }
  int Cooldown() const { return AdsSetting{}.adsCooldown; }
  // The countdown's seconds (the game clock ticks whole seconds, so a pass may see one more).
  int Left() const { return std::stoi(count->text); }
};

TEST_F(LuckyCycleTest, ShowsTwentySecondsThenHidesForTheCooldownAcrossRestarts) {
  Make();
  hw.Advance(1.1);
  EXPECT_TRUE(bubble->ActiveSelf());
  EXPECT_EQ(gift->CycleState(), 1);
  EXPECT_EQ(count->text, "20");
  hw.Advance(9);
  EXPECT_NEAR(Left(), 11, 1);
  // The mask fills as time runs out: with 11 s left it is 1 - 11 / 20 = 0.45.
  EXPECT_NEAR(clock->fillAmount, 1 - Left() / 20.0f, 1e-5);

  // A restart 10 s into the showing resumes the countdown at 10.
  RestartGame(0);
  hw.Advance(1.1);
  EXPECT_TRUE(bubble->ActiveSelf());
  EXPECT_EQ(gift->CycleState(), 1);
  EXPECT_NEAR(Left(), 9, 1);
  // About 9 s are left, so 11 s pass the end even when the countdown is one second off.
  hw.Advance(11);
  EXPECT_FALSE(bubble->ActiveSelf()) << "20 s are over";
  EXPECT_EQ(gift->CycleState(), 2);

  // A restart during the cooldown keeps it hidden until the cooldown ends.
  RestartGame(60);
  EXPECT_EQ(gift->CycleState(), 2);
  hw.Advance(5);
  EXPECT_FALSE(bubble->ActiveSelf());
  // The 60 s and 5 s already waited come on top of this full cooldown, so the cooldown is over and
  // a new showing starts at 20.
  RestartGame(Cooldown());
  hw.Advance(1.1);
  EXPECT_EQ(gift->CycleState(), 1);
  EXPECT_TRUE(bubble->ActiveSelf());
  EXPECT_EQ(count->text, "20");
}

TEST_F(LuckyCycleTest, ATapHidesTheBubbleAndAnUnpaidAdShowsItAgainWithTheTimeLeft) {
  Make();
  hw.Advance(5.1);
  ASSERT_TRUE(bubble->ActiveSelf());
  gift->OnClickFreeGift();  // the ad front has no video: nothing is paid
  EXPECT_FALSE(bubble->ActiveSelf());
  EXPECT_TRUE(engine::Prefs::HasKey(IngameLuckyGift::kLastDeactive));
  hw.Advance(1);
  EXPECT_TRUE(bubble->ActiveSelf());
  // The time goes on while the bubble is hidden: 20 less about 5 s before the tap and 1 s after it
  // leaves 14.
  EXPECT_NEAR(Left(), 14, 1);
}

TEST_F(LuckyCycleTest, WhileTheAdMayNotBeShownTheBubbleStaysHiddenAndTheCycleWaits) {
  Make();
  bool available = false;
  gift->adsAvailable = [&] { return available; };
  // Longer than a whole showing. State 0 and the full 20 afterwards prove that the countdown had
  // not started unseen.
  hw.Advance(30);
  EXPECT_FALSE(bubble->ActiveSelf());
  EXPECT_EQ(gift->CycleState(), 0);
  available = true;
  hw.Advance(1);
  EXPECT_TRUE(bubble->ActiveSelf());
  EXPECT_EQ(count->text, "20");
}

}  // namespace

namespace {

TEST_F(LuckyCycleTest, AStampPreferenceThatIsNoNumberIsIgnored) {
  // Stored before Make, so the component meets the unreadable stamp from its start and must begin
  // a fresh showing.
  engine::Prefs::SetString(IngameLuckyGift::kLastActive, "yesterday");
  engine::Prefs::SetString(IngameLuckyGift::kLastDeactive, "");
  Make();
  hw.Advance(1.1);
  EXPECT_EQ(gift->CycleState(), 1);
  EXPECT_TRUE(bubble->ActiveSelf());
  EXPECT_EQ(count->text, "20");
}

}  // namespace

namespace {

TEST_F(LuckyCycleTest, TheBoardsBubbleIsWiredToTheCycleAndItsButton) {
  auto* canvas = world().CreateObject("Canvas");
  auto* built = IngameLuckyGift::BuildBubble(canvas, {0, 0});
  hw.Advance(3);
  EXPECT_FALSE(built->goGift->ActiveSelf()) << "the ad front has no video ready";
  built->adsAvailable = [] { return true; };
  hw.Advance(1.1);
  ASSERT_TRUE(built->goGift->ActiveSelf());
  EXPECT_NEAR(std::stoi(built->txtCoolDown->text), 20, 1);
  // Invoked through the button on the bubble itself, which tests the connection made by
  // BuildBubble and not just the click handler.
  built->goGift->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_FALSE(built->goGift->ActiveSelf());
}

}  // namespace

namespace {

// The board's bubble as the merge scene builds it, across a restart with the clock set back an
// hour: a stamp ahead of the clock counts from now.
class LuckyGiftClockBack : public HubTest {
 protected:
  IngameLuckyGift* gift = nullptr;
  void SetUp() override {
    Register();
    HubTest::SetUp();
    OpenBoard();
  }
  void Register() {
    BoardTemplates::Register(world().GetCatalogue());
    MergeScene::Register(world().GetCatalogue());
  }
  void OpenBoard() {
    world().LoadSceneNow(MergeScene::kName);
    gift = world().FindObjectOfType<IngameLuckyGift>();
    ASSERT_NE(gift, nullptr);
    gift->adsAvailable = [] { return true; };
    hw.Step(1);
  }
  void RestartGame(double offline) {
    engine::Prefs::Save();
    hw.Restart(offline);
    // Registered again after the restart, before OpenBoard loads the scene by name.
    Register();
    Build();
    dc->GetPlayerLevelData(1);
    OpenBoard();
  }
  bool Shown() const { return gift->goGift->ActiveSelf(); }
  int Left() const { return std::stoi(gift->txtCoolDown->text); }
};

TEST_F(LuckyGiftClockBack, AShowingRestartsWithItsTwentySecondsAndACooldownLastsOneCooldown) {
  const int cooldown = AdsSetting{}.adsCooldown;
  struct Case {
    const char* name;
    std::function<void()> before;  // from the first showing's start
    bool showing;                  // what the restarted bubble is in
  } cases[] = {
      {"during a showing", [&] { hw.Advance(6); }, true},
      {"during the cooldown", [&] { hw.Advance(22); }, false},
      // A later showing after an earlier cooldown: the earlier end is ahead of the clock too.
      {"during a showing after a cooldown", [&] {
         // 22 s end the first showing, one cooldown brings the second, and 5 s more land inside
         // it.
         hw.Advance(22);
         hw.Advance(cooldown, 0.5);
         hw.Advance(5);
       }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both stamps go before the restart saves the preferences, so no case inherits the cycle of
    // the one before.
    engine::Prefs::DeleteKey(IngameLuckyGift::kLastActive);
    engine::Prefs::DeleteKey(IngameLuckyGift::kLastDeactive);
    RestartGame(0);
    hw.Advance(1.1);
    ASSERT_EQ(gift->CycleState(), 1);
    c.before();
    ASSERT_EQ(gift->CycleState(), c.showing ? 1 : 2);
    // The clock goes back an hour, which leaves the stored stamps ahead of it. Taken literally
    // they would stretch the showing or the cooldown by that hour.
    RestartGame(-3600);
    hw.Advance(1.1);
    if (c.showing) {
      EXPECT_TRUE(Shown());
      EXPECT_EQ(gift->CycleState(), 1);
      EXPECT_GE(Left(), 19);
      EXPECT_LE(Left(), 20);
      hw.Advance(21);
      EXPECT_FALSE(Shown()) << "20 s are over";
      EXPECT_EQ(gift->CycleState(), 2);
    } else {
      EXPECT_FALSE(Shown());
      EXPECT_EQ(gift->CycleState(), 2);
      // With the 1.1 s above this stops 8.9 s short of a cooldown; the next 12 s go 3.1 s past it.
      hw.Advance(cooldown - 10, 0.5);
      EXPECT_FALSE(Shown());
      hw.Advance(12);
      EXPECT_TRUE(Shown()) << "one cooldown from the restart, not one plus the hour";
      EXPECT_GE(Left(), 19);
    }
  }
}

}  // namespace
