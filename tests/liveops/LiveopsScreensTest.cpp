// The live-ops cards on the merge screen as the game loads it: inside a window the card shows
// with its countdown, and a tap opens the event's panel, which pays.
#include <filesystem>

#include "board/BoardTemplates.h"
#include "board/GamePlayController.h"
#include "board/MergeScene.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "liveops/EventAchievementPanelController.h"
#include "liveops/EventCollectPanelController.h"
#include "liveops/EventTaskButtons.h"
#include "progression/DailyTasksManager.h"
#include "progression/NewTaskUIController.h"
#include "shell/RewardPanelController.h"
#include "shell/ShellScenes.h"
#include "tests/liveops/LiveopsFixture.h"

namespace {

class LiveopsScreens : public LiveopsTest {
 protected:
  // The board, scene and shell templates go in before the base SetUp, which adds the live-ops ones
  // and builds the world's objects. The folder is made here because the screenshots are written
  // into it.
  void SetUp() override {
    BoardTemplates::Register(world().GetCatalogue());
    MergeScene::Register(world().GetCatalogue());
    ShellScenes::Register(world().GetCatalogue());
    LiveopsTest::SetUp();
    std::filesystem::create_directories("test-output");
  }
  // Loads the merge scene and gives it a second to build. Returns null when no board came up,
  // which the tests check before using the strip. Call it after CheckAt and after the points are
  // set, so that the cards are filled from that state.
  NewTaskUIController* OpenBoard() {
    world().LoadSceneNow(MergeScene::kName);
    hw.Advance(1.0);
    auto* board = GamePlayController::instance.Get();
    return board ? board->NewTaskUIController.Get() : nullptr;
  }
};

// The tap on the card does two things: it opens the panel and pays the step that has been reached.
TEST_F(LiveopsScreens, CollectCardCountsDownAndItsPanelPays) {
  CheckAt(2026, 6, 15, 12, 0, 10);
  ASSERT_TRUE(lc->IsInCollectEvent);
  Live().CollectPoint = 25;  // the shipped ladder: 10 then 20
  auto* strip = OpenBoard();
  ASSERT_NE(strip, nullptr);
  auto* card = strip->EventCollectTask.Get();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->gameObject()->ActiveInHierarchy());
  // More than a second, so that a countdown that refreshes once a second has been written.
  hw.Advance(1.1);
  EXPECT_EQ(card->txtTime.Get()->text, "2d 11h");
  EXPECT_TRUE(card->goClaim.Get()->ActiveSelf()) << "10 points reached";
  EXPECT_TRUE(engine::Renderer::SaveScreenshot(world(), "test-output/liveops_collect_card.png"));

  const int gold = dc->Gold();
  ASSERT_TRUE(engine::EventSystem::current().Click(card->gameObject()));
  hw.Advance(0.2);
  ASSERT_NE(world().FindObjectOfType<EventCollectPanelController>(), nullptr);
  // 25 points pay the first step of 10 and leave 15, short of the 20 for the next, so exactly one
  // step is paid.
  EXPECT_EQ(Live().CollectThreshold, 1);
  EXPECT_EQ(Live().CollectPoint, 15);
  EXPECT_EQ(dc->Gold(), gold + 50);
  hw.Advance(1.0);
  EXPECT_TRUE(engine::Renderer::SaveScreenshot(world(), "test-output/liveops_collect_panel.png"));
}

// The achievement event is running on the Friday of the same week. Unlike the collect card, this
// one only opens its panel; the points come from the claim button of a mission.
TEST_F(LiveopsScreens, AchievementCardAndPanelOnFriday) {
  CheckAt(2026, 6, 19, 12, 0, 10);
  ASSERT_TRUE(lc->IsInAchievementEvent);
  *lc->GetAchievementSave(1) = {"1", "30"};  // the shipped mission 1 is done
  auto* strip = OpenBoard();
  ASSERT_NE(strip, nullptr);
  auto* card = strip->EventAchievementTask.Get();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->gameObject()->ActiveInHierarchy());
  strip->FocusEventAchievement();  // the last card of the strip: scroll to it as a player would
  hw.Advance(1.0);
  ASSERT_TRUE(engine::EventSystem::current().Click(card->gameObject()));
  hw.Advance(0.5);
  auto* panel = world().FindObjectOfType<EventAchievementPanelController>();
  ASSERT_NE(panel, nullptr);
  // The finished mission is listed first, so the front element below is the one that can be
  // claimed.
  EXPECT_EQ(panel->Order().front(), 1);
  EXPECT_TRUE(engine::Renderer::SaveScreenshot(world(), "test-output/liveops_achievement_panel.png"));
  panel->elements.front().Get()->OnBtnClaimClick();
  EXPECT_EQ(Live().AchievementPoint, 20);
}

// The shipped ladders' unlimited-energy thresholds (collect 7 "210_4_2", achievement 5
// "210_4_3") are paid with the claim: a game that ends before the popup closes keeps them, and
// a popup that closes does not pay them again.
struct UnlimitedCase {
  // The name becomes the suffix of the test, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  bool collect;
  // True ends the game while the reward popup is still open; false closes the popup as a player
  // would.
  bool restartBeforeClose;
};

class UnlimitedThreshold : public LiveopsScreens, public ::testing::WithParamInterface<UnlimitedCase> {};

// Each case starts one step below the unlimited-energy threshold with enough points to reach it.
// The duration is checked right after the claim and again after the restart or the closing, so
// both a lost and a doubled grant would show.
TEST_P(UnlimitedThreshold, IsGrantedWithTheClaim) {
  const UnlimitedCase& c = GetParam();
  // A doubled payment would read 1200 or 1800 if the durations add up.
  const int seconds = c.collect ? 600 : 900;  // level 2 and level 3 of the item
  if (c.collect) {
    CheckAt(2026, 6, 15, 12, 0, 10);
    Live().CollectThreshold = 6;
    Live().CollectPoint = 100;
  } else {
    CheckAt(2026, 6, 19, 12, 0, 10);
    ASSERT_NE(lc->GetAchievementSave(1), nullptr);  // the week's missions, as play makes them
    Live().AchievementThreshold = 4;
    Live().AchievementPoint = 320;
  }
  // -1 means that no unlimited energy is running, so the duration found later comes from this
  // claim alone.
  ASSERT_EQ(Data().InfinityEnergyTimeStamp, -1);
  auto* strip = OpenBoard();
  ASSERT_NE(strip, nullptr);
  engine::GameObject* card = c.collect ? strip->EventCollectTask.Get()->gameObject()
                                       : strip->EventAchievementTask.Get()->gameObject();
  // The achievement card is the last on the strip and has to be scrolled into view before a click
  // can hit it.
  if (!c.collect) strip->FocusEventAchievement();
  hw.Advance(1.0);
  ASSERT_TRUE(engine::EventSystem::current().Click(card));
  hw.Advance(0.5);
  // The collect card has paid with the tap already; the achievement threshold needs a second tap
  // on its marker.
  if (!c.collect) {
    auto* panel = world().FindObjectOfType<EventAchievementPanelController>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->markers.size(), 5u);
    // Markers count from 0, so index 4 is threshold 5.
    auto* marker = panel->markers[4].Get();
    ASSERT_TRUE(marker->btnClaim.Get()->ActiveInHierarchy());
    ASSERT_TRUE(engine::EventSystem::current().Click(marker->btnClaim.Get()));
    hw.Step(1);
  }
  EXPECT_EQ(c.collect ? Live().CollectThreshold : Live().AchievementThreshold, c.collect ? 7 : 5);
  EXPECT_EQ(Data().InfinityEnergyDuration, seconds) << "granted with the claim";
  if (c.restartBeforeClose) {
    // The panel, card and strip pointers belong to the ended game and must not be used from here
    // on; Live() and Data() are called afresh below and read the reloaded save.
    Restart();  // the game ends with the popup still up
  } else {
    // Gives the popup time to finish opening before it is closed; the wait after the closing lets
    // it leave the world.
    hw.Advance(4);
    auto popups = world().FindObjectsOfType<RewardPanelController>();
    ASSERT_EQ(popups.size(), 1u);
    popups.front()->OnClickClose();
    hw.Advance(3);
    EXPECT_TRUE(world().FindObjectsOfType<RewardPanelController>().empty());
  }
  EXPECT_EQ(c.collect ? Live().CollectThreshold : Live().AchievementThreshold, c.collect ? 7 : 5);
  EXPECT_EQ(Data().InfinityEnergyDuration, seconds) << "granted once";
  // A positive time stamp in place of -1 shows that the energy is running, not merely stored as a
  // duration.
  EXPECT_GT(Data().InfinityEnergyTimeStamp, 0);
}

INSTANTIATE_TEST_SUITE_P(Events, UnlimitedThreshold,
                         ::testing::Values(UnlimitedCase{"CollectRestart", true, true},
                                           UnlimitedCase{"CollectPopupClosed", true, false},
                                           UnlimitedCase{"AchievementRestart", false, true},
                                           UnlimitedCase{"AchievementPopupClosed", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
