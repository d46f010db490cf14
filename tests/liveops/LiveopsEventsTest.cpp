/*
 * Checks what players receive from the collect and achievement events and which panels, toasts,
 * notices and tooltips they see on the way. A test sets the date, overwrites reward tables and
 * progress, then presses a hub button or calls a panel, and compares balances, save data and the
 * analytics log. LiveopsEvents is the base for hub tests, AchievementEvents adds a fixed mission
 * table to it, and AchievementOnBoard plays the same table on an open board. Collect points are
 * spent as thresholds are claimed, while achievement points only add up. Tables are replaced after
 * the date check, so the expected sums rest on the test's own numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "liveops/EventAchievementPanelController.h"
#include "liveops/EventCollectPanelController.h"
#include "liveops/EventIntroPanelController.h"
#include "liveops/EventRewardGrant.h"
#include "liveops/EventTaskButtons.h"
#include "liveops/FloatNotificationController.h"
#include "liveops/RewardTooltipController.h"
#include "shell/RewardPanelController.h"
#include "engine/Files.h"
#include "engine/Scene.h"
#include "engine/input/Input.h"
#include "foundation/SaveFile.h"
#include "shell/ShellScenes.h"
#include "tests/liveops/LiveopsFixture.h"
#include "tests/support/AnalyticsLog.h"

namespace {

RewardsThreshold Step(int point, std::vector<KeyValue> rewards) { return {point, std::move(rewards)}; }

class LiveopsEvents : public LiveopsTest {
 protected:
  void SetUp() override {
    ShellScenes::Register(world().GetCatalogue());
    LiveopsTest::SetUp();
  }
  int Popups() { return static_cast<int>(world().FindObjectsOfType<RewardPanelController>(true).size()); }
  // Returns the sources in the order they were logged, so comparing the whole list catches a
  // repeated or misplaced claim as well as a missing one.
  std::vector<std::string> Statuses(const std::string& event) {
    std::vector<std::string> out;
    for (auto& e : AnalyticsEventsNamed(event)) out.push_back(e["params"]["source"]);
    return out;
  }
};

// ---- collect ----

TEST_F(LiveopsEvents, CollectPanelClaimsEveryReachedThresholdInOneSequenceAndPaysOnce) {
  CheckAt(2026, 6, 15, 12, 0, 10);
  ASSERT_TRUE(lc->IsInCollectEvent);
  lc->EventCollectConfig.RewardThresholds = {Step(10, {{"Coin", "50"}}), Step(20, {{"Gem", "5"}}),
                                             Step(30, {{"Energy", "20"}}), Step(40, {{"Coin", "999"}})};
  // The thresholds are paid out of the points: 65 - 10 - 20 - 30 leaves 5, which does not reach
  // 40, so three are claimed and the fourth is not.
  Live().CollectPoint = 65;
  const int gold = dc->Gold(), gem = dc->Gem(), energy = dc->Energy();
  lc->OnClickEventCollectBtn();
  // After a single step the balances and the save are already final while the show is still
  // running. Payment comes before the animation, so the animation must never pay again.
  hw.Step(1);
  auto* panel = world().FindObjectOfType<EventCollectPanelController>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(Live().CollectThreshold, 3);
  EXPECT_EQ(Live().CollectPoint, 5);
  EXPECT_EQ(dc->Gold(), gold + 50);
  EXPECT_EQ(dc->Gem(), gem + 5);
  EXPECT_EQ(dc->Energy(), energy + 20);
  EXPECT_TRUE(panel->claiming);
  // Six seconds are enough for the whole sequence to finish and release the claiming flag.
  hw.Advance(6);
  EXPECT_FALSE(panel->claiming);
  EXPECT_EQ(dc->Gold(), gold + 50) << "paid once";
  EXPECT_EQ(Popups(), 1) << "one popup for the three thresholds";
  EXPECT_EQ(Statuses("event_collect"),
            (std::vector<std::string>{"completed_threshold_1", "completed_threshold_2", "completed_threshold_3"}));
  EXPECT_EQ(panel->txtPoint.Get()->text, "5/40");

  // The claim was saved: a restart keeps it.
  auto saved = SaveFile::Decode(*engine::Files::Read(dc->dataPath), dc->KEY);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->LiveopsData.CollectThreshold, 3);

  // Opening again below the next threshold claims and pays nothing.
  panel->OnHide();
  hw.Advance(1);
  lc->OnClickEventCollectBtn();
  hw.Advance(3);
  EXPECT_EQ(Live().CollectThreshold, 3);
  EXPECT_EQ(dc->Gold(), gold + 50);
}

TEST_F(LiveopsEvents, CollectClaimOfTheLastThresholdFromTheHubRemovesTheTokens) {
  CheckAt(2026, 6, 15, 12, 0, 10);
  lc->EventCollectConfig.RewardThresholds = {Step(10, {{"Coin", "10"}}), Step(20, {{"204_4_2", "2"}})};
  Data().IIDInInventory.push_back(std::make_shared<IngameItemData>("2004_4_3", Point(999, 999)));
  Data().IIDOnBoard.push_back(std::make_shared<IngameItemData>("2004_4_1", Point(8, 6)));
  // 12 points pay for the first threshold and leave 2, so one threshold is still open and the
  // tokens must stay usable.
  Live().CollectPoint = 12;
  const int gold = dc->Gold();
  lc->OnClickEventCollectBtn();
  hw.Advance(3);
  EXPECT_EQ(Live().CollectThreshold, 1);
  EXPECT_EQ(Data().IIDInInventory.size(), 1u) << "thresholds remain: the tokens stay";
  // 25 points cover the last threshold of 20. With none left to earn, claiming it also removes the
  // tokens, days before the window ends.
  Live().CollectPoint = 25;
  lc->OnClickEventCollectBtn();
  hw.Advance(3);
  EXPECT_TRUE(lc->IsEndCollect());
  // The gold was noted before the first claim, so both payouts count: 10 coins, then two items
  // worth 3 each, 16 in all.
  EXPECT_EQ(dc->Gold(), gold + 10 + 2 * 3) << "two level-2 coin items";
  EXPECT_TRUE(Data().IIDInInventory.empty());
  for (const auto& item : Data().IIDOnBoard) EXPECT_NE(item->ID, "2004_4_1");
}

TEST_F(LiveopsEvents, CollectPanelOutsideTheEventClaimsNothing) {
  CheckAt(2026, 6, 18, 12, 0, 10);  // Thursday
  lc->EventCollectConfig.RewardThresholds = {Step(10, {{"Coin", "10"}})};
  // 50 points would easily pay for the threshold of 10, so only the closed event can hold the
  // claim back.
  Live().CollectPoint = 50;
  lc->OnClickEventCollectBtn();
  EXPECT_EQ(world().FindObjectOfType<EventCollectPanelController>(), nullptr) << "the button opens nothing";
  // Opening the panel directly goes round the button's check and leaves the panel to refuse by
  // itself.
  auto* panel = OpenPanel<EventCollectPanelController>(LiveopsTemplates::CollectPanel);
  ASSERT_NE(panel, nullptr);
  hw.Advance(2);
  EXPECT_EQ(Live().CollectThreshold, 0) << "the panel's own guard";
}

TEST_F(LiveopsEvents, EventRewardGrantByKind) {
  // Some items are turned into currency on the spot, multiplied by the amount: two of 202_4_3 give
  // 2 * 15 energy and two of 210_4_2 give 2 * 600 seconds of unlimited energy. 300_1_1 goes into
  // the queue instead, with one entry per piece. An unknown item or an amount that is not a number
  // changes no balance.
  struct Case {
    KeyValue reward;
    int gold, gem, energy, queued, unlimited;
  } cases[] = {
      {{"Coin", "30"}, 30, 0, 0, 0, 0},   {{"Gem", "4"}, 0, 4, 0, 0, 0},     {{"Energy", "20"}, 0, 0, 20, 0, 0},
      {{"202_4_3", "2"}, 0, 0, 30, 0, 0}, {{"204_4_2", "1"}, 3, 0, 0, 0, 0}, {{"206_4_2", "2"}, 0, 6, 0, 0, 0},
      {{"210_4_1", "1"}, 0, 0, 0, 0, 300}, {{"210_4_2", "2"}, 0, 0, 0, 0, 1200}, {{"300_1_1", "2"}, 0, 0, 0, 2, 0},
      {{"no_such_item", "1"}, 0, 0, 0, 0, 0}, {{"Coin", "x"}, 0, 0, 0, 0, 0},
  };
  dc->SetEnergy(0);
  for (const auto& c : cases) {
    const int gold = dc->Gold(), gem = dc->Gem(), energy = dc->Energy();
    // Holding the duration at 0 or more keeps a negative reading, with no unlimited energy
    // running, from distorting the difference taken after the grant.
    const int unlimited = std::max(dc->InfinityEnergyDuration(), 0);
    const size_t queue = Data().ListItemInQueue.size();
    Pack p = GrantEventRewards({c.reward}, "event_collect");
    SCOPED_TRACE(c.reward.Key);
    // The pack lists the reward even in the rows that pay nothing.
    EXPECT_EQ(p.Items.size(), 1u);
    EXPECT_EQ(dc->Gold() - gold, c.gold);
    EXPECT_EQ(dc->Gem() - gem, c.gem);
    EXPECT_EQ(dc->Energy() - energy, c.energy);
    EXPECT_EQ(Data().ListItemInQueue.size() - queue, static_cast<size_t>(c.queued));
    EXPECT_EQ(std::max(dc->InfinityEnergyDuration(), 0) - unlimited, c.unlimited) << "unlimited energy with the grant";
  }
  auto earns = AnalyticsEventsNamed("earn_virtual_currency");
  ASSERT_FALSE(earns.empty());
  // The name joins the currency with the source passed to the grant; the first entry belongs to
  // the Coin row, as that one ran first.
  EXPECT_EQ(earns.front()["params"]["item_name"], "coin_earn_event_collect");
}

// ---- achievement ----

class AchievementEvents : public LiveopsEvents {
 protected:
  void SetUp() override {
    LiveopsEvents::SetUp();
    CheckAt(2026, 6, 19, 12, 0, 10);  // Friday
    // A row holds the id, the count to reach and the points it pays. Neighbouring ids form pairs
    // that share one source with a small and a large goal, such as 3 and 10 taps.
    lc->EventAchievementConfig.Missions = {{1, 3, 20}, {2, 10, 60}, {3, 1, 20}, {4, 4, 60},
                                           {5, 500, 20}, {6, 5000, 60}, {7, 10, 20}, {8, 50, 60}};
    lc->EventAchievementConfig.RewardThresholds = {Step(100, {{"Coin", "100"}}), Step(250, {{"Gem", "10"}}),
                                                   Step(400, {{"Energy", "30"}})};
  }
  // The result is dereferenced unchecked, so the id must be a mission the table has; for one it
  // lacks GetAchievementSave returns null.
  int Progress(int id) { return LiveopsController::ProgressOf(*lc->GetAchievementSave(id)); }
};

TEST_F(AchievementEvents, PairedMissionsCountFromTheirSources) {
  ASSERT_TRUE(lc->IsInAchievementEvent);
  // Reporting mission 1 also moves mission 2, so callers name just the first of a pair.
  lc->OnAddAchievementDataValue(1, 1);  // a producer tap
  lc->OnAddAchievementDataValue(1, 1);
  lc->OnAddAchievementDataValue(3, 1);  // a time skip
  // Missions 5 to 8 are never reported by hand: the setters for gold and gems feed them, gold by
  // what is gained and gems by what is spent.
  dc->SetGold(dc->Gold() + 120);        // gold gained
  dc->SetGold(dc->Gold() - 50);         // gold spent: not counted
  dc->SetGem(dc->Gem() + 30);           // gems granted: not counted
  dc->SetGem(dc->Gem() - 7);            // gems spent
  struct Case {
    int id, progress;
  } cases[] = {{1, 2}, {2, 2}, {3, 1}, {4, 1}, {5, 120}, {6, 120}, {7, 7}, {8, 7}};
  for (const auto& c : cases) EXPECT_EQ(Progress(c.id), c.progress) << c.id;
  EXPECT_TRUE(lc->CheckAchievementDone()) << "mission 3 reached its count";

  // Outside the window nothing counts.
  CheckAt(2026, 6, 25, 12, 0, 10);
  lc->OnAddAchievementDataValue(1, 1);
  EXPECT_EQ(Progress(1), 0);
}

TEST_F(AchievementEvents, PanelSortsClaimsMissionsAndOneThresholdAtATime) {
  *lc->GetAchievementSave(2) = {"2", "10"};  // done, reward 60
  *lc->GetAchievementSave(1) = {"1", "-1"};  // claimed
  *lc->GetAchievementSave(4) = {"4", "1"};   // 25 % of reward 60
  lc->OnClickEventAchievementBtn();
  hw.Step(1);
  auto* panel = world().FindObjectOfType<EventAchievementPanelController>();
  ASSERT_NE(panel, nullptr);
  // The order puts missions ready to claim at the top and claimed ones at the bottom, whatever
  // their ids.
  auto order = panel->Order();
  ASSERT_EQ(order.size(), 8u);
  EXPECT_EQ(order.front(), 2) << "score -40: the done mission first";
  EXPECT_EQ(order.back(), 1) << "claimed last";
  ASSERT_EQ(panel->markers.size(), 3u);

  // The threshold claim checks its own guard: 0 points claim nothing.
  panel->OnClaimThreshold();
  EXPECT_EQ(Live().AchievementThreshold, 0);

  // The rows follow the sorted order, so the first element is mission 2.
  auto* row2 = panel->elements.front().Get();
  row2->OnBtnClaimClick();
  // The first tap has set the value to -1, the mark of a claimed mission, and that is what stops a
  // second 60 points.
  row2->OnBtnClaimClick();  // a second tap on a claimed mission adds nothing
  EXPECT_EQ(Live().AchievementPoint, 60);
  EXPECT_EQ(Progress(2), -1);
  // 260 points cover both 100 and 250, yet one call pays one threshold. The points are not spent:
  // if the first claim took 100, the remaining 160 could not reach 250 on the next call.
  Live().AchievementPoint = 260;
  const int gold = dc->Gold(), gem = dc->Gem();
  panel->OnClaimThreshold();
  EXPECT_EQ(Live().AchievementThreshold, 1) << "one at a time";
  EXPECT_EQ(dc->Gold(), gold + 100);
  EXPECT_EQ(dc->Gem(), gem);
  panel->OnClaimThreshold();
  EXPECT_EQ(Live().AchievementThreshold, 2);
  panel->OnClaimThreshold();
  EXPECT_EQ(Live().AchievementThreshold, 2) << "260 points do not reach 400";
  EXPECT_EQ(Statuses("event_achievement"),
            (std::vector<std::string>{"completed_mission_2", "completed_threshold_1", "completed_threshold_2"}));
}

TEST_F(AchievementEvents, StepProgressOfTheLadder) {
  const auto& t = lc->EventAchievementConfig.RewardThresholds;  // 100, 250, 400
  struct Case {
    int points, s, c, p;
  } cases[] = {{0, 0, 100, 0}, {120, 1, 150, 20}, {250, 2, 150, 0}, {399, 2, 150, 149}, {400, 0, 0, 0}, {900, 0, 0, 0}};
  // 120 points have passed one threshold, and 250 - 100 gives 150 with 120 - 100 = 20 of it done.
  // From 400 on all three values are 0, so callers must treat the end of the ladder separately and
  // not divide by the 0.
  for (const auto& c : cases) {
    auto st = AchievementStep::Of(c.points, t);
    EXPECT_EQ(st.s, c.s) << c.points;
    EXPECT_EQ(st.c, c.c) << c.points;
    EXPECT_EQ(st.p, c.p) << c.points;
  }
}

TEST_F(AchievementEvents, AMissionTheTableLacksIsSkipped) {
  lc->EventAchievementConfig.Missions.erase(lc->EventAchievementConfig.Missions.begin() + 2);  // no mission 3
  // Saved entries from the full table would still include mission 3, so they are cleared and built
  // again from the shortened one.
  Live().ListAchievement.clear();
  lc->OnAddAchievementDataValue(3, 1);
  EXPECT_EQ(lc->GetAchievementSave(3), nullptr);
  // The missing mission does not hold up its partner: mission 4 still counts the step, and at 1 of
  // 4 it is not yet done.
  EXPECT_EQ(Progress(4), 1);
  EXPECT_FALSE(lc->CheckAchievementDone());
}

// ---- intros, end notices, tooltip ----

// The achievement event seen on the board: the strip's card and the board's toast.
class AchievementOnBoard : public LiveopsBoardTest {
 protected:
  // Returns false when the board does not open or the event is not running, so a caller's
  // assertion stops the test before it reaches for the strip.
  bool Open() {
    if (!OpenBoardAt(2026, 6, 19, 12, 0, 10)) return false;  // Friday
    lc->EventAchievementConfig.Missions = {{1, 3, 20}, {2, 10, 60}, {3, 1, 20}, {4, 4, 60},
                                           {5, 500, 20}, {6, 5000, 60}, {7, 10, 20}, {8, 50, 60}};
    lc->EventAchievementConfig.RewardThresholds = {Step(100, {{"Coin", "100"}}), Step(250, {{"Gem", "10"}}),
                                                   Step(400, {{"Energy", "30"}})};
    return lc->IsInAchievementEvent;
  }
  int Progress(int id) { return LiveopsController::ProgressOf(*lc->GetAchievementSave(id)); }
};

TEST_F(AchievementOnBoard, ProgressIsCappedAndAClaimedMissionStops) {
  ASSERT_TRUE(Open());
  auto toasts = world().FindObjectsOfType<FloatNotificationController>(true);
  ASSERT_EQ(toasts.size(), 1u) << "the board has one toast";
  auto* toast = toasts[0];
  *lc->GetAchievementSave(5) = {"5", "450"};
  *lc->GetAchievementSave(6) = {"6", "450"};
  // Both missions gain 100 from 450: mission 5 stops at its count of 500, and mission 6 goes on to
  // 550 of 5000.
  lc->OnAddAchievementDataValue(5, 100);
  EXPECT_EQ(Progress(5), 500);
  EXPECT_EQ(Progress(6), 550);
  EXPECT_EQ(toast->iconName, "Coin");
  EXPECT_EQ(toast->showCount, 1) << "one toast, for mission 5";
  ASSERT_NE(toast->goTick.Get(), nullptr);
  // The tick is on because mission 5 has just reached its count.
  EXPECT_TRUE(toast->goTick.Get()->ActiveSelf());
  lc->GetAchievementSave(5)->Value = "-1";
  // A claimed mission must keep -1; adding to it would turn it back into one that can be earned
  // again. The toast now comes from mission 6, and the count reads 2 because the first is still
  // showing.
  lc->OnAddAchievementDataValue(5, 100);
  EXPECT_EQ(Progress(5), -1);
  EXPECT_EQ(Progress(6), 650);
  EXPECT_EQ(toast->showCount, 2);
  // Two and a half seconds outlast the toasts, and the count returns to 0.
  hw.Advance(2.5);
  EXPECT_EQ(toast->showCount, 0);
}

TEST_F(AchievementOnBoard, CardPastTheLastThresholdShowsAFullBar) {
  ASSERT_TRUE(Open());
  auto* card = Strip()->EventAchievementTask.Get();
  ASSERT_NE(card, nullptr);
  Live().AchievementPoint = 120;
  Refill();
  EXPECT_TRUE(card->gameObject()->ActiveSelf());
  ASSERT_NE(card->txtPoint.Get(), nullptr) << "the strip filled the card";
  // The card shows the current step and not the total: 120 - 100 = 20 out of 250 - 100 = 150.
  EXPECT_EQ(card->txtPoint.Get()->text, "20/150");
  Live().AchievementPoint = 450;
  // 450 points lie past the whole ladder, where the step comes out as all zeros. The card needs
  // its own case there, or it would show "0/0" and an empty bar.
  Live().AchievementThreshold = 2;  // the last threshold unclaimed, its points passed
  Refill();
  EXPECT_FLOAT_EQ(card->BarWidth(), EventTaskCard::kBarWidth);
  EXPECT_EQ(card->txtPoint.Get()->text.find("0/0"), std::string::npos);
}

TEST_F(LiveopsEvents, IntroChainShowsRunningEventsThenStops) {
  CheckAt(2026, 6, 15, 12, 0, 11);  // Monday: collect runs
  lc->EventCollectConfig.RewardThresholds = {Step(10, {{"Coin", "10"}})};
  // The table has one threshold, so a claimed count of 1 means collect is finished and its intro
  // is skipped although it runs.
  Live().CollectThreshold = 1;  // collect finished
  lc->IsInAchievementEvent = true;
  api->HasEventRanking = true;
  // A ranking that starts in two hours.
  lc->LBStartTime = engine::DateTime::FromSeconds(engine::Wall::UnixNow() + 7200);
  lc->IsInLBEvent = false;
  lc->liveopsConfig.Rush = false;  // no race and no race teaser (it would start tomorrow)
  lc->IsShowEndCollect = true;
  lc->ShowEventPopups(0);
  auto intros = world().FindObjectsOfType<EventIntroPanelController>();
  ASSERT_EQ(intros.size(), 1u);
  EXPECT_EQ(intros[0]->gameObject()->name, LiveopsTemplates::AchievementIntro);
  // Hiding one intro is what brings up the next, so the test closes them one by one and lets a
  // second pass in between.
  intros[0]->OnHide();
  hw.Advance(1);
  intros = world().FindObjectsOfType<EventIntroPanelController>();
  ASSERT_EQ(intros.size(), 1u);
  EXPECT_EQ(intros[0]->gameObject()->name, LiveopsTemplates::LBTeaser);
  EXPECT_TRUE(intros[0]->isUTC);
  intros[0]->OnHide();
  hw.Advance(1);
  EXPECT_TRUE(world().FindObjectsOfType<EventIntroPanelController>().empty()) << "no race: the chain ends";
  // The flag was raised before the chain began and is still up, so reaching the end of this chain
  // did not show the collect end notice.
  EXPECT_TRUE(lc->IsShowEndCollect) << "no end notices at the end of this chain";
}

TEST_F(LiveopsEvents, EndNoticesOneAtATimeInOrder) {
  lc->IsShowEndCollect = true;
  lc->IsShowEndRush = true;
  // Counts root objects by template name over all loaded scenes and leaves out those already being
  // destroyed.
  auto count = [&](const char* address) {
    int n = 0;
    for (auto* s : world().LoadedScenes())
      for (auto* root : s->RootObjects())
        if (root->name == address && !root->IsDestroying()) ++n;
    return n;
  };
  lc->ShowEventEndPopups();
  EXPECT_EQ(count(LiveopsTemplates::CollectEnd), 1);
  EXPECT_EQ(count(LiveopsTemplates::RushEnd), 0);
  // The first call used up the collect notice, so this one moves on to the race; the third finds
  // nothing left and the total stays at 2.
  lc->ShowEventEndPopups();
  EXPECT_EQ(count(LiveopsTemplates::RushEnd), 1);
  lc->ShowEventEndPopups();
  EXPECT_EQ(count(LiveopsTemplates::CollectEnd) + count(LiveopsTemplates::RushEnd), 2);
}

TEST_F(LiveopsEvents, IntroCountdownAndAPastEnd) {
  auto* intro = OpenPanel<EventIntroPanelController>(LiveopsTemplates::CollectIntro);
  ASSERT_NE(intro, nullptr);
  bool ran = false;
  // 3 * 3600 + 125 seconds are 3 hours, 2 minutes and 5 seconds; the seconds are dropped from the
  // text.
  intro->Init(ToolHelper::ConvertToUnixTimeNow() + 3 * 3600 + 125, false, 0, [&] { ran = true; });
  hw.Step(1);
  EXPECT_EQ(intro->txtTime.Get()->text, "3h 2m");
  // A marker text shows whether the second Init writes to the label at all.
  intro->txtTime.Get()->text = "kept";
  intro->Init(ToolHelper::ConvertToUnixTimeNow() - 5, false, 0, [&] { ran = true; });
  hw.Advance(2);
  EXPECT_EQ(intro->txtTime.Get()->text, "kept") << "an end in the past shows no countdown";
  intro->OnHide();
  // Hiding twice must be harmless, as the panel can still exist when the second call arrives.
  intro->OnHide();
  EXPECT_TRUE(ran);
}

TEST_F(LiveopsEvents, TooltipClosesOnTheNextTouch) {
  auto* tip = RewardTooltipController::Spawn(nullptr);
  ASSERT_NE(tip, nullptr);
  tip->Init(std::vector<KeyValue>{{"Coin", "50"}, {"Gem", "3"}}, {0, 0, 0});
  ASSERT_EQ(tip->Cells().size(), 2u);
  EXPECT_EQ(tip->Cells()[0].first, "icon_Coin");
  EXPECT_EQ(tip->Cells()[1].second, "3");
  // The reference turns null once the tooltip is destroyed, so the test can ask about it without
  // touching a dead pointer.
  engine::Ref<RewardTooltipController> ref(tip);
  // Two steps without a touch show that the tooltip does not close by itself right after it opens.
  hw.Step(2);
  ASSERT_NE(ref.Get(), nullptr);
  world().GetService<engine::Input>().PointerDown({10, 10});
  hw.Step(2);
  EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
