// One frame of a full board drawn by the software renderer: a 9 x 7 grid of 63 items (image and
// text each) plus 20 UI widgets, at 540 x 960.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

// Gives the new object its RectTransform before the caller adds an Image, Text or Button, and
// returns the object so that those can be chained on.
GameObject* Ui(World& w, const std::string& name, GameObject* parent, Vec2 size, Vec2 pos) {
  auto* g = w.CreateObject(name, parent);
  auto* rt = g->AddComponent<RectTransform>();
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(pos);
  return g;
}

void BuildBoard(World& w) {
  auto* canvas = w.CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  auto* bg = Ui(w, "bg", canvas, {0, 0}, {0, 0});
  bg->GetComponent<RectTransform>()->Stretch();
  bg->AddComponent<Image>()->color = {0.95f, 0.85f, 0.7f, 1};
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 7; ++x) {
      // The 60-wide items stand 62 apart, which leaves gaps of 2. x runs from -186 to 186 and y
      // from 380 down to -116.
      auto* item = Ui(w, "item", canvas, {60, 60}, {-186.f + 62 * x, 380.f - 62 * y});
      // The coordinates vary the sprites, so the frame draws many different ones: x = 2, y = 3
      // gives 106_1_7. The label below uses the same level formula and reads Lv 7.
      item->AddComponent<Image>()->sprite = std::to_string(101 + (x + y) % 6) + "_1_" + std::to_string(1 + (x * y) % 9);
      auto* label = Ui(w, "lv", item, {54, 18}, {0, -19});
      auto* t = label->AddComponent<Text>();
      t->text = "Lv " + std::to_string(1 + (x * y) % 9);
      t->fontSize = 16;
    }
  for (int i = 0; i < 20; ++i) {
    // i / 5 divides as integers before the cast, giving whole rows: i = 7 is column 2, row 1, at
    // (0, -275).
    auto* b = Ui(w, "button", canvas, {100, 40}, {-210.f + 105 * (i % 5), -230.f - 45 * static_cast<float>(i / 5)});
    b->AddComponent<Image>()->sprite = "btn_ui";
    b->AddComponent<Button>();
    auto* t = Ui(w, "label", b, {90, 30}, {0, 0})->AddComponent<Text>();
    t->text = "Button " + std::to_string(i);
    t->fontSize = 18;
  }
}

void BM_DrawBoardFrame(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "plumvale_bench_render";
  std::filesystem::create_directories(dir);
  World world(WorldConfig{dir.string(), PLUMVALE_DATA_DIR, true}, std::make_unique<ManualClock>());
  BuildBoard(world);
  // The manual clock is not advanced and the loop does not tick, so each pass draws the same
  // board.
  world.Tick();
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surf);
  {
    // The inner block destroys r before the SDL renderer and surface it was given are released.
    Renderer r(sdl, surf);
    r.DrawFrame(world);  // warm the sprite and text caches, as a running game has them
    for (auto _ : state) {
      r.DrawFrame(world);
      // SDL can hold draw commands back until the present, so it belongs in the timed part.
      SDL_RenderPresent(sdl);
      benchmark::ClobberMemory();
    }
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(surf);
  // PLUMVALE_BENCH_SHOT=FILE writes the benchmarked frame, to look at.
  if (const char* shot = std::getenv("PLUMVALE_BENCH_SHOT")) Renderer::SaveScreenshot(world, shot);
}
BENCHMARK(BM_DrawBoardFrame)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
