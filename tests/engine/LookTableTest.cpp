// The look table's matching, its coverage of the item table, and the plain-shape fallback
// when the emoji font is missing.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <nlohmann/json.hpp>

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
