/*
 * Drives the shop's paid and ad-funded offers in a simulated world: energy bought with gems, gems
 * exchanged for gold, free gifts, daily ad cells, the freebies tab and the relax corner ladder.
 * Tests put the saved data, prefs or remote config in place first, then create a panel and step
 * the clock so that it starts up, and then call its click or reward handlers directly. The results
 * are read back from the wallet, the item queue, the prefs and the log. Each fixture extends the
 * one before it: the base adds the ad and player-classify controllers ahead of the world's start,
 * and the later ones add helpers that open their own panel.
 */
#include <gtest/gtest.h>

#include "ads/AdsController.h"
#include "ads/MAXAdsController.h"
#include "platform/AdMediation.h"
#include "ads/PlayerClassifyController.h"
#include "engine/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "foundation/ToolHelper.h"
#include "shop/BuyEnergyController.h"
#include "shop/DailyOfferElement.h"
#include "shop/FreeGiftPanel.h"
#include "shop/ItemFreebies.h"
#include "shop/RelaxCorner.h"
#include "shell/tutorial/TutorialStates.h"
#include "shell/tutorial/TutorialTemplates.h"
#include "tests/shop/ShopFixture.h"
#include "tests/support/AnalyticsLog.h"

namespace {

class Offers : public ShopTest {
 protected:
  AdsController* ads = nullptr;
  // The base call comes first because the two controllers are hung under the Boot object, which is
  // looked up right after it.
  void AddBeforeStart() override {
    ShopTest::AddBeforeStart();
    auto* boot = world().FindByPath("Boot");
    world().CreateObject("Segment", boot)->AddComponent<PlayerClassifyController>();
    ads = world().CreateObject("Ads", boot)->AddComponent<AdsController>();
  }
};

// ---- energy and cash ----

TEST_F(Offers, EnergyPricesDoubleUpTo320WithTheMultiplier) {
  // The base price of 5 is multiplied and cut to a whole number before the doubling starts. With
  // 1.5 it is 7.5, cut to 7, so the second price is 14 and not 15. The eighth price would be 640
  // or 896, and with 1.5 the seventh would be 448; the cap holds them at 320.
  struct Case {
    float multiplier;
    std::vector<int> prices;
  } cases[] = {{1.f, {5, 10, 20, 40, 80, 160, 320, 320}}, {1.5f, {7, 14, 28, 56, 112, 224, 320, 320}}};
  for (const auto& c : cases) {
    dc->MultiplierConfig.Start_Energy_Cost = c.multiplier;
    for (size_t n = 0; n < c.prices.size(); ++n) {
      // The index stands for the gem purchases already made, so it has to be set before the panel
      // is created and works out its price.
      Data().BuyEnergyByGem = static_cast<int>(n);
      auto* panel = world().Instantiate(BuyEnergyController::kTemplate)->GetComponent<BuyEnergyController>();
      hw.Step(1);
      EXPECT_EQ(panel->cost, c.prices[n]) << c.multiplier << " " << n;
      EXPECT_EQ(panel->txtGem->text, "x" + std::to_string(c.prices[n]));
      world().DestroyImmediate(panel->gameObject());
    }
  }
}

// A remote multiplier that would price energy at nothing, below nothing or past the cap falls
// back to the shipped one.
TEST_F(Offers, AnOutOfRangeEnergyMultiplierFallsBackToTheShippedOne) {
  // A multiplier of 0.1 is positive but still refused: 5 * 0.1 is 0.5, which cuts to a price of 0.
  // The fallback price of 5 corresponds to a multiplier of 1, while 1.5 is accepted and gives 7.
  struct Case {
    const char* value;
    int price;
    bool logged;
  } cases[] = {{"0.1", 5, true}, {"0", 5, true}, {"-1", 5, true}, {"1e30", 5, true}, {"1.5", 7, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string table = std::string(R"({"Item_Cost":1,"StackRecharge_Type2":1,"Start_Energy_Cost":)") + c.value + "}";
    // The table is captured by value because the source is a static that outlives this pass of the
    // loop, where the local string is destroyed.
    FirebaseServiceController::RemoteValueSource = [table](const std::string& key) -> std::string {
      return key == "multiplier_config" ? table : "";
    };
    // The cache has to go before the game data is prepared, or the value fetched for the previous
    // case could be used again.
    FirebaseServiceController::ClearCache();
    dc->PrepareGameData();
    // Clearing after the preparation limits the later count to messages from opening the panel and
    // buying. One message is expected for the two together, not one for each time the price is
    // needed.
    logs.clear();
    Data().BuyEnergyByGem = 0;
    dc->SetGem(100);
    dc->SetEnergy(10);
    auto* panel = world().Instantiate(BuyEnergyController::kTemplate)->GetComponent<BuyEnergyController>();
    hw.Step(1);
    EXPECT_EQ(panel->cost, c.price);
    panel->OnBtngemClick();
    EXPECT_EQ(dc->Gem(), 100 - c.price);
    EXPECT_EQ(dc->Energy(), 110);
    EXPECT_EQ(CountLogs("Start_Energy_Cost"), c.logged ? 1 : 0);
    hw.Advance(1);
    // Reward popups left by the purchase are removed so that they do not pile up over the cases.
    for (auto* popup : world().FindObjectsOfType<RewardPanelController>()) world().DestroyImmediate(popup->gameObject());
  }
}

TEST_F(Offers, TheEnergyPanelShowsTheFirstEnergyPackNotBoughtToday) {
  const auto& ids = ShopLayout::Get().energyPacks;
  ASSERT_EQ(ids.size(), 4u);
  // The loop stops at three bought packs, so there is still one to show. With two bought, the
  // packs at 0 and 1 are skipped and index 2 is the visible one.
  for (int bought = 0; bought <= 3; ++bought) {
    Data().ListIAPDaily.clear();
    for (int i = 0; i < bought; ++i) dc->AddListIAPDaily(ids[static_cast<size_t>(i)]);
    auto* panel = world().Instantiate(BuyEnergyController::kTemplate)->GetComponent<BuyEnergyController>();
    hw.Step(1);
    EXPECT_EQ(panel->ShownEnergyPack(), bought) << bought;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(panel->energyPacks[static_cast<size_t>(i)]->ActiveSelf(), i == bought);
    world().DestroyImmediate(panel->gameObject());
  }
}

TEST_F(Offers, TheGemPurchaseShowsTheEnergyItemWithoutGrantingItAgain) {
  dc->SetGem(100);
  dc->SetEnergy(10);
  auto* panel = world().Instantiate(BuyEnergyController::kTemplate)->GetComponent<BuyEnergyController>();
  hw.Step(1);
  panel->OnBtngemClick();
  // The 100 energy is already in the wallet while the popup is still open: 10 + 100 = 110.
  EXPECT_EQ(dc->Energy(), 110);
  auto* popup = world().FindObjectOfType<RewardPanelController>();
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->pack.Items.size(), 1u);
  EXPECT_EQ(popup->pack.Items[0].Key, "202_4_5");
  popup->OnClickClose();
  // Two seconds pass after closing so that a delayed second grant, which would make 210, would be
  // caught.
  hw.Advance(2);
  EXPECT_EQ(dc->Energy(), 110);
}

TEST_F(Offers, CashExchangeConvertsAtMost1000GemsAt25Coins) {
  // The position is a fraction of the gems that can be exchanged, not of the gems owned: 1500 gems
  // are capped at 1000, so 0.5 spends 500. The result is never below 1 in these cases; 40 * 0.0001
  // is 0.004 and still spends one gem.
  struct Case {
    int gems;
    float position;
    int spent;
  } cases[] = {{1500, 1.f, 1000}, {1500, 0.f, 1}, {1500, 0.5f, 500}, {1, 0.f, 1}, {1, 1.f, 1}, {40, 0.0001f, 1}};
  for (const auto& c : cases) {
    dc->SetGem(c.gems);
    dc->SetGold(0);
    auto* panel = world().Instantiate(CashExchangeController::kTemplate)->GetComponent<CashExchangeController>();
    hw.Step(1);
    EXPECT_EQ(panel->MaxGem, std::min(c.gems, 1000));
    auto* slider = dynamic_cast<engine::Slider*>(panel->Slider.Get());
    ASSERT_NE(slider, nullptr);
    // With a single gem the lowest and highest amounts are the same, so the slider is expected to
    // stand at its full end.
    if (c.gems == 1) {
      EXPECT_FLOAT_EQ(slider->value(), 1.f);
    }
    // The handler is given the position directly, so the slider's own value plays no part in the
    // amount exchanged.
    panel->OnValueChange(c.position);
    panel->OnBtnExchangeClick();
    EXPECT_EQ(dc->Gem(), c.gems - c.spent) << c.gems << " at " << c.position;
    EXPECT_EQ(dc->Gold(), c.spent * 25) << c.gems << " at " << c.position;
    world().DestroyImmediate(panel->gameObject());
  }
}

// The guided first purchase spends its one-time flag only when it runs: a game without its
// template keeps the flag for the first opening that has it.
TEST_F(Offers, TheFirstPurchaseFlagIsSpentOnlyWhenTheGuideRuns) {
  // Guards the first half of the test: if the fixture's catalogue already had the template, the
  // guide could run at the first opening and the flag check would mean nothing.
  ASSERT_FALSE(world().GetCatalogue().HasTemplate("FirstBuyEnergyTutorial"));
  auto* panel = world().Instantiate(BuyEnergyController::kTemplate)->GetComponent<BuyEnergyController>();
  hw.Step(1);
  EXPECT_FALSE(panel->isTutorial);
  EXPECT_FALSE(dc->IsDoneTutorial("FirstBuyEnergy"));
  world().DestroyImmediate(panel->gameObject());
  // The second opening differs from the first in this registration alone, so a guide that now
  // starts shows that the flag was still unspent.
  TutorialTemplates::Register(world().GetCatalogue());
  panel = world().Instantiate(BuyEnergyController::kTemplate)->GetComponent<BuyEnergyController>();
  hw.Step(1);
  EXPECT_TRUE(panel->isTutorial);
  EXPECT_TRUE(dc->IsDoneTutorial("FirstBuyEnergy"));
  EXPECT_NE(world().FindObjectOfType<TutorialRoot>(), nullptr);
}

TEST_F(Offers, WithoutGemsTheExchangeIsGreyed) {
  dc->SetGem(0);
  auto* panel = world().Instantiate(CashExchangeController::kTemplate)->GetComponent<CashExchangeController>();
  hw.Step(1);
  EXPECT_TRUE(panel->BtnConvertGray->ActiveSelf());
  EXPECT_FALSE(panel->BtnConvert->ActiveSelf());
  // The handler is called although its button is hidden, so the refusal has to come from the
  // handler itself and not from the greyed look.
  panel->OnBtnExchangeClick();
  EXPECT_EQ(dc->Gold(), Data().collectibles.empty() ? 0 : dc->Gold());
  EXPECT_EQ(dc->Gem(), 0);
}

// ---- free gifts ----

class FreeGifts : public Offers {
 protected:
  // The gifts are installed as set 0, and the level and type are reset, before the panel is
  // spawned and builds its rows. A gift is written as its reward, its ad name, the ads needed per
  // claim and the number of claims, so 3, 2 means three ads for each of two claims.
  FreeGiftPanelController* Open(std::vector<FreeGift> gifts) {
    dc->FreeGiftConfig.FreeGifts = {{0, std::move(gifts)}};
    Data().Level = 1;
    Data().FreeType = -1;
    auto* panel = FreeGiftPanelController::Spawn();
    hw.Step(1);
    return panel;
  }
  FreeGiftElementController* Row(FreeGiftPanelController* p, size_t i) { return p->rows.at(i).Get(); }
  // Stands in for a finished ad by calling the reward handler directly. The short advance lets the
  // row take in the watch before its labels are read.
  void Watch(FreeGiftElementController* row) {
    row->OnEarnReward();
    hw.Advance(0.15);
  }
  // Folds both counters and the visible buttons into one string, so a single comparison also
  // catches a button that should have been hidden.
  static std::string Labels(FreeGiftElementController* r) {
    return r->txtProgress->text + " " + r->txtQuota->text + (r->watchAdsBtn->ActiveSelf() ? " watch" : "") +
           (r->claimBtn->ActiveSelf() ? " claim" : "");
  }
};

TEST_F(FreeGifts, AGiftCyclesThroughItsAdsAndClaims) {
  auto* panel = Open({{{"Coin", "30"}, "free_gift_coin", 3, 2}});
  auto* row = Row(panel, 0);
  EXPECT_EQ(Labels(row), "0/3 2/2 watch");
  // The remaining claims drop with the third ad, not with the claim: the label already reads 1/2
  // while the claim button is waiting. Claiming then resets the ad counter to 0/3 and leaves the
  // 1/2 as it is.
  const char* after[] = {"1/3 2/2 watch", "2/3 2/2 watch", "3/3 1/2 claim"};
  for (const char* want : after) {
    Watch(row);
    EXPECT_EQ(Labels(row), want);
  }
  const int gold = dc->Gold();
  row->OnClickClaim();
  EXPECT_EQ(dc->Gold(), gold + 30);
  EXPECT_EQ(Labels(row), "0/3 1/2 watch");
  for (int i = 0; i < 3; ++i) Watch(row);
  row->OnClickClaim();
  // After the last claim the counter stays at 3/3 instead of starting over, and neither button is
  // shown.
  EXPECT_EQ(Labels(row), "3/3 0/2");
  EXPECT_EQ(dc->Gold(), gold + 60);
  row->OnClickClaim();  // done: nothing more
  EXPECT_EQ(dc->Gold(), gold + 60);
}

TEST_F(FreeGifts, AClaimIsSavedWithItsGrant) {
  auto* panel = Open({{{"Gem", "7"}, "free_gift_gem", 1, 1}, {{"210_4_2", "1"}, "free_gift_unlimited", 1, 1}});
  Watch(Row(panel, 0));
  Watch(Row(panel, 1));
  const int gems = dc->Gem();
  Row(panel, 0)->OnClickClaim();
  Row(panel, 1)->OnClickClaim();
  // No time passes between the claims and the restart, so the reward and the claim state must
  // already be saved when the click handlers return.
  Restart();
  EXPECT_EQ(dc->Gem(), gems + 7);
  EXPECT_EQ(Data().InfinityEnergyDuration, 600);  // once: the popup does not add it again
  // The saved Quota is not the remaining count shown on the label: for a gift with one claim it
  // reads 2 once that claim is made.
  EXPECT_EQ(dc->GetFreeGiftData(0).Quota, 2);
  EXPECT_EQ(dc->GetFreeGiftData(1).Quota, 2);
}

TEST_F(FreeGifts, AProgressOf1HidesTheBarAndAProgressOf0ReadsAs1) {
  auto* panel = Open({{{"Coin", "5"}, "x", 1, 2}, {{"Coin", "5"}, "x", 0, 1}});
  EXPECT_FALSE(Row(panel, 0)->progressBar->ActiveSelf());
  EXPECT_EQ(Row(panel, 1)->progress, 1);
  EXPECT_EQ(CountLogs("progress 0 read as 1"), 1);
  // One watch is enough here because the configured 0 was raised to 1.
  Watch(Row(panel, 1));
  EXPECT_TRUE(Row(panel, 1)->claimBtn->ActiveSelf());
}

TEST_F(FreeGifts, TheDaysSetFollowsTheLevelOrTheSpending) {
  // Without spending, level 6 gives set 0, levels 7 and 8 set 1, and level 9 set 2. Spending takes
  // precedence over the level: a level 3 player gets set 3 at 1.99 and set 4 at 5.99, and level 20
  // with 100 spent also gets set 4.
  struct Case {
    int level;
    float spent;
    int set;
  } cases[] = {{6, 0, 0}, {7, 0, 1}, {8, 0, 1}, {9, 0, 2}, {30, 0, 2}, {3, 1.99f, 3}, {3, 5.99f, 4}, {20, 100, 4}};
  dc->FreeGiftConfig = FreeGiftConfig{};
  for (const auto& c : cases) {
    Data().Level = c.level;
    engine::Prefs::SetFloat("total_spended", c.spent);
    EXPECT_EQ(dc->GetFreeGiftType(), c.set) << c.level << " " << c.spent;
  }
}

// ---- daily cells ----

TEST_F(Offers, AnAdCellWithoutAnAdIsClaimableFor10GemsOnlyWhileOpen) {
  auto* go = world().CreateObject("Chest");
  auto* cell = go->AddComponent<DailyOfferElement>();
  // The cell is assembled by hand, so its ad name, item and buttons must all be assigned before
  // the step that starts it.
  cell->adsName = "Ad_EnergyChest";
  cell->itemId = "202_4_3";
  cell->isAdsReward = true;
  cell->gemBtn = world().CreateObject("BtnGem", go);
  cell->claimBtn = world().CreateObject("BtnClaim", go);
  cell->disableBtn = world().CreateObject("BtnDisabled", go);
  hw.Step(1);
  EXPECT_TRUE(cell->gemBtn->ActiveSelf());  // no ad is ever ready here
  dc->SetGem(25);
  // The reward is checked against the earlier queue length because the queue may already hold
  // items.
  const size_t queued = Data().ListItemInQueue.size();
  cell->OnBtnGemClick();
  hw.Advance(0.2);
  EXPECT_EQ(dc->Gem(), 15);
  ASSERT_EQ(Data().ListItemInQueue.size(), queued + 1);
  EXPECT_EQ(Data().ListItemInQueue.back()->ID, "202_4_3");
  EXPECT_EQ(ads->GetAdsDataByName("Ad_EnergyChest").adsCount, 0);  // no ad watch counted
  auto spend = AnalyticsEventsNamed("spend_virtual_currency");
  ASSERT_FALSE(spend.empty());
  EXPECT_EQ(spend.back()["params"]["value"], 10);
  // The day number of the claim is kept in the prefs under the ad's name, and this is what closes
  // the cell for the rest of the day.
  EXPECT_EQ(engine::Prefs::GetInt("Ad_EnergyChest"), ToolHelper::TodayNumber());
  // Claimed today: the gem button is gone and a gem tap does nothing.
  cell->SetUp();
  EXPECT_FALSE(cell->gemBtn->ActiveSelf());
  cell->OnBtnGemClick();
  hw.Advance(0.2);
  EXPECT_EQ(dc->Gem(), 15);
  // Open again the next day, also across the year's end.
  hw.SetLocalTime(2026, 12, 31, 10);
  // Writing the claim day directly leaves the clock as the one thing that changes before the cell
  // is asked whether it is open.
  engine::Prefs::SetInt("Ad_EnergyChest", ToolHelper::TodayNumber());
  hw.SetLocalTime(2027, 1, 1, 10);
  EXPECT_TRUE(cell->IsOpen());
}

// ---- freebies ----

class Freebies : public Offers {
 protected:
  // Each call builds a fresh tab, but the drawn ids and their time live in the prefs. A second
  // call therefore shows the stored draw again unless something makes it invalid.
  ItemFreebiesController* Open() {
    auto* tab = world().CreateObject("ItemsTab");
    tab->AddComponent<engine::RectTransform>();
    ItemFreebiesController::Build(tab);
    hw.Step(1);
    return tab->GetComponent<ItemFreebiesController>();
  }
};

TEST_F(Freebies, TheFirstOpeningDrawsSixSlotsOfTheirCurrencies) {
  Data().Level = 10;
  auto* tab = Open();
  EXPECT_EQ(engine::Prefs::GetInt("reset_freebies"), 11);
  auto ids = ItemFreebiesController::StoredIds();
  ASSERT_EQ(ids.size(), 6u);
  // The slots have fixed roles: slot 0 is paid by an ad, slots 1 and 2 by gems, and slots 3 to 5
  // by coins. No drawn row may need a level above the player's 10.
  for (int i = 0; i < 6; ++i) {
    const auto& row = tab->itemElements[static_cast<size_t>(i)]->itemData;
    EXPECT_EQ(row.ID, ids[static_cast<size_t>(i)]);
    if (i == 0) {
      EXPECT_EQ(row.Ads, 1);
    } else if (i <= 2) {
      EXPECT_TRUE(row.GetCost("Gem"));
    } else {
      EXPECT_TRUE(row.GetCost("Coin"));
    }
    EXPECT_LE(row.LevelThreshold, 10);
  }
}

TEST_F(Freebies, ADrawBeforeNoonIsRedrawnAfterItAndOneAfterNoonIsKept) {
  // Noon and midnight split time into half-day periods, and a draw lasts until its period ends.
  // From 11:30 to 12:30 is one hour but crosses noon, so it is redrawn; from 12:30 to 23:50 is
  // over eleven hours in the same half and is kept.
  struct Case {
    int drawHour, drawMinute, openHour, openMinute, dayLater;
    bool redrawn;
  } cases[] = {{11, 30, 12, 30, 0, true}, {12, 30, 23, 50, 0, false}, {9, 0, 11, 59, 0, false},
               {12, 30, 0, 10, 1, true}};
  for (const auto& c : cases) {
    hw.SetLocalTime(2026, 6, 15, c.drawHour, c.drawMinute);
    // Removing the time and all six ids forces a new draw at this case's hour, with nothing
    // carried over from the case before.
    engine::Prefs::DeleteKey(ItemFreebiesController::ITEM_FREE_TIMESTAMP);
    for (int i = 0; i < 6; ++i) engine::Prefs::DeleteKey("active_freebies_" + std::to_string(i));
    auto* tab = Open();
    const float drawn = engine::Prefs::GetFloat(ItemFreebiesController::ITEM_FREE_TIMESTAMP);
    world().DestroyImmediate(tab->gameObject());
    hw.SetLocalTime(2026, 6, 15 + c.dayLater, c.openHour, c.openMinute);
    tab = Open();
    // The stored time is compared rather than the ids, since a new draw could happen to pick the
    // same items.
    EXPECT_EQ(engine::Prefs::GetFloat(ItemFreebiesController::ITEM_FREE_TIMESTAMP) != drawn, c.redrawn)
        << c.drawHour << ":" << c.drawMinute << " -> " << c.openHour << ":" << c.openMinute;
    world().DestroyImmediate(tab->gameObject());
  }
}

TEST_F(Freebies, AStoredIdMissingFromTheTableDrawsAnew) {
  Open();
  // The id is swapped after a valid draw, so the time of the draw is still current and the unknown
  // id is the sole reason to draw again.
  engine::Prefs::SetString("active_freebies_3", "999_1_1");
  auto* tab = Open();
  EXPECT_EQ(CountLogs("\"999_1_1\" is not in Shop_Item_Config"), 1);
  for (auto& e : tab->itemElements) EXPECT_NE(e->itemData.ID, "999_1_1");
}

TEST_F(Freebies, AnEmptyListLeavesItsSlotsEmpty) {
  FirebaseServiceController::RemoteValueSource = [](const std::string& key) -> std::string {
    if (key == "Shop_Item_Config")
      return R"([{"ID":"202_4_2","Cost":[{"Key":"Gem","Value":"5"}],"Ads":1,"Type_ID":202,"LevelThreshold":1,"Limit":2}])";
    return "";
  };
  FirebaseServiceController::ClearCache();
  auto* tab = Open();
  // The table's one row costs gems, so each of the three coin slots finds no candidate and logs
  // once.
  EXPECT_EQ(CountLogs("no coin rows"), 3);
  for (int i = 3; i < 6; ++i) EXPECT_FALSE(tab->itemElements[static_cast<size_t>(i)]->gameObject()->ActiveSelf());
  EXPECT_TRUE(tab->itemElements[1]->gameObject()->ActiveSelf());
}

TEST_F(Freebies, BuyingTheLastUnitGreysTheSlot) {
  auto* tab = Open();
  auto* slot = tab->itemElements[3].Get();
  // Enough gold that the stock, and not the wallet, should be what ends the purchases.
  dc->SetGold(100000);
  const int limit = slot->itemData.Limit;
  for (int i = 0; i < limit; ++i) slot->OnClickPurchaseBtn();
  EXPECT_EQ(slot->Remain(), 0);
  EXPECT_FALSE(slot->purchaseBtns[0]->interactable);
  const int gold = dc->Gold();
  // A further call after the stock has run out must be refused by the handler, whatever the state
  // of the button.
  slot->OnClickPurchaseBtn();
  EXPECT_EQ(dc->Gold(), gold);
}

TEST_F(Freebies, TheGemRefreshSpends20AndDrawsAnew) {
  auto* tab = Open();
  // One gem short of the price: the refresh must take nothing.
  dc->SetGem(19);
  tab->OnClickRefreshItemList();
  EXPECT_EQ(dc->Gem(), 19);
  dc->SetGem(20);
  // Slot 3 is paid in coins, so this tap leaves the 20 gems untouched for the refresh, which must
  // then bring every slot back to its full limit.
  tab->itemElements[3]->OnClickPurchaseBtn();
  tab->OnClickRefreshItemList();
  EXPECT_EQ(dc->Gem(), 0);
  for (auto& e : tab->itemElements) EXPECT_EQ(e->Remain(), e->itemData.Limit);
}

// The ad slot opened in the last 2 s of its cooldown with its quota open: the countdown waits
// the cooldown out, then offers the ad.
class FreebiesWithAds : public Freebies {
 protected:
  MAXAdsController* max = nullptr;
  // The provider is created under the ads object, which the base call makes, and must exist before
  // the ads controller searches for providers.
  void AddBeforeStart() override {
    Freebies::AddBeforeStart();
    max = world().CreateObject("MAXAdsController", ads->gameObject())->AddComponent<MAXAdsController>();
    ads->FindProviders();
  }
};

TEST_F(FreebiesWithAds, TheAdSlotsLastCooldownSecondsCountDownToTheAd) {
  engine::Prefs::SetInt("CURRENT_PLAYER_LEVEL", 5);
  auto& sdk = platform::AdMediation::Of(world());
  // The start-up delay must be zero before the routine begins. The steps and the load time that
  // follow then bring a video to the ready state, which the assertion confirms.
  sdk.initDelaySeconds = 0;
  max->StartRoutine(max->IInit(nullptr));
  hw.Step(3);
  hw.Advance(sdk.loadSeconds + 0.1);
  ASSERT_TRUE(ads->IsRewardVideoAdsReady());
  Open();  // the first draw
  for (double left : {1.5, 0.5, 1.0}) {
    SCOPED_TRACE(left);
    // Which ad slot 0 uses comes from the draw, so a throwaway tab is opened just to read its
    // name. It is destroyed before the timestamp is changed.
    auto* probe = Open();
    const std::string name = probe->itemElements[0]->adsName;
    world().DestroyImmediate(probe->gameObject());
    // Places the last watch so that exactly the wanted time remains: the elapsed time is the
    // cooldown minus left, so with left at 1.5 the cooldown ends 1.5 seconds from now.
    ads->GetAdsDataByName(name).adsTimeStamp =
        ToolHelper::ConvertToUnixTimeNow() - ads->GetAdsSettingByName(name).adsCooldown + left;
    ASSERT_TRUE(ads->HasCooldown(name));
    auto* tab = Open();
    auto* slot = tab->itemElements[0].Get();
    EXPECT_TRUE(slot->purchaseBtns[3]->gameObject()->ActiveSelf()) << "cooling";
    // Waits more than one full second past the end, so that a countdown moving in whole seconds
    // has also finished when left is a fraction.
    hw.Advance(left + 1.1);
    EXPECT_TRUE(slot->purchaseBtns[2]->gameObject()->ActiveSelf());
    EXPECT_TRUE(slot->purchaseBtns[2]->interactable);
    world().DestroyImmediate(tab->gameObject());
  }
}

// ---- relax corner ----

class Relax : public Offers {
 protected:
  RelaxCornerController* Open() {
    auto* p = RelaxCornerController::Spawn();
    hw.Step(1);
    return p;
  }
};

TEST_F(Relax, EachWatchPaysTheNextStep) {
  ads->LoadAdsData();
  auto* panel = Open();
  ASSERT_EQ(panel->StepCount(), 20);
  // The bar runs one step behind the reward index: its width is negative at index 0 and exactly
  // zero at index 1, after the first watch.
  EXPECT_LT(panel->BarWidth(), 0);  // before the first watch of the day
  for (auto& e : panel->activeElements) EXPECT_FALSE(e->Taken());
  const int gold = dc->Gold();
  panel->OnEarnReward();
  hw.Advance(0.4);
  EXPECT_EQ(dc->Gold(), gold + 20);  // step 0 of the shipped ladder
  EXPECT_EQ(panel->CurrentRewardIndex(), 1);
  EXPECT_FLOAT_EQ(panel->BarWidth(), 0);
  EXPECT_TRUE(panel->activeElements[0]->Taken());
  EXPECT_FALSE(panel->activeElements[1]->Taken());
}

TEST_F(Relax, AFinishedLadderShowsOnlyTheComeBackMessage) {
  ads->LoadAdsData();
  // Twenty watches equal the number of steps, so nothing is left to earn. The last watch is
  // stamped as just made, yet the wait button must stay hidden as well: the finished state wins
  // over a cooldown.
  ads->GetAdsDataByName("Ad_Relax").adsCount = 20;
  ads->GetAdsDataByName("Ad_Relax").adsTimeStamp = ToolHelper::ConvertToUnixTimeNow();
  auto* panel = Open();
  EXPECT_TRUE(panel->comebackLateMessage->ActiveSelf());
  EXPECT_FALSE(panel->watchAdsBtn->ActiveSelf());
  EXPECT_FALSE(panel->waitBtn->ActiveSelf());
  auto* icon = world().CreateObject("RelaxIcon")->AddComponent<RelaxCornerIcon>();
  EXPECT_FALSE(icon->CanShowAds());
  // A panel is already open from above, so the icon's refusal shows as an unchanged count rather
  // than as no panel at all.
  const size_t panels = world().FindObjectsOfType<RelaxCornerController>().size();
  icon->OnLinkClick();
  EXPECT_EQ(world().FindObjectsOfType<RelaxCornerController>().size(), panels);
}

TEST_F(Relax, UnlimitedEnergyAndSlotStepsAreGrantedNotQueued) {
  ads->LoadAdsData();
  // One step gives unlimited energy and the other a slot. Both must take effect at once and leave
  // the item queue as it was.
  Packs ladder;
  for (const char* id : {"210_4_2", "211_4_1"}) {
    Pack p;
    p.Items = {{id, "1"}};
    ladder.packs.push_back(p);
  }
  auto* panel = Open();
  panel->rewardsData = ladder;  // a two-step ladder for a twenty-step layout
  const size_t queued = Data().ListItemInQueue.size();
  const int slots = Slots();
  panel->OnEarnReward();
  hw.Advance(0.4);
  panel->OnEarnReward();
  hw.Advance(0.4);
  hw.Advance(1.5);
  EXPECT_EQ(Data().ListItemInQueue.size(), queued);
  EXPECT_EQ(Slots(), slots + 1);
  // One grant of 600 and not 1200, which is what a popup adding the reward a second time would
  // leave.
  EXPECT_EQ(Data().InfinityEnergyDuration, 600);
  for (auto* popup : world().FindObjectsOfType<RewardPanelController>()) EXPECT_TRUE(popup->hasAddUnlimited);
}

TEST_F(Relax, ALadderShorterThanTheLayoutHidesTheExtraSteps) {
  ads->LoadAdsData();
  FirebaseServiceController::ClearCache();
  // Instantiated directly rather than through the helper, because the extra elements must be in
  // the list before the first step lays out the ladder.
  auto* go = world().Instantiate(RelaxCornerController::kTemplate);
  auto* panel = go->GetComponent<RelaxCornerController>();
  // Thirty steps in the layout for a ladder of twenty.
  for (int i = 0; i < 10; ++i) {
    auto* extra = world().CreateObject("Extra", go);
    panel->activeElements.push_back(extra->AddComponent<RelaxRewardElement>());
  }
  hw.Step(1);
  EXPECT_EQ(panel->StepCount(), 20);
  EXPECT_EQ(CountLogs("the ladder has 20 steps for 30"), 1);
  // Index 25 is one of the ten added elements, past the last real step at index 19.
  EXPECT_FALSE(panel->activeElements[25]->gameObject()->ActiveSelf());
}

}  // namespace
