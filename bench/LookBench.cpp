#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/EmojiArt.h"
#include "engine/render/Fonts.h"
#include "engine/render/LookTable.h"
#include "engine/render/Renderer.h"

namespace {

// The first looks a new player's hub draws, and an item and a face.
const char* const kLooks[] = {"ResDeco/1_101_0", "ResDeco/1_102_0", "ResDeco/placeholder_floor", "ResDeco/1_116_0",
                              "ResDeco/1_114_0", "icon_101_1_3",    "npc_chef"};

bool InitTtf() { return TTF_WasInit() || TTF_Init() == 0; }

// Drawing those looks: with the emoji font open and its glyphs rendered (arg 1), and as the
// first start draws them, opening the font and rendering each glyph (arg 0).
void BM_DrawLooks(benchmark::State& state) {
  const bool warm = state.range(0) == 1;
  if (!InitTtf() || !engine::EmojiArt::Available()) {
    state.SkipWithError("no colour emoji font");
    return;
  }
  auto table = engine::LookTable::ForDataPath(PLUMVALE_DATA_DIR);
  TTF_Font* badge = engine::Fonts::Open(engine::Renderer::FontPath(true), 30);
  for (auto _ : state) {
    if (!warm) {
      state.PauseTiming();
      engine::EmojiArt::SetFontPath(engine::EmojiArt::DefaultFontPath());
      state.ResumeTiming();
    }
    for (const char* name : kLooks) {
      SDL_Surface* s = engine::EmojiArt::Make(name, *table, badge);
      benchmark::DoNotOptimize(s);
      SDL_FreeSurface(s);
    }
  }
  if (badge) TTF_CloseFont(badge);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(kLooks)));
}
BENCHMARK(BM_DrawLooks)->ArgName("warm")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The start-up's texts, each at a size opened for it as a new renderer opens its fonts.
void BM_StartupTexts(benchmark::State& state) {
  if (!InitTtf()) {
    state.SkipWithError("no text drawing");
    return;
  }
  const std::vector<std::pair<int, const char*>> texts = {
      {72, "Plumvale"}, {42, "Play"}, {24, "Tasks"}, {22, "0/3"}, {30, "1"}, {26, "100"}, {26, "110"}};
  for (auto _ : state) {
    std::map<int, TTF_Font*> open;
    for (const auto& [px, text] : texts) {
      TTF_Font*& f = open[px];
      if (!f) f = engine::Fonts::Open(engine::Renderer::FontPath(true), px);
      if (!f) continue;
      SDL_Surface* s = TTF_RenderUTF8_Blended(f, text, SDL_Color{255, 255, 255, 255});
      benchmark::DoNotOptimize(s);
      SDL_FreeSurface(s);
    }
    for (auto& [px, f] : open)
      if (f) TTF_CloseFont(f);
  }
  state.counters["texts"] = static_cast<double>(texts.size());
}
BENCHMARK(BM_StartupTexts)->Unit(benchmark::kMillisecond);

}  // namespace
