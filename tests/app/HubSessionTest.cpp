#include <gtest/gtest.h>

#include <set>

#include "app/App.h"
#include "board/GamePlayController.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Screen.h"
#include "foundation/DataController.h"
#include "foundation/MessageManager.h"
#include "foundation/SaveFile.h"
#include "progression/DecorationDataController.h"
#include "progression/DecorationItem.h"
#include "progression/NewTaskUIController.h"
#include "progression/NewTaskUIItemController.h"
#include "progression/PanelLevelController.h"
#include "progression/DecorationSkinPanel.h"
#include "shell/SceneController.h"
#include "shell/TopBarController.h"
#include "shell/tutorial/TutorialStates.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/GameBoot.h"

namespace {

// A whole session through the real scenes: the hub raises the level on arrival, then the board
// serves an order of the new level.
class HubSession : public HeadlessTest {
 protected:
  SceneArrivals arrivals;

  void Boot() {
    engine::Screen::SetSize(540, 960);
    BootGame(world());
    arrivals.Listen();
  }
  void WaitForArrival(int n) {
    for (int i = 0; i < 60 * 20 && arrivals.count < n; ++i) hw.Step(1);
    ASSERT_EQ(arrivals.count, n);
    hw.Step(5);  // the arrival's level check and chain
  }
  std::shared_ptr<GameData> OnDisk() {
    auto raw = engine::Files::Read(engine::Files::Join(hw.PersistentDir(), "data.dat"));
    return raw ? SaveFile::Decode(*raw, DataController::Instance()->KEY) : nullptr;
  }
  static int Skin(const GameData& g, int id) {
    for (const auto& s : g.decorationStates)
      if (s.id == id) return s.Skin();
    return -1;
  }
  void TearDown() override {
    arrivals.Stop();
  }
};

TEST_F(HubSession, ASaveWithLevelOneDoneLevelsUpInTheHubAndServesALevelTwoOrderOnTheBoard) {
  // A first run makes the save; its level-1 orders are then all served, and the board holds
  // what the first level-2 order wants.
  Boot();
  WaitForArrival(1);
  auto* dc = DataController::Instance();
  ASSERT_EQ(dc->Level(), 1);
  auto level1 = dc->GetPlayerLevelData(1);
  auto level2 = dc->GetPlayerLevelData(2);
  ASSERT_TRUE(level1 && level2);
  ASSERT_FALSE(level2->TaskRequire.empty());
  GameData& g = *dc->GetGameData();
  for (const auto& t : level1->TaskRequire) g.DoneTasks.push_back(t);
  const std::string order = level2->TaskRequire.front();
  auto task = dc->GetGameTaskData(order);
  ASSERT_NE(task, nullptr);
  std::set<int> used;
  for (const auto& r : g.IIDOnBoard) used.insert(r->Point.X * 7 + r->Point.Y);
  int cell = 0;
  for (const auto& want : task->CompleteCondition)
    for (int n = 0; n < want.GetValueToInt(); ++n) {
      while (used.count(cell)) ++cell;
      used.insert(cell);
      g.IIDOnBoard.push_back(std::make_shared<IngameItemData>(want.Key, Point(cell)));
    }
  ASSERT_TRUE(dc->SaveDataAndWait(false));

  // The next start arrives in the hub and completes level 1.
  hw.Restart();
  Boot();
  WaitForArrival(1);
  dc = DataController::Instance();
  EXPECT_EQ(dc->Level(), 2);
  int furniture = 0, skin = 0;
  bool hasSkin = false;
  ASSERT_TRUE(DecorationDataController::ParseFunitureID(level1->FunitureID, furniture, skin, hasSkin));
  auto disk = OnDisk();
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->Level, 2);
  EXPECT_EQ(Skin(*disk, furniture), hasSkin ? skin : 0);
  EXPECT_GT(Skin(*disk, furniture), 0);
  // The top bar shows the new level.
  auto levelShown = [this] {
    auto* bar = world().FindObjectOfType<TopBarController>();
    return bar && bar->levelText ? bar->levelText->text : std::string("no top bar");
  };
  EXPECT_EQ(levelShown(), "2");
  // The furniture shows its built look.
  hw.Advance(3);
  DecorationItem* piece = nullptr;
  for (auto* d : world().FindObjectsOfType<DecorationItem>())
    if (d->id == furniture) piece = d;
  ASSERT_NE(piece, nullptr);
  ASSERT_NE(piece->activeSkin.Get(), nullptr);
  EXPECT_EQ(piece->activeSkin->GetComponent<engine::SpriteRenderer>()->sprite,
            DecorationItem::LookAddress(furniture, skin));

  // The built furniture has more than two looks, so its skin panel opened: close it first.
  if (auto* skins = world().FindObjectOfType<DecorationSkinPanel>()) {
    skins->OnClickCloseBtn();
    hw.Advance(0.5);
  }
  // Level 1's furniture opens story 2 over the hub; the player taps through it and through
  // the look at the new table that follows.
  for (int i = 0; i < 6 && (world().FindObjectOfType<StoryState>() || world().FindObjectOfType<GreetingTutorialState>()); ++i) {
    engine::GameObject* tap = nullptr;
    if (auto* story = world().FindObjectOfType<StoryState>()) tap = story->gameObject()->Find("Page");
    else if (auto* step = world().FindObjectOfType<GreetingTutorialState>()) tap = step->gameObject()->Find("TapToContinue");
    if (!tap) break;
    engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(tap));
    hw.Advance(0.5);
  }
  EXPECT_EQ(world().FindObjectOfType<StoryState>(), nullptr);
  EXPECT_EQ(world().FindObjectOfType<GreetingTutorialState>(), nullptr);
  EXPECT_EQ(world().timeScale(), 1);

  // The play button leads to the board, where the order is served.
  auto* play = world().FindByPath("DecorationScene/MainCanvas/MainMenuState/BottomRegion/BtnPlay");
  ASSERT_NE(play, nullptr);
  engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(play));
  hw.Advance(1);
  // With the day's milestone claimable, play opens the level panel first.
  if (auto* panel = world().FindObjectOfType<PanelLevelController>()) {
    EXPECT_EQ(panel->view, PanelLevelController::View::Milestone);
    panel->OnBtnClaimMilestoneClick();
    hw.Advance(1.5);
    engine::EventSystem::current().Click(engine::EventSystem::ScreenPointOf(play));
  }
  WaitForArrival(2);
  ASSERT_NE(world().GetSceneByName("Merge"), nullptr);
  EXPECT_EQ(levelShown(), "2");  // the board has its own top bar
  auto* board = GamePlayController::instance.Get();
  ASSERT_NE(board, nullptr);
  ASSERT_NE(board->NewTaskUIController.Get(), nullptr);
  hw.Advance(1);
  auto* card = board->NewTaskUIController->GetNewTaskUIItemController(order);
  ASSERT_NE(card, nullptr);
  card->OnBtnFinishClick();
  hw.Advance(1);
  EXPECT_TRUE(dc->IsDoneTask(order));
  disk = OnDisk();
  ASSERT_NE(disk, nullptr);
  EXPECT_NE(std::find(disk->DoneTasks.begin(), disk->DoneTasks.end(), order), disk->DoneTasks.end());
  EXPECT_EQ(disk->Level, 2);
}

}  // namespace
