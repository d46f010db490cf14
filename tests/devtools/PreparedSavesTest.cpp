// The prepared level saves of the tester tools load through the level reset and play on.
#include <gtest/gtest.h>

#include <string>

#include "engine/Files.h"
#include "foundation/DataController.h"
#include "foundation/SaveFile.h"
#include "tests/foundation/OwnerFixture.h"

namespace {

class PreparedSaves : public OwnerTest {};

TEST_F(PreparedSaves, TheLevelResetLoadsLevelSixAndNinetyOneWithTheirOrders) {
  for (int level : {6, 91}) {
    SCOPED_TRACE("level " + std::to_string(level));
    // Shipped beside the tables, readable with the game's own key.
    auto raw = engine::Files::Read(engine::Files::Join(engine::Paths::DataPath(), "data" + std::to_string(level) + ".dat"));
    ASSERT_TRUE(raw.has_value());
    ASSERT_NE(SaveFile::Decode(*raw, dc->KEY), nullptr);

    dc->StartRoutine(dc->OnResetLevel(level));
    hw.Step(3);
    ASSERT_NE(dc->gameData, nullptr);
    EXPECT_EQ(dc->Level(), level);
    EXPECT_EQ(engine::Prefs::GetInt("CURRENT_PLAYER_LEVEL", 0), level);
    // A tester who starts here is not led through the first tutorials again.
    for (const char* id : {"10000000", "3_1_3", "Story_2", "11100000", "GetItemFromInventoryTutorial", "ShopTutorial"})
      EXPECT_TRUE(dc->IsDoneTutorial(id)) << id;
    // Its orders are the level's own, not yet done, and name items of the table.
    ASSERT_FALSE(dc->ListGameCurrentTasks.empty());
    for (const auto& task : dc->ListGameCurrentTasks) {
      EXPECT_FALSE(dc->IsDoneTask(task->TaskID)) << task->TaskID;
      for (const auto& kv : task->CompleteCondition) EXPECT_NE(dc->GetItemDataBase(kv.Key), nullptr) << kv.Key;
    }
    for (const auto& rec : Data().IIDOnBoard) EXPECT_NE(dc->GetItemDataBase(rec->ID), nullptr) << rec->ID;
    // Playing on: serving an order is kept in the next launch's save.
    auto task = dc->ListGameCurrentTasks.front();
    dc->OnFinishTask(*task);
    ASSERT_TRUE(dc->SaveDataAndWait(false));
    Restart();
    EXPECT_EQ(dc->Level(), level);
    EXPECT_TRUE(dc->IsDoneTask(task->TaskID));
  }
}

}  // namespace
