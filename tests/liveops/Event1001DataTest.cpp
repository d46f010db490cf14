/*
 * Checks that the dice stock keeps a single entry per kind through adding, setting and resetting,
 * and that a filled live-ops record comes back unchanged after being written as JSON and read
 * again.
 */
#include <gtest/gtest.h>

#include "engine/JsonUtility.h"
#include "foundation/LiveopsData.h"

namespace {

TEST(Event1001Data, DiceStockKeepsOneEntryPerKind) {
  Event1001Data d;
  EXPECT_EQ(d.GetDiceAmount(EEvent1001Dice::Red), 0);
  d.AddDice(EEvent1001Dice::Red, 1);
  d.AddDice(EEvent1001Dice::Red, 1);
  ASSERT_EQ(d.ListDice.size(), 1u);
  // The entry pairs the kind's number with its amount: Red is 3, and 1 + 1 makes 2.
  EXPECT_EQ(d.ListDice[0], KeyIntValueInt(3, 2));

  d.AddDice(EEvent1001Dice::White, 10);
  // An amount that falls to 0 keeps its entry, so the size stays 2 and Green makes it 3.
  d.AddDice(EEvent1001Dice::White, -10);
  EXPECT_EQ(d.GetDiceAmount(EEvent1001Dice::White), 0);
  EXPECT_EQ(d.ListDice.size(), 2u);

  d.SetDice(EEvent1001Dice::Green, 5);
  d.SetDice(EEvent1001Dice::Green, 4);
  EXPECT_EQ(d.GetDiceAmount(EEvent1001Dice::Green), 4);
  EXPECT_EQ(d.ListDice.size(), 3u);

  // Sets the amounts to 0 without removing entries.
  d.ResetDice();
  EXPECT_EQ(d.ListDice.size(), 3u);
  for (auto kind : {EEvent1001Dice::White, EEvent1001Dice::Red, EEvent1001Dice::Green})
    EXPECT_EQ(d.GetDiceAmount(kind), 0);
}

TEST(Event1001Data, RoundTripsInsideTheLiveopsRecord) {
  LiveopsData l;
  l.Event1001.Zone = 3;
  l.Event1001.EndTime = 845000000.5;
  l.Event1001.Step = 47;
  l.Event1001.Point = 2500;
  l.Event1001.BuyDiceByGem = 2;
  l.Event1001.IsShowInfo = true;
  l.Event1001.AddDice(EEvent1001Dice::Yellow, 1);
  Event1001ShopZoneData zone;
  zone.ID = 3;
  zone.ListStageData.push_back({1, {{0, true}, {1, false}}});
  l.Event1001.ListShopZoneData.push_back(zone);
  std::string text = engine::JsonUtility::ToJson(l);
  auto back = engine::JsonUtility::FromJson<LiveopsData>(text);
  ASSERT_TRUE(back);
  // Comparing the two texts covers each field that is written, including those the test left at
  // their defaults.
  EXPECT_EQ(engine::JsonUtility::ToJson(*back), text);
  // The test did not set Stage, so this 1 is the zone record's own starting value.
  EXPECT_EQ(back->Event1001.ListShopZoneData[0].Stage, 1);
  EXPECT_TRUE(back->Event1001.ListShopZoneData[0].ListStageData[0].ListBought[0].Value);
  // A new shop zone record starts at stage 1; a new live-ops record is all zero.
  auto fresh = engine::JsonUtility::FromJson<LiveopsData>("{}");
  EXPECT_EQ(fresh->Event1001.Zone, 0);
  EXPECT_TRUE(fresh->ListAchievement.empty());
}

}  // namespace
