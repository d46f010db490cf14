/*
 * Counts how often a registered window's callback runs before the debug UI is started, over two
 * painted frames and after the window is removed.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/debug/DebugUi.h"
#include "engine/render/Renderer.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

// Debug windows drawn over a frame, on SDL's dummy video driver with the software renderer.
TEST(DebugUiTest, DrawsRegisteredWindowsOverAFrame) {
  // Must be in place before SDL_Init picks a video driver.
  EnvOverride video("SDL_VIDEODRIVER", "dummy");
  HeadlessWorld hw;
  auto& ui = DebugUi::Get();
  int drawn = 0;
  int id = ui.AddWindow("Log", [&] { ++drawn; });
  EXPECT_EQ(ui.WindowCount(), 1);
  ui.Render();  // not started: nothing is drawn
  EXPECT_EQ(drawn, 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
  SDL_Window* win = SDL_CreateWindow("t", 0, 0, 540, 960, SDL_WINDOW_HIDDEN);
  ASSERT_NE(win, nullptr);
  SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(r, nullptr);
  // Without the debug UI built in, the drawing part is skipped.
  if (DebugUi::Built()) {
    ASSERT_TRUE(ui.Init(win, r));
    {
      Renderer painter(r);
      for (int i = 0; i < 2; ++i) {
        painter.DrawFrame(hw.world());
        ui.Render();
        SDL_RenderPresent(r);
      }
    }
    EXPECT_EQ(drawn, 2);
    ui.RemoveWindow(id);
    ui.Render();
    EXPECT_EQ(drawn, 2);
    // Shut down while the window and renderer it was started with still exist; they are destroyed
    // next.
    ui.Shutdown();
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
  SDL_Quit();
}
