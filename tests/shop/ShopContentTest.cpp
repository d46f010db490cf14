// The shop's shipped content checked against the item table and the layouts.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "ads/PlayerClassifyController.h"
#include "engine/JsonUtility.h"
#include "engine/Resources.h"
#include "foundation/FreeGiftConfig.h"
#include "platform/Store.h"
#include "shop/ItemFreebies.h"
#include "shop/Packs.h"
#include "shop/RelaxCorner.h"
#include "shop/ShopLayout.h"
#include "shop/StarterPackIcon.h"
#include "tests/support/HeadlessWorld.h"

namespace {

// Loads the item ids and the pack catalogue once per test, so a reward or product id in any
// content file can be looked up instead of being compared with a list kept here.
class ShopContent : public HeadlessTest {
 protected:
  void SetUp() override {
    auto items = engine::OrderedJson::parse(*engine::Resources::LoadText("Item_Data"));
    for (auto& r : items) itemIds.insert(r["ID"].get<std::string>());
    catalogue = IAPPackHelper::Read("IAP_Config");
  }
  // The helper is used through static calls, so what it holds would otherwise outlive this test
  // and reach the next one.
  void TearDown() override { IAPPackHelper::Reset(); }
  // A reward key is either one of the three currencies or an id from the item table, and its value
  // is text that must parse to a number above zero. {"Coin", "10"} passes; {"Coin", "0"} and an
  // empty list fail. The where text tells which row of the content is wrong.
  void ExpectRewards(const std::vector<KeyValue>& items, const std::string& where) {
    EXPECT_FALSE(items.empty()) << where;
    for (const auto& kv : items) {
      const bool currency = kv.Key == "Coin" || kv.Key == "Gem" || kv.Key == "Energy";
      EXPECT_TRUE(currency || itemIds.count(kv.Key)) << where << ": " << kv.Key;
      int n = 0;
      EXPECT_TRUE(numtext::TryParseInt(kv.Value, n) && n > 0) << where << ": " << kv.Value;
    }
  }
  bool Sold(const std::string& id) const { return catalogue.GetPackById(id) != nullptr; }
  std::set<std::string> itemIds;
  Packs catalogue;
};

TEST_F(ShopContent, EveryProductIsTheGamesOwnAndTheStoreSellsItAtItsPrice) {
  ASSERT_FALSE(catalogue.packs.empty());
  auto& store = platform::Store::Get();
  store.Initialize();
  std::set<std::string> seen;
  for (const auto& p : catalogue.packs) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(p.PackID.rfind("norvane.plumvale.", 0), 0u) << p.PackID;
    // The insert reports false when the id is already in the set, which catches a product listed
    // twice.
    EXPECT_TRUE(seen.insert(p.PackID).second) << "twice: " << p.PackID;
    EXPECT_GT(p.Price, 0) << p.PackID;
    EXPECT_GT(p.packLifeTime, 0) << p.PackID;
    ExpectRewards(p.Items, p.PackID);
    const auto* product = store.Product(p.PackID);
    ASSERT_NE(product, nullptr) << p.PackID;
    // The price is kept in two places, the catalogue and the store's product list, and a change to
    // one needs the same change to the other.
    EXPECT_FLOAT_EQ(product->price, p.Price) << p.PackID;
  }
  EXPECT_GT(catalogue.InventoryOfferCooldown, 0);
}

TEST_F(ShopContent, TheLayoutsSellCatalogueProductsInTheirCounts) {
  const ShopLayout& l = ShopLayout::Get();
  // Each row points at a list in the layout, with the number of cells expected for it. An id that
  // the catalogue does not know would give a cell with nothing to sell.
  struct Group {
    const char* name;
    const std::vector<std::string>* ids;
    size_t count;
  } groups[] = {{"gem packs", &l.gemPacks, 6},          {"coin packs", &l.coinPacks, 3},
                {"energy packs", &l.energyPacks, 4},    {"starter packs", &l.starterPacks, 2},
                {"inventory packs", &l.inventoryPacks, 4}, {"bundle packs", &l.bundlePacks, 3}};
  for (const auto& g : groups) {
    EXPECT_EQ(g.ids->size(), g.count) << g.name;
    for (const auto& id : *g.ids) EXPECT_TRUE(Sold(id)) << g.name << ": " << id;
  }
  // The icon carries its own default lists of the same packs. They are compared element by
  // element, so the order has to agree as well as the ids.
  StarterPackIcon defaults;
  EXPECT_EQ(l.starterPacks, defaults.starterPackIds);
  EXPECT_EQ(l.inventoryPacks, defaults.inventoryPackIds);
  ASSERT_EQ(l.boxIds.size(), 3u);
  for (const auto& id : l.boxIds) EXPECT_TRUE(itemIds.count(id)) << id;
  EXPECT_EQ(l.cashPacks.size(), 3u);
  ASSERT_EQ(l.adCells.size(), 2u);
  EXPECT_EQ(l.adCells[0].adsName, "Ad_Gem");
  for (const auto& c : l.adCells) EXPECT_LT(c.min, c.max) << c.adsName;
  EXPECT_EQ(l.freeSupply.adsName, "Get_Free");
  // Stops the test here if the size is wrong, because the lines below index both entries.
  ASSERT_EQ(l.chestSupplies.size(), 2u);
  EXPECT_EQ(l.chestSupplies[0].adsName, "Ad_EnergyChest");
  EXPECT_EQ(l.chestSupplies[1].adsName, "Ad_EnergyChest_2_22");
  // The size of coinSupplies is not checked before this, so at() is used: on an empty list it
  // throws and fails the test instead of reading past the end.
  for (const auto* c : {&l.freeSupply, &l.chestSupplies[0], &l.chestSupplies[1], &l.coinSupplies.at(0)})
    EXPECT_TRUE(itemIds.count(c->itemId)) << c->adsName;
}

TEST_F(ShopContent, EachDailyPackPoolHoldsSixSoldCandidates) {
  const auto& pools = ShopLayout::Get().dailyPackPools;
  ASSERT_EQ(pools.size(), 3u);
  for (const auto& pool : pools) {
    EXPECT_GE(pool.size(), 6u);  // the widest level step draws from six
    for (const auto& id : pool) EXPECT_TRUE(Sold(id)) << id;
  }
}

TEST_F(ShopContent, TheRelaxLadderCoversEveryStepOfTheLayout) {
  Packs ladder = IAPPackHelper::Read("relax_corner");
  // The ladder may have more steps than the layout shows, but not fewer, since a step without an
  // entry would have no reward.
  EXPECT_GE(ladder.packs.size(), static_cast<size_t>(ShopLayout::Get().relaxSteps));
  EXPECT_EQ(ShopLayout::Get().relaxSteps, RelaxCornerIcon::kSteps);
  for (size_t k = 0; k < ladder.packs.size(); ++k) ExpectRewards(ladder.packs[k].Items, "step " + std::to_string(k));
}

// Every placement the shop's cells, the free gifts and the relax corner count has its own
// policy in every segment, one that lets the offer run as often as its day asks.
TEST_F(ShopContent, EverySegmentHasAPolicyForEachCountedOffer) {
  PlayerClassifyData table;
  ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(*engine::Resources::LoadText("Player_Classify_Data"), table));
  FreeGiftConfig gifts;
  ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(*engine::Resources::LoadText("free_gift_config"), gifts));
  int giftAds = 0;  // the most ads one day's gift set asks for
  for (const auto& set : gifts.FreeGifts) {
    int n = 0;
    // A gift takes Progress ads and can be claimed Quota times, so a set with 2 x 3 and 1 x 4 asks
    // for 10 ads. The largest set decides how many the Ad_FreeGift policy must allow.
    for (const auto& g : set.Items) n += g.Progress * g.Quota;
    giftAds = std::max(giftAds, n);
  }
  const auto& layout = ShopLayout::Get();
  // The names used in code are listed here, and those from the layout are added below, so a new ad
  // cell or chest supply is covered without touching this test.
  std::vector<std::string> names = {"Ad_EnergyItem", "Ad_Relax", "Ad_FreeGift", "Ad_ShopRefresh",
                                    ItemFreebiesElement().adsName};
  for (const auto& c : layout.adCells) names.push_back(c.adsName);
  for (const auto& c : layout.chestSupplies) names.push_back(c.adsName);
  ASSERT_EQ(table.adsSettingsCollection.size(), 7u);
  for (size_t seg = 0; seg < table.adsSettingsCollection.size(); ++seg) {
    std::map<std::string, AdsSetting> rows;
    for (const auto& r : table.adsSettingsCollection[seg].adsSettings) rows[r.adsName] = r;
    for (const auto& n : names) {
      // Has to come before the lookups with [], which would quietly insert a default policy for a
      // missing name.
      ASSERT_TRUE(rows.count(n)) << "segment " << seg << " has no policy for " << n;
      EXPECT_GE(rows[n].adsQuota, 1) << seg << " " << n;
    }
    // The quota must cover the whole ladder in one day. For the time limit each step counts its
    // cooldown plus 60 seconds for the ad: 10 steps with a cooldown of 600 would take 6600 of the
    // 43200 seconds allowed.
    const AdsSetting& relax = rows["Ad_Relax"];
    EXPECT_GE(relax.adsQuota, layout.relaxSteps) << seg;
    // The whole ladder fits into an afternoon, ads and cooldowns together.
    EXPECT_LT(layout.relaxSteps * (relax.adsCooldown + 60), 43200) << seg;
    EXPECT_GE(rows["Ad_FreeGift"].adsQuota, giftAds) << seg;
    EXPECT_EQ(rows["Ad_FreeGift"].adsCooldown, 0) << seg << ": the rows pace themselves";
  }
}

TEST_F(ShopContent, TheProgressSeriesClimbsAndSellsTimedPacks) {
  auto rows = StarterPackIcon::ReadProgressPackConfig();
  ASSERT_GE(rows.size(), 2u);
  // Starting from 0 makes the first key positive, and each later key must be greater than the one
  // before, so equal keys fail too.
  int last = 0;
  for (const auto& r : rows) {
    EXPECT_GT(r.GetKeyToInt(), last) << r.Value;
    last = r.GetKeyToInt();
    // Ends the test on an unknown pack, because the next line reads through the pointer that the
    // lookup returns.
    ASSERT_TRUE(Sold(r.Value)) << r.Value;
    EXPECT_EQ(catalogue.GetPackById(r.Value)->packLifeTime, 259200) << r.Value;
  }
}

TEST_F(ShopContent, FreeGiftsHaveASetForEveryDefaultSetNumber) {
  FreeGiftConfig cfg;
  ASSERT_TRUE(engine::JsonUtility::FromJsonOverwrite(*engine::Resources::LoadText("free_gift_config"), cfg));
  // A list of N thresholds divides players into N + 1 groups, for levels and for purchases alike.
  // With 3 level and 2 purchase thresholds that makes 4 + 3 = 7 sets, numbered 0 to 6. Sets with
  // other numbers may exist, but a gap in this range fails.
  const size_t sets = cfg.LevelThresholds.size() + 1 + cfg.IAPThresholds.size() + 1;
  std::set<int> types;
  for (const auto& s : cfg.FreeGifts) {
    types.insert(s.Type);
    EXPECT_FALSE(s.Items.empty()) << s.Type;
    for (const auto& g : s.Items) {
      EXPECT_GE(g.Progress, 1) << s.Type;
      EXPECT_GE(g.Quota, 1) << s.Type;
      ExpectRewards({g.Reward}, "set " + std::to_string(s.Type));
    }
  }
  for (int t = 0; t < static_cast<int>(sets); ++t) EXPECT_TRUE(types.count(t)) << "no set " << t;
}

TEST_F(ShopContent, EveryShopItemRowNamesAnItemAndHasACurrency) {
  auto rows = ItemFreebiesController::ParseTable(*engine::Resources::LoadText("Shop_Item_Config"));
  ASSERT_FALSE(rows.empty());
  // Collected over the whole table: a player at level 1 needs at least one row for an ad, one
  // priced in gems and one priced in coins. A single row with several prices can satisfy more than
  // one of them.
  bool ad = false, gem = false, coin = false;
  for (const auto& r : rows) {
    EXPECT_TRUE(itemIds.count(r.ID)) << r.ID;
    EXPECT_GT(r.Limit, 0) << r.ID;
    ad |= r.Ads == 1 && r.LevelThreshold <= 1;
    gem |= r.GetCost("Gem") && r.LevelThreshold <= 1;
    coin |= r.GetCost("Coin") && r.LevelThreshold <= 1;
  }
  EXPECT_TRUE(ad && gem && coin) << "every slot kind has rows from level 1";
}

}  // namespace
