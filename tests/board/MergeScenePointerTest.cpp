/*
 * Plays a new game's board and checks the outcome in the item records, the board's holders and the
 * save file. SetUp creates a small set of services, loads the merge scene and waits for the board.
 * The tests turn cells into screen points, click or drag there, and let time run so that a move
 * settles before its result is read. The first test follows a tap, a merge and a move into the
 * written save; the second follows one item through a drag that ends beyond the board.
 */
#include "board/BoardTemplates.h"
#include "board/GamePlayController.h"
#include "board/ItemController.h"
#include "board/MergeScene.h"
#include "engine/Files.h"
#include "engine/Scene.h"
#include "engine/audio/Audio.h"
#include "engine/ui/EventSystem.h"
#include "foundation/AudioController.h"
#include "foundation/DataController.h"
#include "foundation/GlobalTimer.h"
#include "foundation/SaveFile.h"
#include "foundation/SmartPool.h"
#include "tests/support/HeadlessWorld.h"

// The merge scene played with the mouse: pointer events injected through the event system.

class MergeScenePointerTest : public HeadlessTest {
 protected:
  DataController* dc = nullptr;
  GamePlayController* board = nullptr;

  void SetUp() override {
    BoardTemplates::Register(world().GetCatalogue());
    MergeScene::Register(world().GetCatalogue());
    auto* services = world().CreateObject("Services");
    dc = services->AddComponent<DataController>();
    services->AddComponent<GlobalTimer>();
    world().CreateObject("Pool")->AddComponent<SmartPool>();
    world().DontDestroyOnLoad(services);
    hw.Step(1);
    dc->ResetData();
    dc->GetCollectibleById(DataController::ID_ENERGY).amount = 50;
    world().LoadSceneNow(MergeScene::kName, engine::LoadSceneMode::Additive);
    // At most 120 steps, so a board that never initialises fails the assertions below instead of
    // looping forever.
    for (int i = 0; i < 120 && !(GamePlayController::instance && GamePlayController::instance->isInit); ++i) hw.Step(1);
    board = GamePlayController::instance.Get();
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(board->isInit);
    hw.Advance(0.7);
  }
  engine::EventSystem& events() { return world().GetService<engine::EventSystem>(); }
  engine::Vec2 CellPoint(int x, int y) {
    return engine::EventSystem::ScreenPointOf(board->GetItemHolder(Point(x, y))->GetTransform());
  }
  IngameItemDataPtr RecordAt(int x, int y) {
    for (const auto& r : dc->gameData->IIDOnBoard)
      if (r->Point == Point(x, y)) return r;
    return nullptr;
  }
};

TEST_F(MergeScenePointerTest, TapMergeAndMoveOnTheStartBoardAreSaved) {
  auto& gd = *dc->gameData;
  // Counted before the first tap, so the check after it does not depend on how many items the
  // start board has.
  const size_t start = gd.IIDOnBoard.size();
  // Tap the producer at (4,3) twice: select, then produce into the nearest free cell.
  events().Click(CellPoint(4, 3));
  events().Click(CellPoint(4, 3));
  EXPECT_EQ(gd.IIDOnBoard.size(), start + 1);
  hw.Advance(0.7);
  // Drag the item at (5,3) onto its like at (5,4).
  ASSERT_EQ(RecordAt(5, 3)->ID, "101_1_1");
  events().Drag(CellPoint(5, 3), CellPoint(5, 4));
  ASSERT_NE(RecordAt(5, 4), nullptr);
  // Two 101_1_1 became one 101_1_2 in the target cell. The source cell must lose its record too,
  // or the dragged item would exist twice.
  EXPECT_EQ(RecordAt(5, 4)->ID, "101_1_2");
  EXPECT_EQ(RecordAt(5, 3), nullptr);
  hw.Advance(0.7);
  // Drag the coins at (6,3) into the free cell (7,0).
  events().Drag(CellPoint(6, 3), CellPoint(7, 0));
  hw.Advance(0.7);
  ASSERT_NE(RecordAt(7, 0), nullptr);
  EXPECT_EQ(RecordAt(7, 0)->ID, "204_4_1");
  EXPECT_FALSE(board->CurrentMoveItem);
  // The periodic save writes what happened.
  hw.Advance(11);
  dc->FlushSaves();  // the periodic save lands on the worker
  // Decoded from the controller's own path with its own key, so the checks below see the written
  // file and not the live data.
  auto saved = SaveFile::Decode(engine::Files::Read(dc->dataPath).value_or(""), dc->KEY);
  ASSERT_NE(saved, nullptr);
  auto has = [&](const std::string& id, Point at) {
    for (const auto& r : saved->IIDOnBoard)
      if (r->ID == id && r->Point == at) return true;
    return false;
  };
  EXPECT_TRUE(has("101_1_2", Point(5, 4)));
  EXPECT_TRUE(has("204_4_1", Point(7, 0)));
  // Equal counts catch a lost or leftover record that the two lookups above would not notice.
  EXPECT_EQ(saved->IIDOnBoard.size(), gd.IIDOnBoard.size());
}

TEST_F(MergeScenePointerTest, ReleasingOffTheBoardLeavesTheItemInTheLastCellCrossed) {
  // From (5,3) down into the free row 6, along it to (6,6), then off the board's right edge.
  engine::Vec2 from = CellPoint(5, 3);
  engine::Vec2 row6 = CellPoint(6, 3);
  engine::Vec2 last = CellPoint(6, 6);
  engine::Vec2 out{last.x + 200, last.y};
  // Held from before the drag, because the record's Point changes on the way and a lookup by cell
  // would no longer find it.
  auto rec = RecordAt(5, 3);
  ASSERT_NE(rec, nullptr);
  auto& ev = events();
  ev.PointerDown(from);
  // Thirty moves per leg: along row 6 from column 3 to 6 that is about ten per cell, so no cell on
  // the way is jumped over.
  auto glide = [&](engine::Vec2 a, engine::Vec2 b) {
    for (int i = 1; i <= 30; ++i) ev.PointerMove(a + (b - a) * (i / 30.0f));
  };
  glide(from, row6);
  glide(row6, last);
  glide(last, out);
  ev.PointerUp(out);
  hw.Advance(0.7);
  EXPECT_EQ(rec->Point, Point(6, 6));
  // The record and the holder must agree: the holder at (6,6) has to carry this very record, and
  // the home cell has to be free again.
  IItem* held = board->GetItemHolder(Point(6, 6))->GetIItem();
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->GetIngameItemData(), rec);
  EXPECT_TRUE(board->GetItemHolder(Point(5, 3))->IsEmptyHolder());
}
