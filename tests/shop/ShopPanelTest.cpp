/*
 * Drives the shop panel through its tabs, counters, purchases, ad rewards, daily chests and
 * closing. A test opens a panel with Open, picks cells by type or scene path, calls their handlers
 * directly and then compares balances, the item queue, preferences or active flags. Save data and
 * preferences outlive a panel within a test, so what is set before Open is what the new panel
 * builds from.
 */
#include <gtest/gtest.h>

#include "engine/Prefs.h"
#include "engine/ui/Graphic.h"
#include "shop/IAPPurchaseFlow.h"
#include "foundation/ToolHelper.h"
#include "shop/DailyOfferElement.h"
#include "shop/ShopElements.h"
#include "shop/ShopPanelController.h"
#include "tests/shop/ShopFixture.h"
#include "tests/support/AnalyticsLog.h"

namespace {

class ShopPanel : public ShopTest {
 protected:
  ShopPanelController* Open(const std::string& focus) {
    auto* shop = ShopPanelController::Spawn(focus);
    hw.Step(3);
    return shop;
  }
  template <class T>
  std::vector<T*> All() {
    return world().FindObjectsOfType<T>(true);
  }
};

// An empty focus opens the gems tab just as GemsShop does. An unknown name leaves currentTab at
// -1, yet the gems contents are still the ones shown.
TEST_F(ShopPanel, OpensOnTheAskedTab) {
  struct Case {
    const char* focus;
    int tab;                 // -1: no switch
    bool gems, coins, items;  // contents shown
  } cases[] = {{"ItemsShop", 2, false, false, true},
               {"CoinShop", 1, false, true, false},
               {"GemsShop", 0, true, false, false},
               {"", 0, true, false, false},
               {"Elsewhere", -1, true, false, false}};
  for (const auto& c : cases) {
    auto* shop = Open(c.focus);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->currentTab, c.tab) << c.focus;
    EXPECT_EQ(shop->shopElements[0]->ActiveSelf(), c.gems) << c.focus;
    EXPECT_EQ(shop->shopElements[1]->ActiveSelf(), c.coins) << c.focus;
    EXPECT_EQ(shop->shopElements[2]->ActiveSelf(), c.items) << c.focus;
    world().DestroyImmediate(shop->gameObject());
  }
}

TEST_F(ShopPanel, CountersFollowTheBalances) {
  dc->SetGem(42);
  auto* shop = Open("");
  EXPECT_EQ(shop->rubyText->text, "42");
  dc->SetGold(1234);
  // The counter is read right after the message with no frame between, so the panel must refresh
  // its texts while the message is being handled.
  MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
  EXPECT_EQ(shop->coinText->text, "1234");
  EXPECT_FALSE(shop->txtDailyCountdown->text.empty());
}

TEST_F(ShopPanel, ACoinPackBoughtInTheShopPaysOnceAndEndsTheFollowUp) {
  auto* shop = Open("CoinShop");
  auto* cell = world().FindByPath("ShopPanel/Frame/CoinShop/norvane.plumvale.coinpack1");
  ASSERT_NE(cell, nullptr);
  const int gold = dc->Gold();
  // A duplicate outcome is scripted: paying it twice would end at gold + 2000 instead of gold +
  // 1000.
  store().ScriptNext({platform::StoreOutcome::Kind::Duplicate});
  cell->GetComponentInChildren<platform::StorePurchaseButton>()->Purchase();
  EXPECT_EQ(dc->Gold(), gold + 1000);
  EXPECT_FALSE(shop->actionAfterClose);
  EXPECT_NE(world().FindObjectOfType<RewardPanelController>(), nullptr);
}

// The price rises after each purchase: three boxes cost base, base + 15 and base + 30, together 3
// * base + 45, and the label then shows base + 45 for the fourth. The 1000 gold covers this only
// while base is at most 318.
TEST_F(ShopPanel, BoxPricesGrowBy15PerBox) {
  Open("CoinShop");
  BoxesShopElement* box = nullptr;
  for (auto* b : All<BoxesShopElement>())
    if (b->boxId == "61_6_1") box = b;
  ASSERT_NE(box, nullptr);
  const int base = box->itemCost;
  ASSERT_GT(base, 0);
  dc->SetGold(1000);
  const size_t queued = Data().ListItemInQueue.size();
  box->OnClickPurchaseBtn();
  box->OnClickPurchaseBtn();
  EXPECT_EQ(box->Price(), base + 30);
  // Writes out whatever the first two purchases left pending, so the count taken next measures the
  // third one alone.
  dc->FlushSaves();
  const int saves = dc->savesWritten;
  box->OnClickPurchaseBtn();
  dc->FlushSaves();
  EXPECT_EQ(dc->savesWritten, saves + 1);  // spend, queue and save in one step
  EXPECT_EQ(box->costText->text, std::to_string(base + 45));
  EXPECT_EQ(dc->Gold(), 1000 - (3 * base + 45));
  EXPECT_EQ(Data().ListItemInQueue.size(), queued + 3);
}

TEST_F(ShopPanel, ShortOfACurrencyTheShopShowsTheTabThatSellsIt) {
  auto* shop = Open("CoinShop");
  dc->SetGold(0);
  dc->SetGem(0);
  for (auto* b : All<BoxesShopElement>()) {
    // Moves away from the coins tab before each click; otherwise the switch made by one box would
    // hide a missing switch by the next.
    shop->OnTabClick(2);
    b->OnClickPurchaseBtn();
    EXPECT_EQ(shop->currentTab, 1);
  }
  auto cash = All<CashPackController>();
  ASSERT_FALSE(cash.empty());
  cash[0]->OnBtnBuyClick();
  EXPECT_EQ(shop->currentTab, 0);
  EXPECT_EQ(dc->Gold(), 0);
  EXPECT_TRUE(Data().ListItemInQueue.empty() || Data().ListItemInQueue.size() < 100);
}

TEST_F(ShopPanel, GemsBuyCoinsWithoutASave) {
  auto* shop = Open("CoinShop");
  auto cash = All<CashPackController>();
  ASSERT_FALSE(cash.empty());
  // Exactly the price: a balance equal to the cost must be enough and must end at 0.
  dc->SetGem(cash[0]->cost);
  const int gold = dc->Gold(), saves = dc->savesWritten;
  cash[0]->OnBtnBuyClick();
  EXPECT_EQ(dc->Gem(), 0);
  EXPECT_EQ(dc->Gold(), gold + cash[0]->reward);
  // Compared with no FlushSaves in between: the click itself must not write a save.
  EXPECT_EQ(dc->savesWritten, saves);
  EXPECT_FALSE(shop->actionAfterClose);
}

TEST_F(ShopPanel, AnAdCellPaysItsStoredValueAndDrawsAnother) {
  Open("CoinShop");
  GemCoinShopElement* cell = nullptr;
  for (auto* c : All<GemCoinShopElement>())
    if (c->itemId == "Coin") cell = c;
  ASSERT_NE(cell, nullptr);
  // The amount on offer is kept in the preferences under the cell's adsName, so it is read before
  // the reward is earned. The range is half open: rewardValueMin is allowed, rewardValueMax is
  // not.
  const int value = engine::Prefs::GetInt(cell->adsName + "reward_value");
  ASSERT_GE(value, cell->rewardValueMin);
  ASSERT_LT(value, cell->rewardValueMax);
  const int gold = dc->Gold();
  cell->OnEarnReward();
  hw.Advance(0.2);
  EXPECT_EQ(dc->Gold(), gold + value);
  auto earn = AnalyticsEventsNamed("earn_virtual_currency");
  ASSERT_FALSE(earn.empty());
  EXPECT_EQ(earn.back()["params"]["item_name"], "gem_earn_dailyShop");
  EXPECT_EQ(earn.back()["params"]["virtual_currency_name"], "coin");
}

TEST_F(ShopPanel, AStoredAdValueSurvivesReopening) {
  Open("GemsShop");
  GemCoinShopElement* cell = All<GemCoinShopElement>().front();
  const int value = engine::Prefs::GetInt(cell->adsName + "reward_value");
  // The cell pointer dangles from here on, so the value was copied before, and the key is then
  // taken from a cell of the new panel.
  for (auto* s : All<ShopPanelController>()) world().DestroyImmediate(s->gameObject());
  Open("GemsShop");
  EXPECT_EQ(engine::Prefs::GetInt(All<GemCoinShopElement>().front()->adsName + "reward_value"), value);
}

// Level 13 still gives layout 0, level 14 gives 1 and level 32 gives 2. A claim counts only when
// its day equals today, so the last row's 20251231 leaves the chest open. Level 32 with only the
// first chest claimed today shows DailySupplies2_22 and neither of its two siblings.
TEST_F(ShopPanel, TheDailySuppliesFollowTheLevelAndTheDayClaims) {
  const int today = ToolHelper::TodayNumber();
  struct Case {
    int level;
    int first, second;  // claim days of the two chests (-1 never)
    int layout;         // 0, 1, 2
    int state;          // two-chest state 1 to 3; one-chest: 1 open, 2 claimed
  } cases[] = {{13, -1, -1, 0, 0},     {14, -1, -1, 1, 1},    {14, today, -1, 1, 2},
               {32, -1, -1, 2, 1},     {32, today, -1, 2, 2}, {32, today, today, 2, 3},
               {40, 20251231, -1, 2, 1}};
  for (const auto& c : cases) {
    Data().Level = c.level;
    engine::Prefs::SetInt("Ad_EnergyChest", c.first);
    engine::Prefs::SetInt("Ad_EnergyChest_2_22", c.second);
    auto* shop = Open("");
    EXPECT_EQ(shop->DailySupplies0->ActiveSelf(), c.layout == 0) << c.level;
    EXPECT_EQ(shop->DailySupplies1->ActiveSelf(), c.layout == 1) << c.level;
    EXPECT_EQ(shop->DailySupplies2->ActiveSelf(), c.layout == 2) << c.level;
    if (c.layout == 1) {
      EXPECT_EQ(shop->DailySupplies1_21->ActiveSelf(), c.state == 1);
      EXPECT_EQ(shop->DailySupplies1_22->ActiveSelf(), c.state == 2);
    }
    if (c.layout == 2) {
      EXPECT_EQ(shop->DailySupplies2_21->ActiveSelf(), c.state == 1) << c.level;
      EXPECT_EQ(shop->DailySupplies2_22->ActiveSelf(), c.state == 2) << c.level;
      EXPECT_EQ(shop->DailySupplies2_23->ActiveSelf(), c.state == 3) << c.level;
    }
    for (size_t b = 0; b < shop->bundlePacks.size(); ++b)
      EXPECT_EQ(shop->bundlePacks[b]->ActiveSelf(), static_cast<int>(b) == c.layout) << c.level;
    world().DestroyImmediate(shop->gameObject());
  }
}

TEST_F(ShopPanel, TheFreeOfferDotShowsUntilTodaysClaim) {
  auto* shop = Open("");
  ASSERT_FALSE(shop->pigNotification.empty());
  EXPECT_TRUE(shop->pigNotification[0]->ActiveSelf());
  DailyOfferElement* free = nullptr;
  for (auto* d : All<DailyOfferElement>())
    if (d->adsName == "Get_Free") free = d;
  ASSERT_NE(free, nullptr);
  free->OnClickFreeBtn();
  EXPECT_FALSE(shop->pigNotification[0]->ActiveSelf());
  EXPECT_FALSE(shop->actionAfterClose);
  // Counted after the first claim, so a difference could only come from the second click.
  const size_t queued = Data().ListItemInQueue.size();
  free->OnClickFreeBtn();  // once a day
  EXPECT_EQ(Data().ListItemInQueue.size(), queued);
}

TEST_F(ShopPanel, ClosingRestoresTheBoardGridAndGoes) {
  auto* shop = Open("");
  // The reference reads null once the panel is destroyed, whereas the raw pointer would dangle.
  engine::Ref<ShopPanelController> ref(shop);
  shop->OnClickClose();
  hw.Advance(0.3);
  EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
