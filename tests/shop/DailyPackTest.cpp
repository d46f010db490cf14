#include <gtest/gtest.h>

#include "engine/Prefs.h"
#include "shop/DailyPack.h"
#include "tests/shop/ShopFixture.h"

namespace {

class DailyPack : public ShopTest {
 protected:
  const std::vector<std::vector<std::string>> pools = {
      {"a_sale1", "a_sale2", "a_x3", "a_x4", "a_x5", "a_x6"},
      {"b_sale1", "b_sale2", "b_x3", "b_x4", "b_x5", "b_x6"},
      {"c_first", "c_2", "c_3", "c_4", "c_5", "c_6"}};
  static int Index(const std::vector<std::string>& pool, const std::string& name) {
    return static_cast<int>(std::find(pool.begin(), pool.end(), name) - pool.begin());
  }
};

TEST_F(DailyPack, EachComponentDrawsFromItsLevelStep) {
  struct Case {
    int level, button, panel;
  } cases[] = {{5, 2, 2}, {13, 2, 2}, {14, 2, 4}, {18, 2, 4}, {21, 2, 4}, {22, 4, 6}, {41, 4, 6}, {42, 6, 6}};
  for (const auto& c : cases) {
    EXPECT_EQ(DailyOfferIcon::PerPool(c.level), c.button) << c.level;
    EXPECT_EQ(StarterPackController::PerPool(c.level), c.panel) << c.level;
  }
  // Drawn with a step of 2, every entry comes from the first two of its pool.
  for (int i = 0; i < 40; ++i) {
    engine::Prefs::DeleteKey(PackStaterData::kPref);
    auto rec = PackStaterData::LoadOrRenew(pools, 2);
    ASSERT_EQ(rec.Pack.size(), 3u);
    for (size_t p = 0; p < 3; ++p) {
      EXPECT_LT(Index(pools[p], rec.Pack[p].Key), 2);
      EXPECT_EQ(rec.Pack[p].Value, "0");
    }
  }
}

TEST_F(DailyPack, TwoSalesBringTheFirstOfPoolThree) {
  for (int i = 0; i < 40; ++i) {
    engine::Prefs::DeleteKey(PackStaterData::kPref);
    auto rec = PackStaterData::LoadOrRenew(pools, 2);  // the first two of pools 1 and 2 are sales
    EXPECT_EQ(rec.Pack[2].Key, "c_first");
  }
}

TEST_F(DailyPack, TheRecordIsKeptForTheDayAndRedrawnOnTheNext) {
  hw.SetLocalTime(2026, 6, 15, 9);
  auto first = PackStaterData::LoadOrRenew(pools, 6);
  // Mark the stored record so that a redraw shows.
  for (auto& kv : first.Pack) kv.Value = "1";
  engine::Prefs::SetString(PackStaterData::kPref, engine::JsonUtility::ToJson(first));
  hw.SetLocalTime(2026, 6, 15, 23, 59);
  EXPECT_FALSE(PackStaterData::LoadOrRenew(pools, 6).CanBuyOne());
  hw.SetLocalTime(2026, 6, 16, 0, 1);
  EXPECT_TRUE(PackStaterData::LoadOrRenew(pools, 6).CanBuyOne());
}

TEST_F(DailyPack, APoolShorterThanTheStepDrawsFromAllOfIt) {
  auto rec = PackStaterData::LoadOrRenew({{"only"}, {"b1", "b2"}, {"c1"}}, 6);
  ASSERT_EQ(rec.Pack.size(), 3u);
  EXPECT_EQ(rec.Pack[0].Key, "only");
  EXPECT_GE(CountLogs("a pool of 1 candidates"), 1);
  engine::Prefs::DeleteKey(PackStaterData::kPref);
  EXPECT_TRUE(PackStaterData::LoadOrRenew({{"a"}, {}, {"c"}}, 2).Pack.empty());
}

TEST_F(DailyPack, TheHubButtonShowsFromLevel5) {
  struct Case {
    int level;
    bool shown;
  } cases[] = {{4, false}, {5, true}};
  for (const auto& c : cases) {
    Data().Level = c.level;
    auto* root = world().CreateObject("DailyOffer");
    auto* icon = root->AddComponent<DailyOfferIcon>();
    icon->go = world().CreateObject("Button", root);
    hw.Step(2);
    EXPECT_EQ(icon->go->ActiveSelf(), c.shown) << c.level;
    world().DestroyImmediate(root);
  }
}

TEST_F(DailyPack, ThePanelShowsTheThreeDrawnCandidates) {
  Data().Level = 30;
  auto* panel = world().Instantiate("DailyPackPanel")->GetComponent<StarterPackController>();
  hw.Step(1);
  ASSERT_EQ(panel->packsActive.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(panel->packsActive[i]->gameObject()->name, panel->psd.Pack[i].Key);
    EXPECT_TRUE(panel->packsActive[i]->IsVisible());
  }
  EXPECT_NE(panel->packsActive[0]->gameObject()->GetComponent<PackController>(), nullptr);
}

}  // namespace
