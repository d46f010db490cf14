// The board drawn and driven like the game: a canvas, the real cells and items, pointer
// events through the event system, and a screenshot of the start board.
#include <SDL.h>

#include <filesystem>

#include "engine/render/LookTable.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "tests/board/BoardFixture.h"

namespace {
struct Rgb {
  int r, g, b;
};
// The row offset is added in bytes, since pitch is a byte count that may include padding, and only
// then is the pointer read as 32-bit pixels. The surface must therefore have 4 bytes per pixel,
// and x and y must lie inside it.
Rgb PixelAt(SDL_Surface* s, int x, int y) {
  auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
  Uint8 r, g, b, a;
  SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
  return {r, g, b};
}
}  // namespace

// The first click selects the coins and the second one collects them, which pays 3 gold and frees
// the cell.
TEST_F(BoardTest, TapsArriveThroughTheEventSystem) {
  ItemController* coins = Spawn("204_4_2", 4, 3);
  hw.Advance(0.6);
  int gold = dc->Gold();
  auto& events = engine::EventSystem::current();
  ASSERT_TRUE(events.Click(coins->Icon.Get()));
  EXPECT_EQ(board->CurrentSelectedItem.Get(), static_cast<IItem*>(coins));
  // Here the click goes to a screen point, so the event system has to find the icon under it.
  events.Click(events.ScreenPointOf(coins->Icon.Get()));
  EXPECT_EQ(dc->Gold(), gold + 3);
  EXPECT_TRUE(Cell(4, 3)->IsEmptyHolder());
}

TEST_F(BoardTest, StartBoardIsDrawnInItsCells) {
  IngameItemList start = DataController::ReadFirstBoardData();
  ASSERT_FALSE(start.empty());
  for (const auto& rec : start) Place(rec);
  hw.Advance(1.5);
  ASSERT_EQ(g->IIDOnBoard.size(), start.size());
  for (const auto& rec : start) {
    IItem* item = Cell(rec->Point.X, rec->Point.Y)->GetIItem();
    ASSERT_NE(item, nullptr) << rec->ID;
    EXPECT_EQ(item->GetIngameItemData(), rec);
    EXPECT_EQ(item->GetTransform()->Parent(), Cell(rec->Point.X, rec->Point.Y)->GetTransform());
  }

  SDL_Surface* shot = engine::Renderer::RenderToSurface(world(), 540, 960);
  ASSERT_NE(shot, nullptr);
  std::filesystem::create_directories("test-output");
  ASSERT_TRUE(engine::Renderer::SaveScreenshot(world(), "test-output/board_first_board.png"));

  // Each plain item shows its chain's colour inside its own cell.
  for (const auto& rec : start) {
    // Items with a status are skipped, as their look need not match the plain icon colour.
    if (rec->ITEM_STATUS != ITEM_STATUS::NONE) continue;
    engine::Look look;
    ASSERT_TRUE(engine::LookTable::ForDataPath(HeadlessWorld::DataDir())->Find("icon_" + rec->ID, look));
    const unsigned char* rgb = look.bg;
    engine::Rect r = engine::EventSystem::ScreenRectOf(Cell(rec->Point.X, rec->Point.Y)->GetTransform());
    int matching = 0, total = 0;
    for (int y = static_cast<int>(r.yMin()) + 2; y < static_cast<int>(r.yMax()) - 2; y += 2)
      for (int x = static_cast<int>(r.xMin()) + 2; x < static_cast<int>(r.xMax()) - 2; x += 2) {
        // The rect's y grows upwards while surface rows count from the top, so y = 0 reads row 959
        // of the 960.
        Rgb p = PixelAt(shot, x, 959 - y);
        ++total;
        if (std::abs(p.r - rgb[0]) < 40 && std::abs(p.g - rgb[1]) < 40 && std::abs(p.b - rgb[2]) < 40) ++matching;
      }
    // More than a fifth of the samples must match. The comparison is strict, so a rect too small
    // to be sampled fails as well (0 > 0).
    EXPECT_GT(matching, total / 5) << rec->ID << " at " << rec->Point.ToString();
  }
  SDL_FreeSurface(shot);
}
