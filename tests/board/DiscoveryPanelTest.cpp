// The first-discovery popup in the real merge scene: grant, record, save, once per item.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/DiscoveryRewardsPanel.h"
#include "engine/Files.h"
#include "engine/Localization.h"
#include "foundation/SaveFile.h"
#include "shell/RewardPanelController.h"
#include "tests/board/MergeSceneFixture.h"

namespace {

class DiscoveryPanelTest : public MergeSceneUiTest {
 protected:
  std::shared_ptr<GameData> Saved() {
    dc->FlushSaves();  // the periodic save lands on the worker
    return SaveFile::Decode(engine::Files::Read(dc->dataPath).value_or(""), dc->KEY);
  }
  static bool Lists(const GameData& d, const std::string& id) {
    return std::find(d.ListDiscoveryID.begin(), d.ListDiscoveryID.end(), id) != d.ListDiscoveryID.end();
  }
  std::vector<DiscoveryRewardsPanel*> Popups() { return world().FindObjectsOfType<DiscoveryRewardsPanel>(); }
  void SetReward(int level, std::vector<KeyValue> rewards) {
    auto row = std::make_shared<DiscoveryReward>();
    row->Level = level;
    row->Rewards = std::move(rewards);
    dc->DiscoveryRewards = {row};
  }
  IHolder* Empty(int skip = 0) {
    for (int i = 0; i < BoardController::kCellCount; ++i) {
      IHolder* cell = board->GetItemHolder(Point(i / 7, i % 7));
      if (cell->IsEmptyHolder() && skip-- == 0) return cell;
    }
    return nullptr;
  }
};

// A listed id pays its level's reward once, is recorded with the grant and saved at once; a
// second report pays nothing; unlisted ids and levels without rewards open nothing.
TEST_F(DiscoveryPanelTest, AListedItemPaysOnceAndIsSavedWithItsGrant) {
  struct Case {
    const char* id;
    int level;
    bool pays;
  } cases[] = {{"101_1_4", 4, true}, {"101_1_3", 3, false}, {"101_1_5", 1, false}};
  SetReward(4, {{"Coin", "20"}, {"Gem", "2"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const int gold = dc->Gold(), gem = dc->Gem();
    dc->CheckGetReward(c.id, c.level);
    hw.Step(1);
    EXPECT_EQ(Popups().size(), c.pays ? 1u : 0u);
    EXPECT_EQ(dc->Gold(), gold + (c.pays ? 20 : 0));
    EXPECT_EQ(dc->Gem(), gem + (c.pays ? 2 : 0));
    EXPECT_EQ(Lists(*g, c.id), c.pays) << "recorded exactly when paid";
    auto saved = Saved();
    EXPECT_EQ(saved && Lists(*saved, c.id), c.pays) << "saved with the grant";
    if (!c.pays) continue;
    auto* popup = Popups()[0];
    EXPECT_EQ(popup->txtItemName->text, "Bread Roll");
    EXPECT_EQ(popup->txtItemDes->text, engine::Localization::Text("Info_101_1_4"));
    EXPECT_EQ(popup->imgIcon->sprite, "icon_101_1_4");
    popup->gameObject()->GetComponent<RewardPanelController>()->OnClickClose();
    hw.Advance(2);
    EXPECT_TRUE(Popups().empty());
    dc->CheckGetReward(c.id, c.level);
    hw.Step(1);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(dc->Gold(), gold + 20) << "a second discovery pays nothing";
    EXPECT_EQ(std::count(g->ListDiscoveryID.begin(), g->ListDiscoveryID.end(), c.id), 1);
  }
}

// An unlimited-energy reward is queued once as its grant; closing the popup starts no energy.
TEST_F(DiscoveryPanelTest, AnUnlimitedEnergyRewardIsGrantedOnce) {
  SetReward(4, {{"210_4_1", "1"}});
  const size_t queued = g->ListItemInQueue.size();
  dc->CheckGetReward("101_1_4", 4);
  hw.Step(1);
  ASSERT_EQ(Popups().size(), 1u);
  ASSERT_EQ(g->ListItemInQueue.size(), queued + 1);
  EXPECT_EQ(g->ListItemInQueue.back()->ID, "210_4_1");
  Popups()[0]->gameObject()->GetComponent<RewardPanelController>()->OnClickClose();
  hw.Advance(3);
  EXPECT_FALSE(dc->IsInfinityEnergy);
  EXPECT_EQ(dc->InfinityEnergyTimeStamp(), -1);
  size_t energyItems = 0;
  for (const auto& r : g->ListItemInQueue) energyItems += r->ID == "210_4_1";
  EXPECT_EQ(energyItems, 1u);
}

// Merging two items into a new listed item opens the popup once and pays.
TEST_F(DiscoveryPanelTest, MergingANewItemShowsThePopup) {
  IHolder* a = Empty();
  IHolder* b = Empty(1);
  ASSERT_TRUE(a && b);
  board->SpawnItemController("101_1_3", a, a->GetPosition(), ITEM_STATUS::NONE);
  board->SpawnItemController("101_1_3", b, b->GetPosition(), ITEM_STATUS::NONE);
  hw.Advance(0.7);
  const int gold = dc->Gold();
  events().Drag(PointOf(a->GetTransform()), PointOf(b->GetTransform()));
  hw.Advance(0.7);
  ASSERT_EQ(Popups().size(), 1u);
  EXPECT_EQ(Popups()[0]->itemID, "101_1_4");
  EXPECT_EQ(dc->Gold(), gold + dc->GetDiscoveryReward(4)->Rewards[0].GetValueToInt());
  EXPECT_TRUE(Lists(*g, "101_1_4"));
}

}  // namespace
