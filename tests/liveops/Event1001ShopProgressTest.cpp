#include <gtest/gtest.h>

#include "foundation/LiveopsData.h"

namespace {

TEST(Event1001ShopProgress, SlotsAskedAboutAreRegisteredAndAStageEndsWhenAllAreBought) {
  Event1001Data d;
  d.Zone = 2;
  // The zone's record is made on first use, at stage 1.
  EXPECT_EQ(d.CurrentStage(), 1);
  ASSERT_EQ(d.ListShopZoneData.size(), 1u);
  EXPECT_EQ(d.ListShopZoneData[0].ID, 2);
  // An empty stage counts as all bought.
  Event1001Data empty;
  empty.Zone = 1;
  EXPECT_TRUE(empty.CheckDoneStage());
  EXPECT_EQ(empty.CurrentStage(), 2);

  for (int slot = 0; slot < 3; ++slot) EXPECT_FALSE(d.IsBoughtShopItem(1, slot));
  d.OnBuyShopItem(0);
  d.OnBuyShopItem(1);
  EXPECT_FALSE(d.CheckDoneStage());
  // Asking about slot 4 registers it: the stage now needs it too.
  EXPECT_FALSE(d.GetCurrentStage().IsBought(4));
  d.OnBuyShopItem(2);
  EXPECT_FALSE(d.CheckDoneStage());
  d.OnBuyShopItem(4);
  EXPECT_TRUE(d.CheckDoneStage());
  EXPECT_EQ(d.CurrentStage(), 2);
  // Earlier stages read as bought without looking at any record.
  d.SetCurrentStage(3);
  size_t records = d.GetCurrentShopZoneData().ListStageData.size();
  EXPECT_TRUE(d.IsBoughtShopItem(1, 0));
  EXPECT_TRUE(d.IsBoughtShopItem(2, 7));
  EXPECT_EQ(d.GetCurrentShopZoneData().ListStageData.size(), records);
  // Each zone keeps its own record.
  d.Zone = 3;
  EXPECT_EQ(d.CurrentStage(), 1);
  EXPECT_EQ(d.ListShopZoneData.size(), 2u);
  d.Zone = 2;
  EXPECT_EQ(d.CurrentStage(), 3);
}

TEST(Event1001ShopProgress, TheTokenCellWrapsEveryTwentyFourSteps) {
  Event1001Data d;
  struct Case {
    int step, cell;
  } cases[] = {{0, 0}, {23, 23}, {24, 0}, {47, 23}, {48, 0}, {50, 2}};
  for (auto c : cases) {
    d.Step = c.step;
    EXPECT_EQ(d.CurrentCell(), c.cell) << c.step;
  }
}

}  // namespace
