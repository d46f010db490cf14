// The merge scene as the player sees it: the inventory button and the queue widget sit
// beside the board where a pointer reaches them, and the panel opens above the board.
#include <filesystem>

#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "tests/board/MergeSceneFixture.h"

TEST_F(MergeSceneUiTest, InventoryAndQueueAreReachableBesideTheBoard) {
  Queue("101_1_2");
  dc->AddItemInventory(std::make_shared<IngameItemData>("102_1_1", Point(999, 999)));
  inventory->UpdateDisplay();
  hw.Advance(0.5);
  std::filesystem::create_directories("test-output");
  ASSERT_TRUE(engine::Renderer::SaveScreenshot(world(), "test-output/merge_scene_queue_inventory.png"));
  // Both sit outside the board's cells.
  engine::Rect boardRect = engine::EventSystem::ScreenRectOf(board->itemHoldersContain.Get());
  for (engine::GameObject* go : {Button(), board->goInQueue.Get()}) {
    engine::Vec2 p = PointOf(go);
    EXPECT_FALSE(boardRect.Contains(p)) << go->name;
  }
  // A click at the widget's screen point places its record.
  const size_t queued = g->ListItemInQueue.size();
  events().Click(PointOf(board->goInQueue.Get()));
  EXPECT_EQ(g->ListItemInQueue.size(), queued - 1);
  // A click at the button's screen point opens the panel with the stored item.
  events().Click(PointOf(Button()));
  ASSERT_TRUE(Panel()->gameObject()->ActiveSelf());
  hw.Advance(0.2);
  ASSERT_TRUE(engine::Renderer::SaveScreenshot(world(), "test-output/merge_scene_inventory_panel.png"));
  auto cells = Cells();
  ASSERT_FALSE(cells.empty());
  events().Click(PointOf(cells[0]->gameObject()));
  EXPECT_TRUE(g->IIDInInventory.empty());
}
