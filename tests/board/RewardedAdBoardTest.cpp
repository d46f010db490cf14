/*
 * Plays the panel's ad offers from selecting an item to receiving the reward. SetUp adds an ad
 * provider to the merge scene, sets the player to level 5 and waits until an ad is loaded. Each
 * test places an item, selects it, presses the offer's button and lets the ad run, with
 * Sdk().showScripts settling how a showing ends where that matters. The results are read from the
 * item's record and from the ad count kept under the offer's name.
 */
#include <algorithm>

#include "ads/MAXAdsController.h"
#include "board/InfoDetailController.h"
#include "engine/Prefs.h"
#include "platform/AdMediation.h"
#include "tests/board/MergeSceneFixture.h"

// The item panel's rewarded ads end to end: a ready ad from the stand-in SDK, the panel's ad
// button, the ad on screen, the reward.
class RewardedAdBoard : public MergeSceneUiTest {
 protected:
  InfoDetailController* panel = nullptr;
  MAXAdsController* max = nullptr;

  void SetUp() override {
    MergeSceneUiTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so without this check
    // the lines below could use null pointers.
    if (HasFatalFailure()) return;
    panel = world().FindObjectOfType<UIController>()->InfoDetailController.Get();
    ASSERT_NE(panel, nullptr);
    engine::Prefs::DeleteKey("first_lucky_gift");
    g->Level = 5;
    dc->AddDoneTutorial("tutorialRecharge");
    dc->AddDoneTutorial("tutorialDoubBubble");
    max = world().CreateObject("MAXAdsController", ads->gameObject())->AddComponent<MAXAdsController>();
    // Has to follow the creation of the provider under the ads object, or the search would not
    // find it.
    ads->FindProviders();
    engine::Prefs::SetInt("CURRENT_PLAYER_LEVEL", 5);
    Sdk().initDelaySeconds = 0;
    max->StartRoutine(max->IInit(nullptr));
    hw.Advance(Sdk().loadSeconds + 0.2);
    ASSERT_TRUE(ads->IsRewardVideoAdsReady());
  }
  platform::AdMediation& Sdk() { return platform::AdMediation::Of(world()); }
  // Looks for a free cell from the last one backwards. Returns null when the board is full or the
  // spawn fails.
  IngameItemDataPtr Place(const std::string& id, ITEM_STATUS status = ITEM_STATUS::NONE) {
    for (int i = BoardController::kCellCount - 1; i >= 0; --i) {
      IHolder* cell = board->GetItemHolder(Point(i / 7, i % 7));
      if (!cell->IsEmptyHolder()) continue;
      auto rec = std::make_shared<IngameItemData>(id, cell->GetPoint());
      rec->ITEM_STATUS = status;
      // Status and stamp are set before the spawn, so the new item starts with both and a bubble
      // counts as fresh.
      rec->BubbleTimeStamp = timer->GetUnixTimeStampNow(false);
      if (!board->SpawnItemController(rec, cell, cell->GetPosition())) return nullptr;
      hw.Advance(0.7);
      return rec;
    }
    return nullptr;
  }
  void Select(const IngameItemDataPtr& rec) {
    events().Click(CellPoint(rec->Point.X, rec->Point.Y));
    hw.Step(1);
  }
  bool On(const engine::Ref<engine::GameObject>& go) { return go && go->ActiveInHierarchy(); }
  // Returns false for a button that is not shown, so a test fails there instead of clicking
  // whatever lies at that point.
  bool Press(const engine::Ref<engine::GameObject>& go) {
    if (!On(go)) return false;
    events().Click(PointOf(go.Get()));
    hw.Step(1);
    return true;
  }
  // The ad on screen counts down and closes.
  void Watch() {
    // A failed assertion leaves only this helper; the calling test goes on with its own checks.
    ASSERT_TRUE(Sdk().IsShowing());
    hw.Advance(Sdk().adSeconds + 0.5);
    ASSERT_FALSE(Sdk().IsShowing());
  }
  // Compares pointers, so another item with the same ID does not count.
  bool OnBoard(const IngameItemDataPtr& rec) {
    return std::find(g->IIDOnBoard.begin(), g->IIDOnBoard.end(), rec) != g->IIDOnBoard.end();
  }
};

TEST_F(RewardedAdBoard, BubbleAdFreesTheBubbleOnceEvenWithTwoRewardEvents) {
  auto rec = Place("101_1_3", ITEM_STATUS::DOUBLE_BUBBLE);
  Select(rec);
  const int gems = dc->Gem();
  ASSERT_TRUE(On(panel->btnUnlockBubbleAds));
  // The first value makes the showing fail, the second is the number of reward events. Two are
  // sent here, yet the ad may count only once.
  Sdk().showScripts.push_back({false, 2});
  ASSERT_TRUE(Press(panel->btnUnlockBubbleAds));
  EXPECT_EQ(rec->ITEM_STATUS, ITEM_STATUS::DOUBLE_BUBBLE);  // nothing before the reward
  Watch();
  EXPECT_EQ(rec->ITEM_STATUS, ITEM_STATUS::NONE);
  // The ad pays for the bubble, so no gems are spent.
  EXPECT_EQ(dc->Gem(), gems);
  EXPECT_EQ(ads->GetAdsDataByName("Ad_Bubble").adsCount, 1);
}

TEST_F(RewardedAdBoard, AnAdClosedEarlyOrFailingToShowPaysNothing) {
  for (bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "display failure" : "closed early");
    auto rec = Place("101_1_3", ITEM_STATUS::DOUBLE_BUBBLE);
    Select(rec);
    ASSERT_TRUE(On(panel->btnUnlockBubbleAds));
    Sdk().showScripts.push_back({fails, 1});
    ASSERT_TRUE(Press(panel->btnUnlockBubbleAds));
    if (!fails) {
      hw.Advance(1);
      Sdk().CloseAd();
    }
    // Runs through the full length of an ad in both cases, so a reward arriving late would show up
    // in the checks.
    hw.Advance(Sdk().adSeconds + 0.5);
    EXPECT_EQ(rec->ITEM_STATUS, ITEM_STATUS::DOUBLE_BUBBLE);
    EXPECT_EQ(ads->GetAdsDataByName("Ad_Bubble").adsCount, 0);
    hw.Advance(Sdk().loadSeconds + 0.2);  // the next ad
    ASSERT_TRUE(ads->IsRewardVideoAdsReady());
  }
}

TEST_F(RewardedAdBoard, RechargeAdRefillsTheProducer) {
  auto producer = Place("21_2_1");
  const double now = timer->GetUnixTimeStampNow(false);
  producer->CurrentItemCandrop = 0;
  // Starts the recharge wait afresh, so the passing time does not explain a charge gained during
  // the ad.
  producer->DropItemTimeStamp = now;
  Select(producer);
  ASSERT_TRUE(On(panel->btnRechargeAds));
  ASSERT_TRUE(Press(panel->btnRechargeAds));
  hw.Advance(2);
  EXPECT_EQ(producer->CurrentItemCandrop, 0);  // nothing before the reward
  Watch();
  EXPECT_GT(producer->CurrentItemCandrop, 0);  // refilled long before its 120 s
  EXPECT_EQ(ads->GetAdsDataByName("Ad_ItemRecharge").adsCount, 1);
}

TEST_F(RewardedAdBoard, LuckyGiftAdOpensTheGiftOnce) {
  auto rec = Place("300_1_1", ITEM_STATUS::DOUBLE_BUBBLE);
  Select(rec);
  ASSERT_TRUE(On(panel->BtnAdsUnlockLuckyGift));
  const size_t queued = g->ListItemInQueue.size();
  Sdk().showScripts.push_back({false, 2});
  ASSERT_TRUE(Press(panel->BtnAdsUnlockLuckyGift));
  EXPECT_TRUE(OnBoard(rec));
  Watch();
  EXPECT_FALSE(OnBoard(rec));
  EXPECT_EQ(ads->GetAdsDataByName("Ad_Luckygift_Bubble").adsCount, 1);
  // Two reward events were scripted, so a gift opened twice would show here as a second queued
  // item.
  EXPECT_EQ(g->ListItemInQueue.size(), queued + 1);  // the first gift: one time skip
}
