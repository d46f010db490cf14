// Daily missions: counting, the daily reset, claims, milestone chests, the button's dot.
#include <fstream>
#include <sstream>

#include "engine/ui/Graphic.h"
#include "platform/Analytics.h"
#include "progression/DailyMissionBtn.h"
#include "progression/DailyMissionPanelController.h"
#include "progression/DailyMissionUIItem.h"
#include "tests/progression/OrdersFixture.h"

namespace {

// Runs the tests on a table of ten missions at level 12, with a button and its dot in the scene.
// Progress is kept as text in the saved game data, where "-1" marks a mission as claimed. The
// controller is called statically and works on that data, so a test may write a value straight
// into it to set up a case.
class DailyMissionsTest : public OrdersTest {
 protected:
  DailyMissionBtn* btn = nullptr;
  void SetUp() override {
    OrdersTest::SetUp();
    g->Level = 12;
    std::vector<DailyMissionsData> rows;
    for (int id = 1; id <= 10; ++id) {
      DailyMissionsData d;
      d.ID = id;
      // Mission 4 needs 10 and the others 2; mission 3 pays 5 Coin, 6 pays 4 Energy and the rest 4
      // Gem, so each reward kind can be told apart.
      d.Count = id == 4 ? 10 : 2;
      d.Rewards = {KeyValue(id == 3 ? "Coin" : id == 6 ? "Energy" : "Gem", id == 3 ? "5" : "4")};
      rows.push_back(d);
    }
    DailyMissionsController::SetDatas(rows);
    // The reset builds the saved list from the table, so the rows have to be set first.
    DailyMissionsController::ReSetDailyMissions();
    auto* go = world().CreateObject("BtnMissions");
    btn = go->AddComponent<DailyMissionBtn>();
    btn->goNotification = world().CreateObject("Dot", go);
    hw.Step(1);
  }
  void TearDown() override {
    // The table is static: loading it again replaces the test rows for whatever runs next.
    DailyMissionsController::LoadDatas();
    OrdersTest::TearDown();
  }
  std::string Progress(int id) { return DailyMissionsController::GetDailyMissionsSave(id)->Value; }
  bool Dot() { return btn->goNotification->ActiveSelf(); }
  DailyMissionPanelController* OpenPanel() {
    btn->OnBtnClick();
    hw.Step(2);
    return world().FindObjectOfType<DailyMissionPanelController>();
  }
  DailyMissionUIItem* Row(DailyMissionPanelController* p, int id) {
    for (auto& r : p->DailyMissionUIItems)
      if (r && r->ID == id) return r.Get();
    return nullptr;
  }
  // Counts lines of the analytics file that hold the name in quotes, so a longer event name that
  // merely starts with it does not match.
  int AnalyticsCount(const std::string& event) {
    std::ifstream in(platform::Analytics::FilePath());
    std::string line;
    int n = 0;
    while (std::getline(in, line))
      if (line.find("\"" + event + "\"") != std::string::npos) ++n;
    return n;
  }
};

TEST_F(DailyMissionsTest, TheResetCountsTheLogInAndCountingStopsAtTheTarget) {
  ASSERT_EQ(g->ListDailyMission.size(), 10u);
  EXPECT_EQ(Progress(1), "1");
  EXPECT_EQ(Progress(4), "0");
  EXPECT_EQ(g->DailyMissionMilstone, 0);
  for (int i = 1; i <= 9; ++i) DailyMissionsController::OnAddDailyMissionsDataValue(4, 1);
  EXPECT_EQ(Progress(4), "9");
  // The dot is put out by hand, so that the count that reaches 10 has to light it.
  btn->goNotification->SetActive(false);
  DailyMissionsController::OnAddDailyMissionsDataValue(4, 1);
  EXPECT_EQ(Progress(4), "10");
  EXPECT_TRUE(Dot());
  DailyMissionsController::OnAddDailyMissionsDataValue(4, 3);
  EXPECT_EQ(Progress(4), "10");
  DailyMissionsController::OnAddDailyMissionsDataValue(99, 1);  // no such mission: nothing
  DailyMissionsController::GetDailyMissionsSave(4)->Value = "8";
  DailyMissionsController::OnAddDailyMissionsDataValue(4, 3);
  EXPECT_EQ(Progress(4), "10") << "3 at 8 of 10";
  DailyMissionsController::GetDailyMissionsSave(4)->Value = "-1";
  DailyMissionsController::OnAddDailyMissionsDataValue(4, 1);
  EXPECT_EQ(Progress(4), "-1") << "a claimed mission no longer counts";
}

// A missing or empty mission table leaves the missions empty instead of resetting forever.
TEST_F(DailyMissionsTest, AnEmptyTableCountsNothing) {
  DailyMissionsController::SetDatas({});
  DailyMissionsController::ReSetDailyMissions();
  EXPECT_TRUE(g->ListDailyMission.empty());
  DailyMissionsController::OnAddDailyMissionsDataValue(4, 1);
  EXPECT_EQ(DailyMissionsController::GetDailyMissionsSave(4), nullptr);
  EXPECT_FALSE(DailyMissionsController::CheckNotification());
}

TEST_F(DailyMissionsTest, AMergeCountsItsMission) {
  auto* a = Put("101_1_1", 0, 0);
  Put("101_1_1", 0, 1);
  // The board settles before the drag and again after it, so the merge is finished when the count
  // is read.
  Settle();
  DragTo(a, Point(0, 1));
  Settle();
  EXPECT_EQ(Progress(4), "1");
}

TEST_F(DailyMissionsTest, ChestsOpenEveryTwoClaimsAndLightTheDot) {
  // Three claims open 3 / 2 = 1 chest in whole numbers, and none is taken yet, so 0 is below 1 and
  // the dot is due. The bar shows 3 of 10 missions.
  for (int id : {2, 5, 7}) DailyMissionsController::GetDailyMissionsSave(id)->Value = "-1";
  EXPECT_TRUE(DailyMissionsController::CheckNotification()) << "chest 1 is open with 3 claimed";
  auto* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->ListCanClaim[0]->ActiveSelf());
  EXPECT_FALSE(panel->List1[0]->ActiveSelf());
  EXPECT_FALSE(panel->ListCanClaim[1]->ActiveSelf());
  EXPECT_NEAR(panel->imgBar->fillAmount, 0.3f, 1e-6);
  const size_t queue = g->ListItemInQueue.size();
  panel->OnMilestoneRewardClick(1);
  panel->OnMilestoneRewardClick(1);  // a second tap pays nothing
  EXPECT_EQ(g->DailyMissionMilstone, 1);
  ASSERT_EQ(g->ListItemInQueue.size(), queue + 1);
  EXPECT_EQ(g->ListItemInQueue.back()->ID, "209_4_1");
  EXPECT_TRUE(panel->ListTick[0]->ActiveSelf());
  EXPECT_FALSE(DailyMissionsController::CheckNotification()) << "1 is not below 3 / 2";
  EXPECT_FALSE(Dot());
  // A fourth claim makes 4 / 2 = 2, and with one chest taken the next is open.
  DailyMissionsController::GetDailyMissionsSave(8)->Value = "-1";
  EXPECT_TRUE(DailyMissionsController::CheckNotification());
  EXPECT_TRUE(SaveWritten());
}

TEST_F(DailyMissionsTest, ClaimingPaysByRewardKindOnceAndReportsTheDaysStartOnce) {
  // A key that is already stored could hold back the report, so it is removed first. The two
  // claims below must then leave a single report between them.
  engine::Prefs::DeleteKey("LogDailyMissionStart");
  DailyMissionsController::OnAddDailyMissionsDataValue(3, 2);
  DailyMissionsController::OnAddDailyMissionsDataValue(6, 2);
  auto* panel = OpenPanel();
  ASSERT_NE(panel, nullptr);
  auto* coins = Row(panel, 3);
  ASSERT_NE(coins, nullptr);
  // Coin rewards grow with the level: 5 * 12 = 60. Energy is paid as written in the table.
  EXPECT_EQ(coins->txtReward->text, "60") << "5 coins at level 12";
  EXPECT_TRUE(coins->btnClaim->ActiveSelf());
  EXPECT_FALSE(coins->btnFind->ActiveSelf());
  EXPECT_EQ(Row(panel, 6)->gameObject()->SiblingIndex(), 0) << "claimable rows move to the top";
  EXPECT_EQ(coins->gameObject()->SiblingIndex(), 1);
  const int gold = dc->Gold(), energy = dc->Energy();
  coins->OnBtnClaimClick();
  coins->OnBtnClaimClick();
  EXPECT_EQ(dc->Gold(), gold + 60);
  EXPECT_EQ(Progress(3), "-1");
  EXPECT_TRUE(coins->goClaimed->ActiveSelf());
  EXPECT_FALSE(coins->goInfo->ActiveSelf());
  EXPECT_EQ(coins->txtCount->text, "2/2");
  EXPECT_EQ(coins->imgIcon->material, "Gray");
  EXPECT_EQ(coins->gameObject()->SiblingIndex(), 9) << "claimed rows move to the end";
  Row(panel, 6)->OnBtnClaimClick();
  EXPECT_EQ(dc->Energy(), energy + 4);
  EXPECT_EQ(AnalyticsCount("StartDailyMission"), 1);
  EXPECT_TRUE(SaveWritten());
  auto* unreached = Row(panel, 4);
  EXPECT_EQ(unreached->txtCount->text, "0/10");
  EXPECT_TRUE(unreached->btnFind->ActiveSelf());
  const int gem = dc->Gem();
  unreached->OnBtnClaimClick();
  EXPECT_EQ(dc->Gem(), gem) << "an unreached mission pays nothing";
}

TEST_F(DailyMissionsTest, TheButtonShowsFromLevelSixAndTheNewDayResetsEverything) {
  struct Case {
    int level;
    bool shown;
  };
  for (Case c : {Case{5, false}, Case{6, true}}) {
    // The level is set before the button is made, and each level gets a new one, so the button
    // sees it from its first frame.
    g->Level = c.level;
    auto* go = world().CreateObject("Btn" + std::to_string(c.level));
    auto* b = go->AddComponent<DailyMissionBtn>();
    hw.Step(2);
    EXPECT_EQ(go->ActiveSelf(), c.shown) << c.level;
    EXPECT_EQ(b->IsUnlockDailyMission(), c.shown);
  }
  g->Level = 12;
  // A claimed mission, two chests and three energy purchases give the reset something to clear.
  // Mission 1 comes back at 1, not 0, because the reset counts the log-in.
  DailyMissionsController::GetDailyMissionsSave(4)->Value = "-1";
  g->DailyMissionMilstone = 2;
  g->BuyEnergyByGem = 3;
  DailyTasksManager::ResetNewDayData();
  EXPECT_EQ(Progress(4), "0");
  EXPECT_EQ(Progress(1), "1");
  EXPECT_EQ(g->DailyMissionMilstone, 0);
  EXPECT_EQ(g->BuyEnergyByGem, 0);
}

TEST_F(DailyMissionsTest, AnOpenPanelShowsTheNewDaysMissions) {
  hw.SetLocalTime(2026, 6, 15, 23, 59, 50);
  world().SendApplicationFocus(true);  // the game clock resyncs from the device clock
  hw.Step(2);
  DailyMissionsController::OnAddDailyMissionsDataValue(5, 2);
  auto* panel = OpenPanel();
  auto* row = Row(panel, 5);
  row->OnBtnClaimClick();
  ASSERT_TRUE(row->goClaimed->ActiveSelf());
  // Midnight is 10 seconds away on the clock set above, so 15 seconds carry the open panel into
  // the new day. The row is the same object as before, so it has to be refreshed in place.
  hw.Advance(15);
  EXPECT_EQ(Progress(5), "0");
  EXPECT_FALSE(row->goClaimed->ActiveSelf());
  EXPECT_EQ(row->txtCount->text, "0/2");
  EXPECT_FALSE(panel->txtTimeCOuntDown->text.empty());
}

}  // namespace
