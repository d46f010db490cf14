// The level panel: milestone dots and claims, the level view, the level-up hand-off.
#include "board/MergeScene.h"
#include "engine/Catalogue.h"
#include "progression/PanelLevelController.h"
#include "tests/progression/OrdersFixture.h"

namespace {

class PanelLevelTest : public OrdersTest {
 protected:
  void SetUp() override {
    OrdersTest::SetUp();
    MergeScene::Register(world().GetCatalogue());  // the merge scene brings the panel template
  }
  void SetMilestone(std::vector<int> levels) {
    auto m = std::make_shared<MilestonesData>();
    m->ID = g->Day;
    m->Rewards = KVs({{"204_4_2", 2}});
    m->LevelRequire = std::move(levels);
    dc->MilestonesDatas = {m};
  }
  PanelLevelController* Open() {
    world().Instantiate(PanelLevelController::kTemplate);
    hw.Step(2);
    return world().FindObjectOfType<PanelLevelController>();
  }
};

TEST_F(PanelLevelTest, DotsFollowTheLevelAndClaimNeedsEveryLevelPassed) {
  MilestonesData m;
  m.LevelRequire = {3, 5, 8};
  struct Case { int level; std::vector<int> dots; bool claim; };
  for (auto c : {Case{5, {1, 2, 3}, false}, Case{8, {1, 1, 2}, false}, Case{9, {1, 1, 1}, true}}) {
    EXPECT_EQ(PanelLevelController::MilestoneStatuses(m, c.level), c.dots) << c.level;
    EXPECT_EQ(PanelLevelController::CanClaimMilestone(m, c.level), c.claim) << c.level;
  }
}

TEST_F(PanelLevelTest, TheTemplateOpensAndAClaimableMilestoneComesFirst) {
  ASSERT_TRUE(world().GetCatalogue().HasTemplate(PanelLevelController::kTemplate));
  SetMilestone({1, 2});
  SetMainTasks({Task("t1", {})});
  g->DoneTasks = {"t1"};
  auto* p = Open();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->view, PanelLevelController::View::Milestone);
}

TEST_F(PanelLevelTest, ClaimingTwiceMovesOneDay) {
  SetMilestone({1});
  g->Level = 5;
  auto* p = Open();
  ASSERT_TRUE(p->canClaim);
  int day = g->Day;
  p->OnBtnClaimMilestoneClick();
  p->OnBtnClaimMilestoneClick();
  EXPECT_EQ(g->Day, day + 1);
}

TEST_F(PanelLevelTest, LockedMilestoneCannotBeClaimed) {
  SetMilestone({20});
  auto* p = Open();
  int day = g->Day;
  p->OnBtnClaimMilestoneClick();
  EXPECT_EQ(g->Day, day);
}

TEST_F(PanelLevelTest, LevelViewCountsDoneTasksAndALevelWithoutTasksIsNoLevelUp) {
  dc->MilestonesDatas.clear();
  SetMainTasks({Task("a", {}), Task("b", {})});
  g->DoneTasks = {"a"};
  auto* p = Open();
  EXPECT_EQ(p->view, PanelLevelController::View::Level);
  EXPECT_EQ(p->done, 1);
  EXPECT_EQ(p->total, 2);
  EXPECT_FLOAT_EQ(p->progress, 0.5f);

  g->Level = 77;  // a level record without tasks
  auto lv = std::make_shared<PlayerLevelData>();
  lv->Level = 77;
  dc->PlayerLevelDatas.push_back(lv);
  world().Destroy(p->gameObject());
  hw.Step(1);
  p = Open();
  EXPECT_EQ(p->view, PanelLevelController::View::Level);
  EXPECT_FLOAT_EQ(p->progress, 0.f);
}

TEST_F(PanelLevelTest, PlainLevelUpSetsFactorOne) {
  dc->MilestonesDatas.clear();
  SetMainTasks({Task("a", {})});
  g->DoneTasks = {"a"};
  dc->x2Rewards = 2;
  auto* p = Open();
  EXPECT_EQ(p->view, PanelLevelController::View::LevelUp);
  p->OnBtnLevelUpClick();
  EXPECT_EQ(dc->x2Rewards, 1);
}

}  // namespace
