/*
 * Runs a ResourceHelper component in a headless world to check its level-to-amount tables, its
 * customer animation lookup and the lifetime of its static instance. The instance and the
 * finished-task flag are checked after a world step, while the animation test fills the lists
 * itself and reads them back without one.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "foundation/ResourceHelper.h"
#include "tests/support/HeadlessWorld.h"

namespace {

class ResourceHelperTest : public HeadlessTest {};

TEST_F(ResourceHelperTest, AmountsByItemLevel) {
  auto* rh = world().CreateObject("ResourceHelper")->AddComponent<ResourceHelper>();
  // The flag checked below keeps its value after the hook is cleared. The hook is static, so
  // leaving it set would carry it into later tests.
  ResourceHelper::IsDoneTaskHook = [](const std::string& id) { return id == "0_1_12"; };
  hw.Step();
  ResourceHelper::IsDoneTaskHook = nullptr;
  ASSERT_EQ(ResourceHelper::Instance(), rh);
  EXPECT_TRUE(rh->IsDoneTask0_1_12);
  struct Case {
    const std::vector<int>& table;
    int level, amount;
  } cases[] = {{rh->GemItem, 4, 16},          {rh->UnlimitedEnergyItem, 6, 7200}, {rh->InventorySlot, 1, 1},
               {rh->EnergyItem, 5, 100},      {rh->GoldItem, 6, 120},             {rh->TimeSipItem, 1, 30},
               {rh->CollectTokenItem, 5, 32}, {rh->LBTokenItem, 3, 8},            {rh->GemItem, 5, 0},
               {rh->EnergyItem, 0, 0}};
  // Levels count from 1. GemItem gives 16 at level 4 and 0 at level 5, and EnergyItem gives 0 at
  // level 0, so a level outside the table yields 0 instead of a bad index.
  for (const auto& c : cases) EXPECT_EQ(ResourceHelper::GetAmount(c.table, c.level), c.amount) << c.level;
}

TEST_F(ResourceHelperTest, CustomerAnimationsWrapAround) {
  auto* rh = world().CreateObject("ResourceHelper")->AddComponent<ResourceHelper>();
  rh->SDACustomer = {"c0", "c1", "c2", "c3", "c4"};
  EXPECT_EQ(rh->GetCustomerAnimationData(7), "c2");
  // With five entries, 7 wraps to 7 - 5 = 2 and -1 wraps to 4. A bare C++ remainder would leave -1
  // negative.
  EXPECT_EQ(rh->GetCustomerAnimationData(-1), "c4");
  // No daily list is filled here, so the wrap must not divide by a size of 0.
  EXPECT_EQ(rh->GetCustomerAnimationDataDaily(3), "");
  rh->EffectItemHightLightBlue = {"204_4_3"};
  EXPECT_TRUE(rh->CanEffectItemHightLightBlue("204_4_3"));
  EXPECT_FALSE(rh->CanEffectItemHightLightBlue("204_4_4"));
}

TEST_F(ResourceHelperTest, PerSceneInstanceGoesWithItsScene) {
  auto* go = world().CreateObject("ResourceHelper");
  go->AddComponent<ResourceHelper>();
  hw.Step();
  EXPECT_TRUE(ResourceHelper::HasInstance());
  world().Destroy(go);
  hw.Step();
  EXPECT_FALSE(ResourceHelper::HasInstance());
  EXPECT_EQ(ResourceHelper::Instance(), nullptr);
}

}  // namespace
