/*
 * Cross-checks the game's data tables against each other. It collects the item chains that the
 * first board's items can drop, then walks the tasks of level 1 and requires each wanted item to
 * belong to one of them. Rewards of the tasks and of the level must be a currency or a known item.
 */
#include <set>

#include "tests/foundation/DataFixture.h"

namespace {

// Level 1 is playable from the start boards: its tasks exist, name known items and rewards,
// and every wanted chain is dropped by a producer on the first board.
TEST_F(DataTest, LevelOneIsPlayableFromTheStartTables) {
  dc->PrepareGameData();
  auto level = dc->GetPlayerLevelData(1);
  ASSERT_NE(level, nullptr);
  ASSERT_FALSE(level->TaskRequire.empty());

  // Holds chain ids and not item ids: a task may want a higher item of a chain of which only a
  // lower one is dropped.
  std::set<int> droppedChains;
  for (const auto& item : DataController::ReadFirstBoardData()) {
    auto row = dc->GetItemDataBase(item->ID);
    ASSERT_NE(row, nullptr) << item->ID;
    for (const auto& drop : row->DropItem)
      if (auto d = dc->GetItemDataBase(drop.Key)) droppedChains.insert(d->ItemTypeID);
  }

  for (const auto& id : level->TaskRequire) {
    auto task = dc->GetGameTaskData(id);
    ASSERT_NE(task, nullptr) << id;
    EXPECT_FALSE(task->CompleteCondition.empty()) << id;
    for (const auto& c : task->CompleteCondition) {
      auto row = dc->GetItemDataBase(c.Key);
      ASSERT_NE(row, nullptr) << id << " wants " << c.Key;
      EXPECT_GT(c.GetValueToInt(), 0) << id;
      EXPECT_TRUE(droppedChains.count(row->ItemTypeID)) << id << ": no producer on the first board drops " << c.Key;
    }
    for (const auto& r : task->Rewards) {
      // These three keys are accepted by name, without an item row; other rewards need one.
      bool currency = r.Key == "Coin" || r.Key == "Gem" || r.Key == "Energy";
      EXPECT_TRUE(currency || dc->GetItemDataBase(r.Key)) << id << " rewards " << r.Key;
      EXPECT_GT(r.GetValueToInt(), 0) << id;
    }
  }
  for (const auto& r : level->Rewards) {
    bool currency = r.Key == "Coin" || r.Key == "Gem" || r.Key == "Energy";
    EXPECT_TRUE(currency || dc->GetItemDataBase(r.Key)) << "level 1 rewards " << r.Key;
  }
}

}  // namespace
