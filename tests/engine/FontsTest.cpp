// Fonts read from a shared mapping of the file: the same pixels as fonts opened by their path,
// and the mapping lives exactly as long as the fonts opened on it.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/render/EmojiArt.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

namespace {

// The pixels of a text (with its size), or "" when nothing was drawn.
std::string Pixels(TTF_Font* f, const char* text) {
  if (!f) return "";
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text, SDL_Color{255, 255, 255, 255});
  if (!s) return "";
  std::string out = std::to_string(s->w) + "x" + std::to_string(s->h) + ":";
  for (int y = 0; y < s->h; ++y) out.append(static_cast<const char*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4);
  SDL_FreeSurface(s);
  return out;
}

class FontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TTF_WasInit()) {
      ASSERT_EQ(TTF_Init(), 0);
    }
    dir = std::filesystem::temp_directory_path() / ("plumvale-fonts-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // A font of its own at a path no other test opens.
  std::string Copy(const char* from, const char* name) {
    const std::string to = (dir / name).string();
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    return to;
  }
  std::filesystem::path dir;
};

TEST_F(FontsTest, DrawTheSamePixelsAsTheFileOpenedByItsPath) {
  struct Case {
    std::string path;
    int px;
    const char* text;
  } cases[] = {
      {Renderer::FontPath(false), 20, "Ver 0.1.0"},
      {Renderer::FontPath(false), 20, "Hello and welcome! Our little restaurant needs a cook."},
      {Renderer::FontPath(true), 72, "Plumvale"},
      {Renderer::FontPath(true), 26, "+ 110"},
      {EmojiArt::DefaultFontPath(), 109, "\U0001F9D1\u200D\U0001F373"},  // a joined sequence
      {EmojiArt::DefaultFontPath(), 109, "\U0001F35E\U0001F525"},
  };
  for (const auto& c : cases) {
    if (!Files::Exists(c.path)) GTEST_SKIP() << "no font at " << c.path;
    TTF_Font* byPath = TTF_OpenFont(c.path.c_str(), c.px);
    TTF_Font* mapped = Fonts::Open(c.path, c.px);
    ASSERT_NE(mapped, nullptr) << c.path;
    const std::string want = Pixels(byPath, c.text);
    EXPECT_GT(want.size(), 100u) << c.text;
    EXPECT_EQ(Pixels(mapped, c.text), want) << c.path << " " << c.px << " " << c.text;
    TTF_CloseFont(byPath);
    TTF_CloseFont(mapped);
  }
}

TEST_F(FontsTest, SizesShareOneMappingThatGoesWithTheLastFontOnIt) {
  if (!Files::Exists(Renderer::FontPath(false))) GTEST_SKIP() << "no font";
  const std::string path = Copy(Renderer::FontPath(false), "sans.ttf");
  TTF_Font* reference = TTF_OpenFont(path.c_str(), 30);
  const std::string want = Pixels(reference, "Tasks 0/3");
  TTF_CloseFont(reference);

  EXPECT_FALSE(Fonts::IsMapped(path));
  TTF_Font* small = Fonts::Open(path, 12);
  TTF_Font* big = Fonts::Open(path, 30);
  ASSERT_TRUE(small && big);
  EXPECT_TRUE(Fonts::IsMapped(path));
  TTF_CloseFont(small);
  // The other size still reads its glyphs from the mapping.
  EXPECT_TRUE(Fonts::IsMapped(path));
  EXPECT_EQ(Pixels(big, "Tasks 0/3"), want);
  TTF_CloseFont(big);
  EXPECT_FALSE(Fonts::IsMapped(path));
  // Opened again after the last one closed: a new mapping, the same glyphs.
  TTF_Font* again = Fonts::Open(path, 30);
  EXPECT_EQ(Pixels(again, "Tasks 0/3"), want);
  TTF_CloseFont(again);
  EXPECT_FALSE(Fonts::IsMapped(path));
}

TEST_F(FontsTest, AMissingFileOrOneThatIsNoFontOpensNothingAndKeepsNoMapping) {
  const std::string notFont = (dir / "notes.ttf").string();
  ASSERT_TRUE(Files::WriteAtomic(notFont, std::string(4096, 'x')));
  const std::string empty = (dir / "empty.ttf").string();
  ASSERT_TRUE(Files::WriteAtomic(empty, ""));
  for (const std::string& path : {(dir / "missing.ttf").string(), notFont, empty, dir.string()}) {
    EXPECT_EQ(Fonts::Open(path, 20), nullptr) << path;
    EXPECT_FALSE(Fonts::IsMapped(path)) << path;
  }
}

// The emoji font is let go when its path changes, and the new path is mapped on first use.
TEST_F(FontsTest, TheEmojiFontsMappingFollowsItsPath) {
  if (!Files::Exists(EmojiArt::DefaultFontPath())) GTEST_SKIP() << "no colour emoji font";
  HeadlessWorld hw;
  const std::string copy = Copy(EmojiArt::DefaultFontPath(), "emoji.ttf");
  EmojiArt::SetFontPath(copy);
  EXPECT_FALSE(Fonts::IsMapped(copy));
  ASSERT_TRUE(EmojiArt::Available());
  EXPECT_TRUE(Fonts::IsMapped(copy));
  EmojiArt::SetFontPath(EmojiArt::DefaultFontPath());
  EXPECT_FALSE(Fonts::IsMapped(copy));
  EXPECT_TRUE(EmojiArt::Available());
}

// Every emoji run of the shipped look table, as the looks draw it, has the pixels SDL_ttf
// draws for it (a lone emoji is read from the font's bitmap straight).
TEST_F(FontsTest, EveryShippedEmojiRunHasThePixelsSdlTtfDrawsForIt) {
  HeadlessWorld hw;
  if (!EmojiArt::Available()) GTEST_SKIP() << "no colour emoji font";
  auto table = nlohmann::json::parse(*Files::Read(std::string(PLUMVALE_DATA_DIR) + "/art/looks.json"));
  std::set<std::string> runs;
  for (const auto& look : table["looks"]) {
    for (const char* key : {"emoji", "badge"}) {
      if (!look.contains(key)) continue;
      for (const auto& v : look[key].is_array() ? look[key] : nlohmann::json::array({look[key]})) {
        const std::string run = v.get<std::string>();
        if (!run.empty() && static_cast<unsigned char>(run[0]) >= 0x80) runs.insert(run);
      }
    }
  }
  ASSERT_GT(runs.size(), 100u);
  TTF_Font* reference = TTF_OpenFont(EmojiArt::DefaultFontPath(), 109);
  ASSERT_NE(reference, nullptr);
  int lone = 0;
  for (const std::string& run : runs) {
    std::string shown = run;  // variation selectors are not drawn
    for (const char* vs : {"\uFE0F", "\uFE0E"})
      for (size_t at; (at = shown.find(vs)) != std::string::npos;) shown.erase(at, 3);
    lone += shown.size() <= 4;
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(reference, shown.c_str(), SDL_Color{255, 255, 255, 255});
    ASSERT_NE(drawn, nullptr) << run;
    SDL_Surface* want = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(drawn);
    const SDL_Surface* got = EmojiArt::Glyphs(run);
    ASSERT_NE(got, nullptr) << run;
    ASSERT_EQ(got->w, want->w) << run;
    ASSERT_EQ(got->h, want->h) << run;
    int differing = 0;
    for (int y = 0; y < want->h; ++y)
      differing += std::memcmp(static_cast<const char*>(got->pixels) + y * got->pitch,
                               static_cast<const char*>(want->pixels) + y * want->pitch, static_cast<size_t>(want->w) * 4) != 0;
    EXPECT_EQ(differing, 0) << run << ": rows differ";
    SDL_FreeSurface(want);
  }
  EXPECT_GT(lone, 100);
  TTF_CloseFont(reference);
}

}  // namespace
