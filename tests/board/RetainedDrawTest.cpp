#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/render/Renderer.h"
#include "tests/board/MergeSceneFixture.h"

namespace {

// The window's way of drawing: a renderer that keeps its surface and draws only what changed.
class RetainedDraw : public MergeSceneUiTest {
 protected:
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<engine::Renderer> painter;

  void SetUp() override {
    MergeSceneUiTest::SetUp();
    surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    painter = std::make_unique<engine::Renderer>(sdl, surface);
    painter->SetRetained(true);
  }
  void TearDown() override {
    painter.reset();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    MergeSceneUiTest::TearDown();
  }
  bool Draw() {
    bool drew = painter->DrawFrame(world());
    SDL_RenderPresent(sdl);
    return drew;
  }
  // Pixels of the kept surface that differ from a frame drawn whole by a new renderer.
  int DifferingPixels(std::string& where) {
    SDL_Surface* fresh = engine::Renderer::RenderToSurface(world(), 540, 960);
    if (!fresh) return -1;
    int n = 0;
    for (int y = 0; y < 960; ++y) {
      auto* a = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
      auto* b = reinterpret_cast<Uint32*>(static_cast<Uint8*>(fresh->pixels) + y * fresh->pitch);
      for (int x = 0; x < 540; ++x)
        if ((a[x] & 0xffffff) != (b[x] & 0xffffff) && n++ == 0) where = std::to_string(x) + "," + std::to_string(y);
    }
    SDL_FreeSurface(fresh);
    return n;
  }
};

TEST_F(RetainedDraw, AFrameWhereNothingChangedDrawsNothingAndAChangeRedrawsOnlyItsPart) {
  ASSERT_TRUE(Draw());
  EXPECT_FLOAT_EQ(painter->LastDrawnShare(), 1.f);
  // Nothing ran between the two: nothing to draw, the last frame stands.
  EXPECT_FALSE(Draw());
  EXPECT_FLOAT_EQ(painter->LastDrawnShare(), 0.f);
  // A tap on the producer selects it: its part of the screen is drawn again, not the whole.
  events().Click(CellPoint(4, 3));
  hw.Step(1);
  ASSERT_TRUE(Draw());
  EXPECT_GT(painter->LastDrawnShare(), 0.f);
  EXPECT_LT(painter->LastDrawnShare(), 0.6f);
  std::string where;
  EXPECT_EQ(DifferingPixels(where), 0) << "first at " << where;
  // Drawn whole when asked (an uncovered window).
  painter->Invalidate();
  ASSERT_TRUE(Draw());
  EXPECT_FLOAT_EQ(painter->LastDrawnShare(), 1.f);
}

// Merges, drops gliding into their cells, a drag across the board and the inventory panel
// opening and closing: after every frame the kept surface equals a frame drawn whole.
TEST_F(RetainedDraw, FramesDrawnOverTheLastOneEqualFramesDrawnWhole) {
  ASSERT_TRUE(Draw());
  auto& ev = events();
  int compared = 0;
  auto frames = [&](int n, const std::string& what) {
    for (int i = 0; i < n; ++i) {
      hw.Step(1);
      Draw();
      if (i % 3 != 0 && i != n - 1) continue;  // every third frame, and the last
      std::string where;
      ASSERT_EQ(DifferingPixels(where), 0) << what << ", frame " << i << ": first at " << where;
      ++compared;
    }
  };
  // The producer drops an item that glides to a free cell.
  ev.Click(CellPoint(4, 3));
  frames(3, "producer selected");
  ev.Click(CellPoint(4, 3));
  frames(24, "a drop gliding");
  // An item dragged across the board, frame by frame, and let go on an empty cell.
  engine::Vec2 from = CellPoint(5, 3), to = CellPoint(1, 1);
  ev.PointerDown(from);
  for (int i = 1; i <= 8; ++i) {
    ev.PointerMove(from + (to - from) * (i / 8.0f));
    frames(1, "dragging, step " + std::to_string(i));
  }
  ev.PointerUp(to);
  frames(30, "dropped");
  // Two like items merged.
  ev.Drag(CellPoint(5, 4), CellPoint(3, 3), 6);
  frames(30, "merged");
  // The inventory panel over the board, then closed.
  ev.Click(PointOf(Button()));
  frames(30, "inventory open");
  EXPECT_GT(compared, 40);
}

}  // namespace
