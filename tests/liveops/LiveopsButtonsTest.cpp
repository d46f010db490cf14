/*
 * Drives the hub's event buttons, the collect card on the board's order strip and the dice shop
 * list, and reads back which panel, card state or list results. LiveopsButtons works from the hub
 * with the shell scenes registered, while CollectCardOnBoard works on an opened board and asks the
 * strip for its card. The tests share the fixture's controller, save data and simulated clock.
 * Date and level come first, because checking them decides which events run; config and progress
 * are then overwritten, and a press, refill or clock tick brings out the result.
 */
#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/web/Web.h"
#include "liveops/EventIntroPanelController.h"
#include "liveops/EventTaskButtons.h"
#include "liveops/LeaderboardPanelController.h"
#include "shell/InternetPanelController.h"
#include "shell/ShellScenes.h"
#include "tests/liveops/LiveopsFixture.h"

namespace {

class LiveopsButtons : public LiveopsTest {
 protected:
  void SetUp() override {
    // The shell scenes go into the catalogue before the base set-up, so they are already known to
    // whatever that set-up starts.
    ShellScenes::Register(world().GetCatalogue());
    LiveopsTest::SetUp();
  }
};

TEST_F(LiveopsButtons, RankingButtonByNetworkWindowAndTeaser) {
  CheckAt(2026, 6, 19, 12, 0, 11);  // Friday: inside the default ranking window
  ASSERT_TRUE(lc->IsInLBEvent);
  // The network is tested before the event: even in a running ranking, an offline press ends at
  // the internet panel and no leaderboard is created.
  engine::Web::Of(world()).SetReachable(false);
  lc->OnClickEventLBBtn();
  EXPECT_NE(world().FindObjectOfType<InternetPanelController>(), nullptr);
  EXPECT_EQ(world().FindObjectOfType<LeaderboardPanelController>(), nullptr);

  engine::Web::Of(world()).SetReachable(true);
  lc->OnClickEventLBBtn();
  auto* panel = world().FindObjectOfType<LeaderboardPanelController>();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->isLoaded) << "no leaderboard yet: the panel waits";
  EXPECT_TRUE(panel->loading.Get()->ActiveSelf());

  // Wednesday 12:00: the ranking starts Thursday 00:00 UTC, twelve hours away.
  CheckAt(2026, 6, 17, 12, 0, 11);
  ASSERT_FALSE(lc->IsInLBEvent);
  ASSERT_TRUE(lc->IsPreLeaderboard());
  // Outside the window but less than a day before the start, the same button leads to the teaser
  // instead of the leaderboard.
  lc->OnClickEventLBBtn();
  auto intros = world().FindObjectsOfType<EventIntroPanelController>();
  ASSERT_EQ(intros.size(), 1u);
  EXPECT_EQ(intros[0]->gameObject()->name, LiveopsTemplates::LBTeaser);
  EXPECT_DOUBLE_EQ(intros[0]->Remaining(), 12 * 3600);
}

// The collect card of the board's order strip.
class CollectCardOnBoard : public LiveopsBoardTest {
 protected:
  EventCollectTaskController* Card() { return Strip()->EventCollectTask.Get(); }
};

TEST_F(CollectCardOnBoard, ShowsProgressAndMarksTheEndNotice) {
  ASSERT_TRUE(OpenBoardAt(2026, 6, 15, 12, 0, 10));
  ASSERT_TRUE(lc->IsInCollectEvent);
  // Replacing the shipped thresholds after the board is open fixes the figures below: 4 points
  // show as "4/10" with no claim, 12 points pass 10 and bring up the claim mark.
  lc->EventCollectConfig.RewardThresholds = {{10, {{"Coin", "5"}}}, {20, {{"Gem", "1"}}}};
  auto* card = Card();
  ASSERT_NE(card, nullptr);
  Live().CollectPoint = 4;
  Refill();
  EXPECT_TRUE(card->gameObject()->ActiveSelf());
  ASSERT_TRUE(card->txtPoint.Get() && card->goClaim.Get()) << "the strip filled the card";
  EXPECT_EQ(card->txtPoint.Get()->text, "4/10");
  EXPECT_FALSE(card->goClaim.Get()->ActiveSelf());
  Live().CollectPoint = 12;
  Refill();
  EXPECT_TRUE(card->goClaim.Get()->ActiveSelf());
  EXPECT_EQ(card->characterState, "happy");

  // A leftover token lets the test see that the end of the window also empties the inventory of
  // event items.
  Data().IIDInInventory.push_back(std::make_shared<IngameItemData>("2004_4_1", Point(999, 999)));
  hw.SetLocalTime(2026, 6, 18, 0, 0, 1);  // the window has ended
  // No refill is called here: the tick alone has to make the card notice the end, hide itself and
  // raise the end notice.
  hw.Advance(1.5);                        // the game clock's next tick
  EXPECT_FALSE(card->gameObject()->ActiveSelf());
  EXPECT_TRUE(lc->IsShowEndCollect);
  EXPECT_TRUE(Data().IIDInInventory.empty());

  // Outside the event the card stays hidden and the odds drop to 0.
  lc->CollectMergePercent = 8;
  lc->CheckEvent();
  Refill();
  EXPECT_FALSE(card->gameObject()->ActiveSelf());
  EXPECT_FLOAT_EQ(lc->CollectMergePercent, 0);
}

TEST_F(CollectCardOnBoard, ForcedCardIgnoresItsExpiry) {
  engine::Prefs::SetString("CheatEventCollect", "true");
  ASSERT_TRUE(Boot());
  api->isTester = true;
  Live().IsShowCollectTut = true;
  // Thursday noon at level 3 fails both the calendar and the level, so the card can show only
  // because the event is forced, which takes the preference and the tester flag together.
  CheckAt(2026, 6, 18, 12, 0, 3);
  ASSERT_TRUE(Go("Merge"));
  ASSERT_NE(Strip(), nullptr);
  lc->EventCollectConfig.RewardThresholds = {{10, {{"Coin", "5"}}}};
  auto* card = Card();
  ASSERT_NE(card, nullptr);
  Refill();
  ASSERT_TRUE(card->gameObject()->ActiveSelf());
  ASSERT_NE(card->txtPoint.Get(), nullptr) << "the strip filled the card";
  // An ordinary card past its end hides on this tick, as in the test above; the forced one must
  // stay and raise no end notice.
  hw.Advance(1.5);  // the game clock's next tick
  EXPECT_TRUE(card->gameObject()->ActiveSelf());
  EXPECT_FALSE(lc->IsShowEndCollect);
}

TEST_F(LiveopsButtons, DiceShopListOfTheCurrentStage) {
  lc->event1001ShopZoneConfigs = {{1, {{1, {"1101", "Coin", "1102"}, {100, 50, 300}}, {2, {"1201"}, {900}}}},
                                  {2, {{1, {"Gem"}, {10}}}}};
  Data().Level = 8;
  Data().LiveopsData.Event1001.Zone = 1;
  // Slot 0 of stage 1 is saved as bought, so item 1101 at 100 drops out and the list keeps Coin at
  // 50 and 1102 at 300.
  Data().LiveopsData.Event1001.ListShopZoneData = {{1, 1, {{1, {{0, true}}}}}};
  lc->UpdateShopConfig();
  ASSERT_TRUE(lc->Event1001ShopConfig);
  EXPECT_EQ(lc->Event1001ShopConfig->Zone, 1);
  EXPECT_EQ(lc->ListCurrentItem1001, (std::vector<KeyValue>{{"Coin", "50"}, {"1102", "300"}}));
  // The focus passes over Coin, although it comes first in the list, and lands on the numbered
  // item.
  EXPECT_EQ(lc->GetItem1001Focus(), 1102);
  const auto& stage = Data().LiveopsData.Event1001.ListShopZoneData[0].ListStageData[0];
  // The save held slot 0 alone; building the list adds entries for the other two slots, so reading
  // the shop also changes the save.
  EXPECT_EQ(stage.ListBought.size(), 3u) << "every slot asked about is registered";

  Data().LiveopsData.Event1001.Zone = 4;  // no entry for zone 4: both stay
  lc->UpdateShopConfig();
  EXPECT_EQ(lc->Event1001ShopConfig->Zone, 1);
  lc->ListCurrentItem1001.clear();
  // With an empty list the focus falls back to 1101, even though that slot is bought.
  EXPECT_EQ(lc->GetItem1001Focus(), 1101);
}

TEST_F(LiveopsButtons, RaceButtonOpensNothingOnceClaimed) {
  CheckAt(2026, 6, 16, 12, 0, 11);  // Tuesday: the default race window
  ASSERT_TRUE(lc->IsInRushEvent);
  engine::Web::Of(world()).SetReachable(true);
  // The race is still inside its window; the finished flag alone has to silence the button.
  Live().IsEndRush = true;
  lc->OnClickEventRushBtn();
  hw.Step(1);
  EXPECT_EQ(world().FindObjectOfType<EventIntroPanelController>(), nullptr);
  // The template is known to the catalogue, so a count of zero below means the press opened
  // nothing, not that the panel could not be found.
  EXPECT_EQ(world().GetCatalogue().HasTemplate(LiveopsTemplates::RushPanel1), true);
  int panels = 0;
  for (auto* s : world().LoadedScenes())
    for (auto* root : s->RootObjects()) panels += root->name == LiveopsTemplates::RushPanel1;
  EXPECT_EQ(panels, 0);
}

}  // namespace
