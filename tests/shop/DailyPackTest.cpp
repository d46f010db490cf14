#include <gtest/gtest.h>

#include "engine/Prefs.h"
#include "engine/ui/Button.h"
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

// The panel scrolls its list to the cell that was tapped: that cell in the middle, the others a
// step apart in their order; the places do not drift with repeated taps.
TEST_F(DailyPack, TappingACellScrollsTheListToIt) {
  Data().Level = 30;
  auto* panel = world().Instantiate("DailyPackPanel")->GetComponent<StarterPackController>();
  hw.Step(1);
  ASSERT_EQ(panel->packsActive.size(), 3u);
  auto places = [&] {
    std::vector<float> y;
    for (auto& c : panel->packsActive) y.push_back(c->gameObject()->localPosition.y);
    return y;
  };
  EXPECT_EQ(panel->Context->SelectedIndex, 1);
  EXPECT_EQ(places(), (std::vector<float>{150, 0, -150}));
  struct Case {
    int tapped;
    std::vector<float> y;
    std::vector<float> position;
  } cases[] = {{0, {0, -150, -290}, {0.5f, 0.75f, 1}},
               {0, {0, -150, -290}, {0.5f, 0.75f, 1}},
               {2, {290, 150, 0}, {0, 0.25f, 0.5f}},
               {1, {150, 0, -150}, {0.25f, 0.5f, 0.75f}}};
  for (const auto& c : cases) {
    panel->packsActive[static_cast<size_t>(c.tapped)]->button->onClick.Invoke();
    hw.Step(2);  // frozen where it was placed
    EXPECT_EQ(panel->Context->SelectedIndex, c.tapped);
    EXPECT_EQ(places(), c.y) << c.tapped;
    for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(panel->packsActive[i]->currentPosition, c.position[i]);
  }
  EXPECT_FLOAT_EQ(panel->packsActive[1]->gameObject()->localScale.x, 1);
  EXPECT_LT(panel->packsActive[0]->gameObject()->localScale.x, 1);
}

// Buying an entry of the day marks it in the record: its cell shows it as bought, and once all
// three are bought the panel and the hub button go away until the next draw.
TEST_F(DailyPack, ABoughtEntryIsMarkedUntilTheNextDraw) {
  hw.SetLocalTime(2026, 6, 15, 9);
  Data().Level = 30;
  auto* hub = world().CreateObject("DailyOffer");
  auto* icon = hub->AddComponent<DailyOfferIcon>();
  icon->go = world().CreateObject("Button", hub);
  auto* panel = world().Instantiate("DailyPackPanel")->GetComponent<StarterPackController>();
  hw.Step(2);
  ASSERT_EQ(panel->packsActive.size(), 3u);
  const auto entries = panel->psd.Pack;
  // A product that is none of today's entries marks nothing.
  EXPECT_FALSE(PackStaterData::MarkBought("norvane.plumvale.gempack1"));
  for (size_t i = 0; i < 3; ++i) {
    auto* cell = panel->GetBoxElement(entries[i].Key);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->boughtMark->ActiveSelf());
    cell->gameObject()->GetComponentInChildren<platform::StorePurchaseButton>(true)->Purchase();
    hw.Step(2);
    EXPECT_TRUE(dc->IsBuyIAPPack(entries[i].Key));
    auto rec = PackStaterData::LoadOrRenew({}, 2);
    EXPECT_TRUE(rec.IsBought(entries[i].Key)) << i;
    if (i < 2) {
      EXPECT_TRUE(cell->boughtMark->ActiveSelf());
      EXPECT_FALSE(cell->buyButton->ActiveSelf());
      EXPECT_TRUE(icon->go->ActiveSelf());
    }
    hw.Advance(5);
  }
  EXPECT_FALSE(panel->gameObject()->ActiveSelf());
  EXPECT_FALSE(icon->go->ActiveSelf());
  // A new day draws anew, every entry open again.
  hw.SetLocalTime(2026, 6, 16, 9);
  icon->PackUpdate();
  hw.Step(2);
  EXPECT_TRUE(icon->go->ActiveSelf());
  for (const auto& kv : icon->psd.Pack) EXPECT_EQ(kv.Value, "0");
}

}  // namespace
