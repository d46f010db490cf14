/*
 * Runs the hub's level-up check on level rows made by the tests and compares the live record, the
 * decoration states, the analytics log and the save on disk with what the row promised. A test
 * sets the level in the record, puts its own row for that level ahead of the shipped one, and then
 * starts the check. RunLevelCheck steps the world until the callback reports true for a raised
 * level or false for an untouched one. Tests that look at the middle of a level-up, or at its
 * start from the arrival message, drive the state and the steps themselves.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Prefs.h"
#include "foundation/DataController.h"
#include "shell/SceneController.h"
#include "tests/progression/HubFixture.h"
#include "tests/support/AnalyticsLog.h"

namespace {

class HubLevelUp : public HubTest {};

// Searches the whole dumped event for the text, so the source may stand in any field, and an event
// counts once however often it occurs there.
int EarnLogs(const std::string& source) {
  int n = 0;
  for (auto& e : AnalyticsEventsNamed("earn_virtual_currency"))
    if (e.dump().find(source) != std::string::npos) ++n;
  return n;
}

TEST_F(HubLevelUp, ADoneLevelIsRaisedPaidTwiceAfterTheX2OfferBuildsItsFurnitureAndSavesOnce) {
  Data().Level = 5;
  SetLevelRow(5, {KeyValue("206_4_3", "2")}, "1_105_1");
  dc->x2Rewards = 2;
  const int gems = dc->Gem();
  HubBus bus;
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnChangeFurnitureSkin, &bus);

  EXPECT_TRUE(RunLevelCheck());

  EXPECT_EQ(dc->Level(), 6);
  EXPECT_EQ(dc->Gem(), gems + 28);  // 7 gems, twice per payment, two payments
  // One entry for each item paid: a count of 2 in the row times two payments gives 4.
  EXPECT_EQ(EarnLogs("gem_earn_Task"), 4);
  EXPECT_EQ(dc->x2Rewards, 1);
  // The row's "1_105_1" names furniture 105 and skin 1, the same pair the bus message carries.
  ASSERT_NE(deco->GetDecorationState(105), nullptr);
  EXPECT_EQ(deco->GetDecorationState(105)->Skin(), 1);
  ASSERT_EQ(bus.got.size(), 1u);
  EXPECT_EQ(bus.got[0].Get<int>(0), 105);
  EXPECT_EQ(bus.got[0].Get<int>(1), 1);
  EXPECT_TRUE(bus.got[0].Get<bool>(2));
  // Saved as one whole, and the cloud copy is still asked for.
  auto disk = OnDisk();
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->Level, 6);
  EXPECT_EQ(Skins(*disk, 105), (std::vector<int>{0, 1, -1, -1}));
  EXPECT_TRUE(dc->shouldPostData);
  EXPECT_FALSE(state->IsLevellingUp());
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnChangeFurnitureSkin, &bus);
}

// The level-up's save fails: the next launch plays the session saved before it, not the backup
// of the launch.
TEST_F(HubLevelUp, ALevelUpWhoseSaveFailsKeepsTheSessionSavedBeforeIt) {
  Restart();  // the second launch writes the backup
  const std::string main = engine::Files::Join(hw.PersistentDir(), "data.dat");
  ASSERT_TRUE(engine::Files::Exists(engine::Files::Join(hw.PersistentDir(), "dataBackUp.dat")));
  BuildHub();
  Data().Level = 5;
  SetLevelRow(5, {KeyValue("206_4_3", "1")}, "1_105_1");
  // The extra gold marks this session, so the last launch can tell its save from the older backup.
  dc->SetGold(dc->Gold() + 5000);
  ASSERT_TRUE(dc->SaveDataAndWait(false));
  const int gold = dc->Gold();
  // Nothing can be written to data.dat from here on.
  std::filesystem::create_directories(main + ".tmp/blocked");

  EXPECT_TRUE(RunLevelCheck());
  EXPECT_EQ(dc->Level(), 6);
  // The raise stands in memory although its write failed: the record says 6, the file still 5.
  EXPECT_EQ(OnDisk()->Level, 5);
  EXPECT_EQ(engine::Prefs::GetInt("CURRENT_PLAYER_LEVEL"), 5) << "the mark never runs ahead of the file";

  // The block has to go before the restart, or the next launch could not write its save either.
  std::filesystem::remove_all(main + ".tmp");
  logs.clear();
  Restart();
  EXPECT_TRUE(AnalyticsEventsNamed("UsingBackUpData").empty());
  EXPECT_EQ(dc->Gold(), gold);
  EXPECT_EQ(dc->Level(), 5);
}

// A row that cannot be applied whole is not applied at all.
TEST_F(HubLevelUp, ABadLevelRowChangesNothing) {
  struct Case {
    const char* name;
    int level;
    std::vector<KeyValue> rewards;
    const char* funitureId;
  };
  // Most rows pair a valid gem reward with one bad part, so a reward paid before the whole row was
  // checked would show in the balance. INT_MAX is refused because level + 1 would overflow.
  const std::vector<Case> cases = {
      {"currency key", 5, {KeyValue("206_4_3", "1"), KeyValue("Coin", "50")}, "1_105_1"},
      {"outside the gem table", 5, {KeyValue("206_4_5", "1")}, "1_105_1"},
      {"count is no number", 5, {KeyValue("204_4_2", "many")}, "1_105_1"},
      {"one-part furniture", 5, {KeyValue("206_4_3", "1")}, "1"},
      {"unknown furniture", 5, {KeyValue("206_4_3", "1")}, "1_999_1"},
      {"skin outside the row", 5, {KeyValue("206_4_3", "1")}, "1_105_7"},
      {"the last countable level", INT_MAX, {KeyValue("206_4_3", "1")}, "1_105_1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Data().Level = c.level;
    // The cases share one world; each new row goes to the front and so hides the earlier ones for
    // level 5.
    SetLevelRow(c.level, c.rewards, c.funitureId);
    dc->x2Rewards = 1;
    const int gems = dc->Gem(), gold = dc->Gold();
    const auto queue = Data().ListItemInQueue.size();
    const auto skins = deco->GetDecorationState(105)->skins;
    // Puts this case's level on disk first, so the file comparison below holds for the INT_MAX
    // case too.
    dc->SaveData(false);

    EXPECT_FALSE(RunLevelCheck());

    EXPECT_EQ(dc->Level(), c.level);
    EXPECT_EQ(dc->Gem(), gems);
    EXPECT_EQ(dc->Gold(), gold);
    EXPECT_EQ(Data().ListItemInQueue.size(), queue);
    EXPECT_EQ(deco->GetDecorationState(105)->skins, skins);
    EXPECT_EQ(OnDisk()->Level, c.level);
    EXPECT_FALSE(state->IsLevellingUp());
  }
}

TEST_F(HubLevelUp, ReachingLevel92PutsTheGiftAtTheQueueHeadOnce) {
  Data().Level = 91;
  SetLevelRow(91, {KeyValue("101_1_1", "1")}, "1_105_1");
  // An item already waiting shows both ends of the queue: the gift goes before it, the reward
  // after it.
  Data().ListItemInQueue.push_back(std::make_shared<IngameItemData>("102_1_1", Point(999, 999)));

  EXPECT_TRUE(RunLevelCheck());
  EXPECT_EQ(dc->Level(), 92);
  // A reference to the live queue, so the size check after the second run sees any new item.
  auto& q = Data().ListItemInQueue;
  ASSERT_EQ(q.size(), 3u);
  EXPECT_EQ(q[0]->ID, "901_10_1");
  EXPECT_EQ(q[1]->ID, "102_1_1");
  EXPECT_EQ(q[2]->ID, "101_1_1");  // the level reward goes to the back

  // Arriving at level 92 again gives nothing more.
  EXPECT_FALSE(RunLevelCheck());
  EXPECT_EQ(q.size(), 3u);
}

TEST_F(HubLevelUp, ItemRewardsGoToTheQueueAndCurrenciesToTheirBalances) {
  Data().Level = 3;
  SetLevelRow(3, {KeyValue("204_4_2", "2"), KeyValue("202_4_1", "1"), KeyValue("21_2_1", "1")}, "1_103_1",
              {"t_a"});
  Data().DoneTasks.push_back("t_a");
  dc->SetEnergy(10);
  const int gold = dc->Gold();

  EXPECT_TRUE(RunLevelCheck());
  // Two of "204_4_2" at 3 gold each make 6, logged as two earnings.
  EXPECT_EQ(dc->Gold(), gold + 6);
  EXPECT_EQ(dc->Energy(), 11);
  // Guards the next line, as back() on an empty queue is undefined.
  ASSERT_FALSE(Data().ListItemInQueue.empty());
  EXPECT_EQ(Data().ListItemInQueue.back()->ID, "21_2_1");
  EXPECT_EQ(EarnLogs("coin_earn_Task"), 2);
}

TEST_F(HubLevelUp, AnOpenTaskOrAMissingRowLeavesTheLevel) {
  Data().Level = 4;
  SetLevelRow(4, {KeyValue("206_4_1", "1")}, "1_104_1", {"t_done", "t_open"});
  // One of the two required tasks is done, which is not enough to raise the level.
  Data().DoneTasks.push_back("t_done");
  EXPECT_FALSE(RunLevelCheck());
  EXPECT_EQ(dc->Level(), 4);
  Data().Level = 500;  // past the last level
  EXPECT_FALSE(RunLevelCheck());
  EXPECT_EQ(dc->Level(), 500);
}

// The hub takes no taps while the level-up runs.
TEST_F(HubLevelUp, TheHubIgnoresItsButtonsWhileTheLevelUpRuns) {
  auto* sc = world().CreateObject("SceneController")->AddComponent<SceneController>();
  hw.Step(1);
  Data().Level = 2;
  SetLevelRow(2, {}, "1_102_1");
  bool reported = false;
  // Called directly because RunLevelCheck would step to the end, and the checks below need the
  // level-up still running.
  state->CheckFinishAllTask([&](bool) { reported = true; });
  EXPECT_TRUE(state->IsLevellingUp());
  EXPECT_TRUE(state->inputBlocker->ActiveSelf());
  state->OnClickStartBtn();
  EXPECT_TRUE(sc->Requests().empty());
  for (int i = 0; i < 10 && !reported; ++i) hw.Step(1);
  EXPECT_TRUE(reported);
  EXPECT_FALSE(state->IsLevellingUp());
  EXPECT_FALSE(state->inputBlocker->ActiveSelf());
}

// The arrival chain is a job of the run-long dispatcher: leaving the hub before it runs does not
// lose it.
TEST_F(HubLevelUp, TheArrivalChainRunsAfterTheHubIsGone) {
  Data().Level = 6;
  // The open task keeps this arrival from raising the level.
  SetLevelRow(6, {}, "1_106_1", {"t_open"});
  dc->FirstCheckOpen = true;
  state->Handle(Message(PimMessageType::OnLoadingCompleted));
  // Destroys the whole canvas, so state must not be used from here on; the dispatcher lives under
  // Boot and stays.
  world().Destroy(state->gameObject()->Parent());
  for (int i = 0; i < 10; ++i) hw.Step(1);
  // The chain's first-arrival shop check has run (and used the run's flag).
  EXPECT_FALSE(dc->FirstCheckOpen);
}

}  // namespace
