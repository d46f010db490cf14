#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "engine/Files.h"

#include "foundation/DataController.h"
#include "progression/DecorationScene.h"
#include "tests/progression/HubFixture.h"

namespace {

class DecorationContent : public HubTest {};

// Every shipped level builds a furniture that the table knows and the hub shows, with a look
// the level can apply; the level's row passes the level-up checks as shipped.
TEST_F(DecorationContent, EveryLevelBuildsAFurnitureOfTheTableThatTheHubShows) {
  int levels = 0;
  for (const auto& row : dc->PlayerLevelDatas) {
    if (!row || row->Level < 1 || row->Level > 10) continue;
    ++levels;
    SCOPED_TRACE("level " + std::to_string(row->Level));
    int id = 0, skin = 0;
    bool hasSkin = false;
    ASSERT_TRUE(DecorationDataController::ParseFunitureID(row->FunitureID, id, skin, hasSkin)) << row->FunitureID;
    const DecorationData* data = deco->GetDecorationData(id);
    ASSERT_NE(data, nullptr) << id;
    ASSERT_FALSE(data->skinPrices.empty());
    EXPECT_EQ(data->skinPrices[0], 0);
    EXPECT_TRUE(hasSkin);
    EXPECT_GE(skin, 1);
    EXPECT_LT(skin, static_cast<int>(data->skinPrices.size()));
    std::string reason;
    EXPECT_TRUE(MainMenuState::ValidateLevelRow(*row, reason)) << reason;
    bool laidOut = false;
    for (const auto& p : DecorationScene::Layout()) laidOut |= p.id == id;
    EXPECT_TRUE(laidOut) << id;
  }
  EXPECT_EQ(levels, 10);
}

TEST_F(DecorationContent, TheNamedFurnitureHasRows) {
  for (int id : {106, 109, 112, 113, 114, 115, 117, 343}) {
    const DecorationData* data = deco->GetDecorationData(id);
    ASSERT_NE(data, nullptr) << id;
    EXPECT_EQ(data->skinPrices.at(0), 0) << id;
    EXPECT_GE(data->skinPrices.size(), 2u) << id;
  }
  // Every piece of the hub has a row, so it has a saved state.
  for (const auto& p : DecorationScene::Layout()) EXPECT_NE(deco->GetDecorationState(p.id), nullptr) << p.id;
}

// Every furniture the point shop sells has a row (its first look free), so the hub can build
// it, and a place of its own in the hub.
TEST_F(DecorationContent, EveryFurnitureOfThePointShopHasARowAndAPlaceInTheHub) {
  auto text = engine::Files::Read(std::string(PLUMVALE_DATA_DIR) + "/Liveops/shop_1001_config.json");
  ASSERT_TRUE(text);
  std::set<int> sold;
  for (const auto& zone : nlohmann::json::parse(*text))
    for (const auto& stage : zone["Stages"])
      for (const auto& item : stage["Items"]) {
        const std::string id = item.get<std::string>();
        if (!id.empty() && id.find_first_not_of("0123456789") == std::string::npos) sold.insert(std::stoi(id));
      }
  ASSERT_EQ(sold.size(), 20u);
  std::set<int> placed;
  for (const auto& e : DecorationScene::EventLayout()) EXPECT_TRUE(placed.insert(e.id).second) << e.id << " twice";
  EXPECT_EQ(placed, sold);
  for (int id : sold) {
    SCOPED_TRACE(id);
    const DecorationData* data = deco->GetDecorationData(id);
    ASSERT_NE(data, nullptr);
    ASSERT_GE(data->skinPrices.size(), 2u);
    EXPECT_EQ(data->skinPrices[0], 0);
    EXPECT_EQ(data->skinPrices[1], 0) << "bought with points, built free";
    ASSERT_NE(deco->GetDecorationState(id), nullptr);
    EXPECT_EQ(deco->GetDecorationState(id)->Skin(), 0) << "not built on a new game";
  }
}

}  // namespace
