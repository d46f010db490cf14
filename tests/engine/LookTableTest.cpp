// The look table's matching, its coverage of the item table, and the plain-shape fallback
// when the emoji font is missing.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/render/EmojiArt.h"
#include "engine/render/LookTable.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;

TEST(LookTableTest, NamesMatchExactlyThenByPatternInOrder) {
  LookTable t = LookTable::Parse(R"({"looks": [
      {"match": "101_1_{n}", "emoji": ["A", "B", "C"], "bg": "#102030", "badge": "{n}"},
      {"match": "ResDeco/*_{n}_*", "emoji": ["x", "y", "z"], "pick": "cycle"},
      {"match": "icon_gold", "emoji": "G"},
      {"match": "bad", "shape": "hexagon"},
      {"match": "*", "bg": "auto"}]})", "test");
  EXPECT_EQ(t.Size(), 4u);  // the entry with an unknown shape is skipped
  struct Case {
    const char* name;
    const char* emoji;
    const char* badge;
  } cases[] = {
      {"101_1_1", "A", "1"},        {"icon_101_1_2", "B", "2"}, {"101_1_9", "C", "9"},  // past the end: the last
      {"ResDeco/1_112_2", "y", ""},  // 112 mod 3
      {"ResDeco/1_114_0", "x", ""}, {"icon_gold", "G", ""},     {"101_1_x", "", ""},   // not a number: the catch-all
  };
  for (const auto& c : cases) {
    Look l;
    ASSERT_TRUE(t.Find(c.name, l)) << c.name;
    EXPECT_EQ(l.emoji, c.emoji) << c.name;
    EXPECT_EQ(l.badge, c.badge) << c.name;
  }
  Look l;
  ASSERT_TRUE(t.Find("101_1_3", l));
  EXPECT_EQ(l.bg[0], 0x10);
  EXPECT_EQ(l.bg[3], 255);
}

// Every item of the shipped table has a picture of its own, and items of a chain of more
// than one level carry their level as a badge; foods and consumables change picture as they grow.
TEST(LookTableTest, EveryShippedItemHasItsOwnPictureAndLevelBadge) {
  auto table = LookTable::ForDataPath(PLUMVALE_DATA_DIR);
  auto items = nlohmann::json::parse(*Files::Read(std::string(PLUMVALE_DATA_DIR) + "/Item_Data.json"));
  std::map<std::string, std::vector<std::string>> chains;
  for (const auto& row : items) {
    std::string id = row["ID"];
    chains[std::to_string(row["ItemTypeID"].get<int>()) + "_" + std::to_string(row["ItemType"].get<int>())].push_back(id);
  }
  for (const auto& [chain, ids] : chains) {
    for (const auto& id : ids) {
      Look l;
      ASSERT_TRUE(table->Find("icon_" + id, l)) << id;
      EXPECT_FALSE(l.emoji.empty()) << id << " has no picture";
      if (ids.size() > 1) { EXPECT_EQ(l.badge, id.substr(id.rfind('_') + 1)) << id; }
    }
    // Foods and consumables grow; a producer stays the machine it is.
    bool grows = chain.size() > 2 && (chain.substr(chain.size() - 2) == "_1" || chain.substr(chain.size() - 2) == "_4");
    if (grows && ids.size() > 2) {
      Look first, last;
      table->Find(ids.front(), first);
      table->Find(ids.back(), last);
      EXPECT_NE(first.emoji, last.emoji) << chain << " does not grow";
    }
  }
}

TEST(EmojiArtTest, MissingFontFallsBackToPlainShapesWithOneLogLine) {
  HeadlessWorld hw;
  int warnings = 0;
  int id = Log::AddListener([&](LogLevel, const std::string& m) { warnings += m.find("no colour emoji font") != std::string::npos; });
  EmojiArt::SetFontPath("/no/such/emoji.ttf");
  auto* canvas = hw.world().CreateObject("Canvas");
  canvas->AddComponent<Canvas>();
  for (const char* sprite : {"icon_101_1_3", "icon_gold", "status_cobweb"}) {
    auto* go = hw.world().CreateObject(sprite, canvas);
    go->AddComponent<RectTransform>()->sizeDelta = {128, 128};
    go->AddComponent<Image>()->sprite = sprite;
  }
  hw.Step(1);
  for (int i = 0; i < 2; ++i) {
    SDL_Surface* s = Renderer::RenderToSurface(hw.world(), 540, 960);
    ASSERT_NE(s, nullptr);
    SDL_FreeSurface(s);
  }
  EXPECT_FALSE(EmojiArt::Available());
  EXPECT_EQ(warnings, 1);
  Look look;
  look.emoji = "x";
  EXPECT_EQ(EmojiArt::Draw(look, nullptr), nullptr);  // the caller draws the plain shape
  EmojiArt::SetFontPath(EmojiArt::DefaultFontPath());
  EXPECT_TRUE(EmojiArt::Available());
  Log::RemoveListener(id);
}

// Looks share scratch memory and per-shape geometry: a look's pixels do not depend on what
// was drawn before it.
TEST(EmojiArtTest, ALookIsTheSameWhateverWasDrawnBeforeIt) {
  HeadlessWorld hw;
  if (!EmojiArt::Available()) GTEST_SKIP() << "no colour emoji font";
  TTF_Font* badgeFont = TTF_OpenFont(Renderer::FontPath(true), 30);
  struct Case {
    const char* shape;
    const char* emoji;
    const char* badge;
    const char* corner;
  } cases[] = {{"round", "\U0001F35E", "3", "br"},   {"frame", "", "", "br"},
               {"circle", "\U0001FA99", "", "br"},   {"ring", "", "", "br"},
               {"bubble", "\U0001F3B2", "\U0001F3B2", "tr"}, {"glow", "\U0001F9F0", "\u2728", "tr"},
               {"tile", "\U0001F95A", "12", "tl"},   {"checker", "", "", "br"},
               {"stripes", "", "", "br"},            {"planks", "\U0001F9FA", "", "br"},
               {"web", "", "", "br"},                {"none", "\U0001F6CB\uFE0F", "", "bl"}};
  auto pixels = [&](const Case& c, unsigned char shade) {
    Look look;
    look.shape = c.shape;
    look.emoji = c.emoji;
    look.badge = c.badge;
    look.corner = c.corner;
    look.bg[0] = shade;
    look.bg[1] = 0x9F;
    look.bg[2] = 0x40;
    look.bg[3] = 0xE0;
    look.gray = std::string(c.shape) == "none";
    look.alpha = look.gray ? 0.5f : 1.f;
    SDL_Surface* s = EmojiArt::Draw(look, badgeFont);
    std::string out;
    if (!s) return out;
    for (int y = 0; y < s->h; ++y) out.append(static_cast<const char*>(s->pixels) + y * s->pitch, static_cast<size_t>(s->w) * 4);
    SDL_FreeSurface(s);
    return out;
  };
  const size_t n = std::size(cases);
  std::vector<std::string> forward;
  for (size_t i = 0; i < n; ++i) forward.push_back(pixels(cases[i], 0xF0));
  for (size_t i = n; i-- > 0;) {
    pixels(cases[(i + 1) % n], 0x20);  // another shape in another colour just before
    EXPECT_EQ(pixels(cases[i], 0xF0), forward[i]) << cases[i].shape;
    EXPECT_FALSE(forward[i].empty()) << cases[i].shape;
  }
  // Each shape draws something of its own.
  for (size_t i = 0; i + 1 < n; ++i) EXPECT_NE(forward[i], forward[i + 1]) << cases[i].shape;
  TTF_CloseFont(badgeFont);
}
