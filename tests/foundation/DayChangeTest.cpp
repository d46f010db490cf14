#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "foundation/GlobalTimer.h"
#include "foundation/MessageManager.h"
#include "tests/foundation/DataFixture.h"

namespace {

// The clock's day change empties the same lists as a new day found at load.
TEST_F(DataTest, ClockDayChangeResetsTheDaysPurchasesAndFreeGifts) {
  dc->LoadData(false);
  GameData* g = dc->GetGameData();
  ASSERT_NE(g, nullptr);
  g->ListIAPDaily = {KeyValue("starter_pack", "1")};
  g->ListFreeGift = {FreeGiftData(1, 2, 0)};
  g->FreeType = 2;
  hw.SetLocalTime(2026, 6, 15, 23, 59, 50);
  auto* go = world().CreateObject("Clock");
  go->AddComponent<MessageManager>();
  go->AddComponent<GlobalTimer>();
  hw.Advance(5);
  EXPECT_EQ(g->ListIAPDaily.size(), 1u);
  hw.Advance(10);
  EXPECT_TRUE(g->ListIAPDaily.empty());
  EXPECT_TRUE(g->ListFreeGift.empty());
  EXPECT_EQ(g->FreeType, -1);
  EXPECT_TRUE(Logged("DailyTasksManager.ResetNewDayData"));
  EXPECT_EQ(GlobalTimer::Instance()->ImmortalTimerCount(), 1);  // the data owner
}

}  // namespace
