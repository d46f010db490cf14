#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/render/EmojiArt.h"
#include "engine/render/LookCache.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

// Item looks on a canvas, drawn by a renderer that keeps its looks in the persistent folder.
class LookCacheTest : public HeadlessTest {
 protected:
  void SetUp() override {
    if (!EmojiArt::Available()) GTEST_SKIP() << "no colour emoji font";
    auto* canvas = world().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    const char* names[] = {"101_1_1", "102_1_3", "21_2_1", "icon_103_1_4"};
    for (int i = 0; i < 4; ++i) {
      auto* go = world().CreateObject(names[i], canvas);
      auto* rt = go->AddComponent<RectTransform>();
      rt->sizeDelta = {100, 100};
      rt->SetAnchoredPosition({-150.f + 100 * i, 0});
      go->AddComponent<Image>()->sprite = names[i];
    }
    hw.Step();
  }
  void TearDown() override { EmojiArt::SetFontPath(EmojiArt::DefaultFontPath()); }
  std::string CachePath() const { return Files::Join(hw.PersistentDir(), LookCache::kFileName); }
  // One frame drawn by a new renderer (with or without the cache); its pixels.
  std::string Draw(bool cached) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(s);
    {
      Renderer r(sdl, s);
      if (cached) r.UseLookCache(hw.PersistentDir());
      r.DrawFrame(world());
      SDL_RenderPresent(sdl);
    }  // the renderer's end writes what it drew
    SDL_DestroyRenderer(sdl);
    std::string pixels(static_cast<const char*>(s->pixels), static_cast<size_t>(s->pitch) * s->h);
    SDL_FreeSurface(s);
    return pixels;
  }
  bool Trusted() { return LookCache::Open(hw.PersistentDir(), HeadlessWorld::DataDir())->LoadedFromDisk(); }
};

TEST_F(LookCacheTest, LooksDrawnOnceComeBackFromTheFileWithTheSamePixels) {
  const std::string plain = Draw(false);
  EXPECT_FALSE(Files::ExistsAny(CachePath()));
  EXPECT_EQ(Draw(true), plain);
  ASSERT_TRUE(Files::Exists(CachePath()));
  auto cache = LookCache::Open(hw.PersistentDir(), HeadlessWorld::DataDir());
  EXPECT_TRUE(cache->LoadedFromDisk());
  EXPECT_EQ(cache->Size(), 4);
  cache.reset();
  EXPECT_EQ(Draw(true), plain);
}

// A damaged, cut or foreign file, or one drawn from another font file, is never used: the
// looks are drawn again (the same pixels) and the file is written anew.
TEST_F(LookCacheTest, ADamagedOrStaleFileIsDrawnAgainAndReplaced) {
  const std::string plain = Draw(false);
  Draw(true);
  const std::string good = Files::Read(CachePath()).value_or("");
  ASSERT_GT(good.size(), 4u * 128 * 128 * 4);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string flipped = good, cut = good.substr(0, good.size() / 2), foreign = "not a cache at all";
  flipped[good.size() / 2] ^= 0x40;
  for (const Case& c : {Case{"one byte flipped", flipped}, Case{"cut short", cut}, Case{"another file", foreign},
                        Case{"empty", ""}}) {
    std::ofstream(CachePath(), std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_FALSE(Trusted()) << c.what;
    EXPECT_EQ(Draw(true), plain) << c.what;
    EXPECT_EQ(Files::Read(CachePath()).value_or(""), good) << c.what << ": not written anew";
    EXPECT_TRUE(Trusted()) << c.what;
  }
  // The same font at another path (another file): the cache does not hold for it.
  const std::string copy = Files::Join(hw.PersistentDir(), "emoji-copy.ttf");
  std::filesystem::copy_file(EmojiArt::DefaultFontPath(), copy);
  EmojiArt::SetFontPath(copy);
  EXPECT_FALSE(Trusted());
  EXPECT_EQ(Draw(true), plain);
  EXPECT_TRUE(Trusted());
}

// The first looks come from the bytes read at the open; once those are let go, each look is
// read from the file again and checked on its own: the same pixels, and a look damaged on
// disk since the open is not handed out.
TEST_F(LookCacheTest, LooksReadAgainFromTheFileAreTheSameAndCheckedEachOnItsOwn) {
  Draw(true);
  auto cache = LookCache::Open(hw.PersistentDir(), HeadlessWorld::DataDir());
  ASSERT_TRUE(cache->LoadedFromDisk());
  auto bytesOf = [](SDL_Surface* s) {
    std::string out;
    if (!s) return out;
    for (int y = 0; y < s->h; ++y) out.append(static_cast<const char*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4);
    SDL_FreeSurface(s);
    return out;
  };
  const char* names[] = {"101_1_1", "102_1_3", "21_2_1", "icon_103_1_4"};
  std::vector<std::string> first;
  for (const char* n : names) {
    first.push_back(bytesOf(cache->Find(n)));
    EXPECT_FALSE(first.back().empty()) << n;
  }
  cache->ReleaseFileBytes();
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(bytesOf(cache->Find(names[i])), first[i]) << names[i];
  // One byte of a look's pixels (the last look in the file) changed on disk.
  std::string file = Files::Read(CachePath()).value_or("");
  ASSERT_GT(file.size(), 100u);
  file[file.size() - 100] ^= 0x20;
  std::ofstream(CachePath(), std::ios::binary | std::ios::trunc) << file;
  int missing = 0;
  for (size_t i = 0; i < 4; ++i) {
    std::string now = bytesOf(cache->Find(names[i]));
    if (now.empty()) ++missing;
    else EXPECT_EQ(now, first[i]) << names[i];
  }
  EXPECT_EQ(missing, 1);
}

// The texts of the start-up are kept with the looks: a later start draws them from the file
// with the same pixels. Once the texts pass their share of the file, a write keeps only those
// of its own run.
TEST_F(LookCacheTest, TextsOfTheStartUpComeBackFromTheFileAndOldOnesGoPastTheirShare) {
  auto* canvas = world().CreateObject("Texts");
  canvas->AddComponent<Canvas>();
  std::vector<Text*> texts;
  for (int i = 0; i < 3; ++i) {  // three big texts: more than the texts' share together
    auto* label = world().CreateObject("Label", canvas);
    auto* rt = label->AddComponent<RectTransform>();
    rt->sizeDelta = {1000, 150};
    rt->SetAnchoredPosition({0, 300.f - 300 * i});
    auto* text = label->AddComponent<Text>();
    text->text = "MMMMMMM " + std::to_string(i);
    text->fontSize = 110;
    text->wrap = false;
    text->color = {0.2f, 0.1f, 0.5f, 1};
    texts.push_back(text);
  }
  hw.Step();
  const std::string plain = Draw(false);
  EXPECT_EQ(Draw(true), plain);
  EXPECT_EQ(LookCache::Open(hw.PersistentDir(), HeadlessWorld::DataDir())->Size(), 4 + 3);
  EXPECT_EQ(Draw(true), plain);

  texts[0]->text = "WWWWWWW 9";
  hw.Step();
  const std::string later = Draw(false);
  EXPECT_NE(later, plain);
  EXPECT_EQ(Draw(true), later);
  auto cache = LookCache::Open(hw.PersistentDir(), HeadlessWorld::DataDir());
  EXPECT_TRUE(cache->LoadedFromDisk());
  EXPECT_EQ(cache->Size(), 4 + 3);  // the text no longer shown is gone
  cache.reset();
  EXPECT_EQ(Draw(true), later);
}

}  // namespace
