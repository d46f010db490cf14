// The furniture of the shipped hub is drawn from looks of its own in the look table: each
// sprite the hub clones resolves through an entry that names that furniture (not a catch-all),
// a piece not yet built looks unlike its built skins, and its skins look unlike each other.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/render/LookTable.h"
#include "progression/DecorationItem.h"
#include "progression/DecorationItemEvent.h"
#include "progression/DecorationScene.h"
#include "progression/SkinElement.h"

namespace {

using engine::Look;
using engine::LookTable;

std::string Data(const std::string& rel) {
  auto text = engine::Files::Read(std::string(PLUMVALE_DATA_DIR) + "/" + rel);
  EXPECT_TRUE(text) << rel;
  return text ? *text : "";
}

std::string Key(const Look& l) {
  std::string s = l.emoji + "|" + l.shape + "|" + (l.gray ? "gray" : "colour") + "|";
  for (unsigned char c : l.bg) s += std::to_string(c) + ",";
  return s;
}

// Skins per furniture, as the decoration table prices them (skin 0 is "not built").
std::map<int, int> SkinCounts() {
  std::map<int, int> out;
  auto j = nlohmann::json::parse(Data("decoration_data.json"));
  for (const auto& row : j["decorationsCollection"]) out[row["id"].get<int>()] = static_cast<int>(row["skinPrices"].size());
  return out;
}

TEST(DecorationLooks, EveryFurnitureSpriteOfTheHubHasALookOfItsOwn) {
  const std::string text = Data("art/looks.json");
  const LookTable table = LookTable::Parse(text, "looks.json");
  ASSERT_GT(table.Size(), 0u);
  const auto all = nlohmann::json::parse(text)["looks"];
  const auto skins = SkinCounts();
  for (const auto& piece : DecorationScene::Layout()) {
    SCOPED_TRACE(piece.what);
    auto count = skins.find(piece.id);
    ASSERT_NE(count, skins.end()) << "furniture " << piece.id << " has no row in the decoration table";
    // A table of only the entries that name this furniture: the shipped table must find the
    // same look, so no catch-all comes first.
    nlohmann::json own = {{"looks", nlohmann::json::array()}};
    const std::string idPart = "_" + std::to_string(piece.id) + "_";
    for (const auto& e : all)
      if (e["match"].get<std::string>().find(idPart) != std::string::npos) own["looks"].push_back(e);
    const LookTable ownTable = LookTable::Parse(own.dump(), "own");
    std::vector<std::string> seen;
    for (int skin = 0; skin < count->second; ++skin) {
      const std::string sprite = DecorationItem::LookAddress(piece.id, skin);
      Look got, mine;
      ASSERT_TRUE(table.Find(sprite, got)) << sprite;
      ASSERT_TRUE(ownTable.Find(sprite, mine)) << sprite << " has no entry of its own";
      EXPECT_EQ(Key(got), Key(mine)) << sprite << " is drawn by an entry that does not name it";
      EXPECT_TRUE(!got.emoji.empty() || got.shape != "none") << sprite << " draws nothing";
      for (const auto& other : seen) EXPECT_NE(Key(got), other) << sprite << " looks like another skin";
      seen.push_back(Key(got));
    }
  }
  // The bare boards under the rug's place.
  Look boards;
  ASSERT_TRUE(table.Find("ResDeco/placeholder_floor", boards));
  EXPECT_EQ(boards.shape, "planks");
}

}  // namespace

namespace {

TEST(DecorationLooks, SkinPanelPicturesShowTheFurnituresOwnLookPerSkin) {
  const LookTable table = LookTable::Parse(Data("art/looks.json"), "looks.json");
  const auto skins = SkinCounts();
  for (const auto& piece : DecorationScene::Layout()) {
    auto count = skins.find(piece.id);
    if (count == skins.end()) continue;
    for (int skin = 1; skin < count->second; ++skin) {
      const std::string icon = SkinElement::IconName(piece.id, skin);
      Look got, look;
      ASSERT_TRUE(table.Find(icon, got)) << icon;
      ASSERT_TRUE(table.Find(DecorationItem::LookAddress(piece.id, skin), look));
      EXPECT_EQ(Key(got), Key(look)) << icon;
    }
  }
}

}  // namespace

namespace {

// The dice event's furniture: its looks in the hub, its skin-panel pictures and its point-shop
// icon ("1001_<id>_1") come from entries that name the piece.
TEST(DecorationLooks, EveryEventFurnitureHasLooksOfItsOwn) {
  const std::string text = Data("art/looks.json");
  const LookTable table = LookTable::Parse(text, "looks.json");
  const auto all = nlohmann::json::parse(text)["looks"];
  const auto skins = SkinCounts();
  for (const auto& piece : DecorationScene::EventLayout()) {
    SCOPED_TRACE(piece.what);
    auto count = skins.find(piece.id);
    ASSERT_NE(count, skins.end()) << "furniture " << piece.id << " has no row in the decoration table";
    nlohmann::json own = {{"looks", nlohmann::json::array()}};
    const std::string idPart = "_" + std::to_string(piece.id) + "_";
    for (const auto& e : all)
      if (e["match"].get<std::string>().find(idPart) != std::string::npos) own["looks"].push_back(e);
    const LookTable ownTable = LookTable::Parse(own.dump(), "own");
    std::vector<std::string> seen;
    for (int skin = 0; skin < count->second; ++skin) {
      for (const std::string& sprite : {DecorationItemEvent::LookAddress(piece.id, skin), SkinElement::IconName(piece.id, skin)}) {
        if (skin == 0 && sprite.rfind("ResDecoEvent/", 0) != 0) continue;  // no picture of the unbuilt piece
        Look got, mine;
        ASSERT_TRUE(table.Find(sprite, got)) << sprite;
        ASSERT_TRUE(ownTable.Find(sprite, mine)) << sprite << " has no entry of its own";
        EXPECT_EQ(Key(got), Key(mine)) << sprite << " is drawn by an entry that does not name it";
      }
      Look look;
      ASSERT_TRUE(table.Find(DecorationItemEvent::LookAddress(piece.id, skin), look));
      for (const auto& other : seen) EXPECT_NE(Key(look), other) << piece.id << " skin " << skin << " looks like another skin";
      seen.push_back(Key(look));
    }
    EXPECT_EQ(SkinElement::IconName(piece.id, 1), "1001_" + std::to_string(piece.id) + "_1") << "the shop's icon";
  }
}

}  // namespace
