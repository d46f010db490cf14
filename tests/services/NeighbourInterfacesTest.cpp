/*
 * Checks the systems around the services: ad limits, player segments, notifications, ranking, live
 * events and the shop's offers. The first fixture feeds remote values into a data owner and calls
 * controllers directly. The second boots the whole game and taps real buttons, then follows the
 * result through panels, balances, analytics and the save file. Tests often write the game data by
 * hand, so a controller or screen has to be asked to refresh before its state is checked. Time
 * moves through the hardware helper, which makes cooldowns and date changes repeatable.
 */
#include <functional>

#include "ads/AdsController.h"
#include "ads/PlayerClassifyController.h"
#include "engine/Files.h"
#include "engine/Prefs.h"
#include "foundation/SaveFile.h"
#include "foundation/ToolHelper.h"
#include "liveops/EventTaskButtons.h"
#include "liveops/LiveopsController.h"
#include "platform/LocalNotifications.h"
#include "services/APIController.h"
#include "services/LoginPanelController.h"
#include "services/PushNotificationController.h"
#include "shop/BuyEnergyController.h"
#include "shop/DailyOfferElement.h"
#include "shop/RemoveAdsOffers.h"
#include "shell/SceneController.h"
#include "shop/ShopPanelController.h"
#include "shop/RelaxCorner.h"
#include "shell/RewardPanelController.h"
#include "platform/Store.h"
#include "platform/StorePurchaseButton.h"
#include "shop/StarterPackIcon.h"
#include "shell/TopBarController.h"
#include "tests/foundation/OwnerFixture.h"
#include "tests/support/AnalyticsLog.h"
#include "tests/support/BoardBoot.h"

namespace {

using engine::Prefs;

// Remote values are supplied by a function that answers two keys and returns an empty string for
// others. It is installed before the base set-up, so data loaded there can already see it.
class Neighbours : public OwnerTest {
 protected:
  AdsController* ads = nullptr;
  PlayerClassifyController* segment = nullptr;
  void SetUp() override {
    FirebaseServiceController::RemoteValueSource = [](const std::string& key) -> std::string {
      // The producer 301_2_1 holds 4 charges at 30 seconds each, a full recharge of 120 seconds.
      // The second item has no stack or recharge values and serves as the plain one.
      if (key == "Item_Data")
        return R"([{"ID":"301_2_1","ItemType":2,"ItemLevel":1,"ItemTypeID":301,"MaxStack":4,"StackRecharge":30},
                   {"ID":"101_1_1","ItemType":1,"ItemLevel":1,"ItemTypeID":101}])";
      if (key == "Player_Classify_Data") {
        // Ad_Gem is listed twice on purpose, with quotas 2 and 3, so that a lookup by name has to
        // choose between them.
        std::string seg = R"({"adsSettings":[{"adsName":"Ad_Gem","adsQuota":2,"adsCooldown":60},
                                             {"adsName":"Ad_Gem","adsQuota":3,"adsCooldown":60}]})";
        std::string all = seg;
        // One setting plus six copies makes seven, one for each segment from 0 to 6.
        for (int i = 1; i < 7; ++i) all += "," + seg;
        return R"({"LevelThresholds":[7,15,21],"adsSettingsCollection":[)" + all + "]}";
      }
      return "";
    };
    OwnerTest::SetUp();
    segment = world().CreateObject("Segment")->AddComponent<PlayerClassifyController>();
    ads = world().CreateObject("Ads")->AddComponent<AdsController>();
    segment->LoadData();
    ads->LoadAdsData();
  }
};

TEST_F(Neighbours, SegmentBySpendThenByLevel) {
  struct Case {
    float spent;
    int level, segment;
  } cases[] = {{0, 1, 0}, {0, 7, 1}, {0, 15, 2}, {0, 21, 3}, {0.99f, 1, 4},
               {9.99f, 30, 5}, {19.99f, 1, 6}, {0.5f, 16, 2}};
  for (const auto& c : cases) {
    Prefs::SetFloat("total_spended", c.spent);
    Data().Level = c.level;
    EXPECT_EQ(segment->GetPlayerClassifyLevel(), c.segment) << c.spent << " " << c.level;
    // The player type counts from 1, while the segment counts from 0.
    EXPECT_EQ(segment->GetPlayerType(), c.segment + 1);
  }
  EXPECT_EQ(Prefs::GetInt("level_load_ads_rewarded"), 3);
  EXPECT_EQ(Prefs::GetInt("level_load_ads_banner"), 6);
}

TEST_F(Neighbours, AdQuotaAndCooldownPerPlacement) {
  ASSERT_EQ(segment->playerClassifyData.adsSettingsCollection.size(), 7u);
  ASSERT_EQ(segment->GetAdsSettings().adsSettings.size(), 2u);
  // The last matching setting wins: quota 3, cooldown 60 s.
  EXPECT_EQ(ads->GetAdsSettingByName("Ad_Gem").adsQuota, 3);
  // An unknown placement gets a usable default of one view and a 1800 second cooldown instead of a
  // failure.
  AdsSetting def = ads->GetAdsSettingByName("Ad_Unknown");
  EXPECT_EQ(def.adsName, "default");
  EXPECT_EQ(def.adsQuota, 1);
  EXPECT_EQ(def.adsCooldown, 1800);

  EXPECT_TRUE(ads->CanShowAds("Ad_Gem"));
  ads->OnWatchAdsCompleted("Ad_Gem");
  EXPECT_TRUE(ads->HasCooldown("Ad_Gem"));
  EXPECT_FALSE(ads->CanShowAds("Ad_Gem"));
  // This check looks at the daily quota and ignores the cooldown: after one view of three it still
  // passes while CanShowAds refuses.
  EXPECT_TRUE(ads->CanShowAdsWithQuota("Ad_Gem"));
  // One second more than the 60 second cooldown, so the wait is surely over.
  hw.Advance(61);
  EXPECT_TRUE(ads->CanShowAds("Ad_Gem"));
  ads->OnWatchAdsCompleted("Ad_Gem");
  hw.Advance(61);
  ads->OnWatchAdsCompleted("Ad_Gem");
  // The cooldown of the third view has run out here, which leaves the quota as the reason for the
  // refusal below.
  hw.Advance(61);
  EXPECT_FALSE(ads->CanShowAdsWithQuota("Ad_Gem"));  // 3 of 3 today
  EXPECT_EQ(AnalyticsEventsNamed("ads_viewed").size(), 3u);
  EXPECT_TRUE(engine::Files::Exists(engine::Files::Join(hw.PersistentDir(), "ads_data.dat")));

  // The records survive a restart; the count restarts on another day.
  hw.Restart();
  // New components are made after the restart and loaded in the same order as in set-up. The quota
  // is still used up on them, so the count must have come from storage.
  auto* seg2 = world().CreateObject("Segment")->AddComponent<PlayerClassifyController>();
  auto* ads2 = world().CreateObject("Ads")->AddComponent<AdsController>();
  seg2->LoadData();
  ads2->LoadAdsData();
  EXPECT_FALSE(ads2->CanShowAdsWithQuota("Ad_Gem"));
  hw.SetLocalTime(2026, 6, 16, 9, 0, 0);
  EXPECT_TRUE(ads2->CanShowAds("Ad_Gem"));
}

TEST_F(Neighbours, NoVideoIsEverReadyAndInterstitialsAreOff) {
  bool earned = false, closed = false, interClosed = false;
  EXPECT_FALSE(ads->IsRewardVideoAdsReady());
  // With no video ready, neither callback runs, so a caller can't wait for one of them to
  // continue. An interstitial that is off still calls its close callback, and accepts a null one.
  ads->ShowVideoReward([&] { earned = true; }, [&] { closed = true; });
  EXPECT_FALSE(earned);
  EXPECT_FALSE(closed);
  ads->ShowInterstitial([&] { interClosed = true; });
  EXPECT_TRUE(interClosed);
  ads->ShowInterstitial(nullptr);
  EXPECT_FALSE(RemoveAdsIcon::IsRemoveAdsActive());
  // Three interstitials are enough to bring up the offer. A spend of 0.99 then turns it off
  // although the count stays at 3.
  ads->interstitialCount = 3;
  EXPECT_TRUE(RemoveAdsIcon::IsRemoveAdsActive());
  Prefs::SetFloat("total_spended", 0.99f);
  EXPECT_FALSE(RemoveAdsIcon::IsRemoveAdsActive());
}

TEST_F(Neighbours, RemoveAdsPopupOncePerDate) {
  EXPECT_TRUE(RemoveAdsPopup::ShouldShowRemovePopUp());
  hw.SetLocalTime(2025, 12, 27, 10);
  // The stamp is a day number, not a time in seconds. It has to differ between years, or the offer
  // would stay hidden on the same date a year later.
  Prefs::SetInt("remove_ads_popup_timestamp", ToolHelper::TodayNumber());
  EXPECT_FALSE(RemoveAdsPopup::ShouldShowRemovePopUp());
  hw.SetLocalTime(2026, 12, 27, 10);  // the same day of the year, a year later
  EXPECT_TRUE(RemoveAdsPopup::ShouldShowRemovePopUp());
}

TEST_F(Neighbours, RechargedProducerNotification) {
  // Shared ownership lets the test keep changing the item after it has been placed in the board
  // list.
  auto producer = std::make_shared<IngameItemData>("301_2_1", Point(1, 1));
  producer->DropItemTimeStamp = ToolHelper::ConvertToUnixTimeNow() - 50;  // recharging for 50 s
  producer->CurrentItemCandrop = 0;
  auto plain = std::make_shared<IngameItemData>("101_1_1", Point(0, 0));
  plain->DropItemTimeStamp = 5;
  auto* push = world().CreateObject("Push")->AddComponent<PushNotificationController>();
  auto& notes = platform::LocalNotifications::Get();

  // The plain item comes first and has a stamp too, so the search must pass over it and go on to
  // the producer.
  Data().IIDOnBoard = {plain, producer};
  push->ReSetNoti_ItemRecharged();
  const auto* n = notes.Find(9);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->channel, "news_channel2");
  EXPECT_EQ(n->title, "name_301_2_1 is ready!");
  EXPECT_EQ(n->smallIcon, "icon_small");
  // Full 4 x 30 s after the stamp: 70 s from now.
  EXPECT_NEAR(n->fireAtUnix, engine::Wall::UnixNow() + 70, 1e-3);

  // A record with stamp -1 ends the search; the old notification is cancelled.
  auto stopper = std::make_shared<IngameItemData>("301_2_1", Point(2, 2));
  stopper->DropItemTimeStamp = -1;
  // Order matters: the stopper stands before a producer that would still qualify, so finding no
  // notification shows that the search ended at the first entry.
  Data().IIDOnBoard = {stopper, producer};
  push->ReSetNoti_ItemRecharged();
  EXPECT_EQ(notes.Find(9), nullptr);
  // A producer still holding charges is not recharging.
  producer->CurrentItemCandrop = 2;
  Data().IIDOnBoard = {producer};
  push->ReSetNoti_ItemRecharged();
  // Checks the whole pending list rather than id 9 alone, so a notification left under another id
  // would be noticed.
  EXPECT_TRUE(notes.Pending().empty());
}

TEST_F(Neighbours, RankingRefreshAboveLevelFiveAtMostEveryFiveMinutes) {
  auto* api = world().CreateObject("API")->AddComponent<APIController>();
  // Even a forced call fetches nothing before the level is raised to 6 below.
  api->GetListEventRanking(true);
  EXPECT_EQ(api->rankingFetches, 0);
  Data().Level = 6;
  api->GetListEventRanking(false);
  // The second unforced call falls within the five minutes and adds no fetch, while the forced one
  // after it ignores the interval. The 301 seconds are then counted from that forced fetch.
  api->GetListEventRanking(false);
  EXPECT_EQ(api->rankingFetches, 1);
  api->GetListEventRanking(true);
  EXPECT_EQ(api->rankingFetches, 2);
  hw.Advance(301);
  api->GetListEventRanking(false);
  EXPECT_EQ(api->rankingFetches, 3);
}

TEST_F(Neighbours, LiveopsStateWithoutEvents) {
  auto* lc = world().CreateObject("Liveops")->AddComponent<LiveopsController>();
  lc->Init();
  EXPECT_FALSE(lc->IsInCollectEvent || lc->IsInAchievementEvent || lc->IsInLBEvent || lc->IsInRushEvent ||
               lc->IsInEvent1001);
  EXPECT_DOUBLE_EQ(Data().LiveopsData.TimeStamp, ToolHelper::ConvertToUnixTimeNow());
  // The focus falls back in steps: 1101 with nothing stored, then the last item bought, then the
  // current list. In the list the entry "x" is not a number, and 1304 is chosen over the stored
  // 1205.
  EXPECT_EQ(lc->GetItem1001Focus(), 1101);
  Prefs::SetInt("last_buy_item1001", 1205);
  EXPECT_EQ(lc->GetItem1001Focus(), 1205);
  lc->ListCurrentItem1001 = {{"x", "10"}, {"1304", "20"}};
  EXPECT_EQ(lc->GetItem1001Focus(), 1304);

  Data().LiveopsData.Event1001.Zone = 6;
  EXPECT_TRUE(lc->IsEndEvent1001());
  EXPECT_FALSE(lc->ShowFinishEvent1001());  // no points waiting
  bool ran = false;
  // With nothing to show, the callback must still run, or the caller's sequence would stop here.
  lc->ShowEndEvent1001([&] { ran = true; });
  EXPECT_TRUE(ran);
  // Two thresholds are configured, so the event has ended once the reached count is 2; at 1 there
  // is still a reward to come.
  lc->EventCollectConfig.RewardThresholds = {{10, {}}, {20, {}}};
  Data().LiveopsData.CollectThreshold = 1;
  EXPECT_FALSE(lc->IsEndCollect());
  Data().LiveopsData.CollectThreshold = 2;
  EXPECT_TRUE(lc->IsEndCollect());
  // Both flags are set, but one call handles the achievement popup and leaves the rush flag for a
  // later call.
  lc->IsShowEndAchievement = lc->IsShowEndRush = true;
  lc->ShowEventEndPopups();
  EXPECT_FALSE(lc->IsShowEndAchievement);
  EXPECT_TRUE(lc->IsShowEndRush);
}

}  // namespace

namespace {

TEST_F(Neighbours, GemEnergyPriceDoublesPerPurchaseUpTo320) {
  // The price is 5 doubled for each purchase already made: after 6 purchases 5 x 64 = 320, and the
  // 640 of the next step is held at 320.
  int expect[] = {5, 10, 20, 40, 80, 160, 320, 320, 320};
  for (int n = 0; n < 9; ++n) {
    Data().BuyEnergyByGem = n;
    EXPECT_EQ(BuyEnergyController::PriceToday(), expect[n]) << n;
  }
  // Raising the start cost to 2 doubles the price after one purchase from 10 to 20.
  dc->MultiplierConfig.Start_Energy_Cost = 2;
  Data().BuyEnergyByGem = 1;
  EXPECT_EQ(BuyEnergyController::PriceToday(), 20);
}

// The booted game, for the screens its buttons open.
class NeighboursInGame : public BootedGameTest {};

TEST_F(NeighboursInGame, GemEnergyPurchase) {
  ASSERT_TRUE(Boot());
  // Counts the messages it receives, to show how often a purchase announces a data change.
  struct Changes : IMessageHandle {
    int n = 0;
    void Handle(const Message&) override { ++n; }
  } changes;
  Data().Level = 4;  // the top bar's energy button opens the panel from level 4
  // One earlier purchase makes the price 10, so the 9 gems set next are one short.
  Data().BuyEnergyByGem = 1;
  dc->SetGem(9);
  dc->GetCollectibleById(DataController::ID_ENERGY).amount = 20;
  auto* top = TopBarController::Instance();
  ASSERT_NE(top, nullptr);
  ASSERT_NE(top->goEnergyNormal.Get(), nullptr);
  Tap(top->goEnergyNormal.Get());
  hw.Step(1);
  auto* panel = world().FindObjectOfType<BuyEnergyController>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->cost, 10);
  engine::GameObject* gem = panel->gameObject()->Find("Frame/GemOffer/BtnGem");
  ASSERT_NE(gem, nullptr);
  Tap(gem);  // 9 gems: nothing bought, the panel stays and the starter pack is offered
  EXPECT_EQ(dc->Gem(), 9);
  EXPECT_EQ(dc->Energy(), 20);
  auto* offer = world().FindByPath("norvane.plumvale.starter1");
  ASSERT_NE(offer, nullptr);
  // The offer is removed directly rather than closed by a tap, and the check that follows makes
  // sure the same energy panel is still open for the second try.
  world().DestroyImmediate(offer);
  hw.Step(1);
  ASSERT_EQ(world().FindObjectOfType<BuyEnergyController>(), panel);

  // Subscribed after the refused tap, so that one is not counted. The handler is a local object
  // and must be removed before the test ends, or the manager would keep a dangling pointer.
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnDataChange, &changes);
  dc->SetGem(15);
  Tap(gem);
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnDataChange, &changes);
  // The balance goes from 15 to 5, and the energy from 20 to 120, a gain of 100.
  EXPECT_EQ(dc->Gem(), 5);
  EXPECT_EQ(dc->Energy(), 120);
  EXPECT_EQ(Data().BuyEnergyByGem, 2);
  EXPECT_EQ(changes.n, 1);
  auto spend = AnalyticsEventsNamed("spend_virtual_currency");
  ASSERT_EQ(spend.size(), 1u);
  EXPECT_EQ(spend[0]["params"]["item_name"], "gem_spend_energy_buy");
  EXPECT_EQ(spend[0]["params"]["value"], 10);
  EXPECT_EQ(AnalyticsEventsNamed("earn_virtual_currency").back()["params"]["item_name"], "energy_earn_gem");
  // The purchase is saved.
  ASSERT_TRUE(dc->FlushSaves());
  auto saved = engine::Files::Read(dc->dataPath);
  ASSERT_TRUE(saved);
  auto onDisk = SaveFile::Decode(*saved, dc->KEY);
  ASSERT_NE(onDisk, nullptr);
  EXPECT_EQ(onDisk->BuyEnergyByGem, 2);
  hw.Advance(0.6);
  EXPECT_EQ(world().FindObjectOfType<BuyEnergyController>(), nullptr);  // closed
}

// The hub's starter pack button: shown from level 4 until a starter pack is bought, it opens
// the running pack's panel; the relax corner places the running offer's mini pack.
TEST_F(NeighboursInGame, StarterPackOffers) {
  ASSERT_TRUE(Boot());
  // Writing to the data directly sends no message, so this sends one by hand and runs a frame for
  // the buttons to refresh.
  auto changed = [&] {
    MessageManager::Instance()->SendMessage(Message(PimMessageType::OnDataChange));
    hw.Step(1);
  };
  auto* icon = StarterPackIcon::Instance();
  ASSERT_NE(icon, nullptr);
  EXPECT_FALSE(icon->isInMergePlay);
  Data().Level = 3;
  changed();
  ASSERT_NE(icon->StarterpackBtn.Get(), nullptr);
  EXPECT_FALSE(icon->StarterpackBtn->ActiveSelf());
  EXPECT_FALSE(icon->IsPackActive());

  // The relax corner shows from level 5, counted at the hub's arrival.
  Data().Level = 5;
  ASSERT_TRUE(Go("Decoration"));
  // Looked up again after the scene change, since the earlier pointer may belong to the scene that
  // was left.
  icon = StarterPackIcon::Instance();
  ASSERT_NE(icon, nullptr);
  engine::GameObject* button = icon->StarterpackBtn.Get();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->ActiveInHierarchy());
  const char* starter = "norvane.plumvale.starter1";
  // Opens the relax corner, reads the name of its mini pack and removes the panel, so it can be
  // called again after each change. Failures come back as text and show up in the comparison; an
  // empty name means there was no single active pack.
  auto miniPackOfRelaxCorner = [&]() -> std::string {
    auto* relax = world().FindObjectOfType<RelaxCornerIcon>();
    if (!relax || !relax->gameObject()->ActiveInHierarchy()) return "no relax button";
    Tap(relax->gameObject());
    hw.Step(1);
    auto* panel = world().FindObjectOfType<RelaxCornerController>();
    if (!panel) return "no relax panel";
    std::string name;
    if (auto* mini = panel->miniPack.Get(); mini && mini->ActiveSelf() && mini->ChildCount() == 1) name = mini->Child(0)->name;
    world().DestroyImmediate(panel->gameObject());
    hw.Step(1);
    return name;
  };
  EXPECT_EQ(miniPackOfRelaxCorner(), starter);

  Tap(button);
  hw.Step(1);
  engine::GameObject* panel = world().FindByPath(starter);
  ASSERT_NE(panel, nullptr);
  auto* buy = panel->GetComponentInChildren<platform::StorePurchaseButton>(true);
  ASSERT_NE(buy, nullptr);
  ASSERT_EQ(buy->productId, starter);
  // The store's answer is scripted before the tap, because the purchase takes the next prepared
  // outcome.
  platform::Store::Get().ScriptNext({platform::StoreOutcome::Kind::Complete});
  Tap(buy->gameObject());
  hw.Advance(1);
  EXPECT_TRUE(dc->IsBuyIAPPack(starter));
  EXPECT_FALSE(icon->IsStarterPackActive());
  EXPECT_FALSE(icon->IsPackActive());
  // The reward popup of the purchase, claimed as a player does.
  auto* reward = world().FindObjectOfType<RewardPanelController>();
  ASSERT_NE(reward, nullptr);
  engine::GameObject* claimBtn = reward->gameObject()->Find("BtnClaim");
  ASSERT_NE(claimBtn, nullptr);
  hw.Advance(1.2);
  Tap(claimBtn);
  hw.Advance(3);
  EXPECT_EQ(world().FindObjectOfType<RewardPanelController>(), nullptr);
  EXPECT_EQ(world().FindByPath(starter), nullptr);  // the pack panel closes on the purchase
  EXPECT_FALSE(button->ActiveSelf());
  // A closed pack panel offers the sign-in to a player not signed in; it is closed.
  auto* signIn = world().FindObjectOfType<LoginPanelController>();
  ASSERT_NE(signIn, nullptr);
  engine::GameObject* cross = nullptr;
  // A depth-first search that leaves out inactive branches, so it finds the close button of the
  // view on screen and not one in a hidden view. It is a std::function because a lambda can't call
  // itself by name.
  std::function<void(engine::GameObject*)> findCross = [&](engine::GameObject* go) {
    if (!go->ActiveInHierarchy() || cross) return;
    if (go->name == "BtnClose") cross = go;
    for (int i = 0; i < go->ChildCount(); ++i) findCross(go->Child(i));
  };
  findCross(signIn->gameObject());
  ASSERT_NE(cross, nullptr);
  Tap(cross);
  hw.Advance(1);
  EXPECT_EQ(world().FindObjectOfType<LoginPanelController>(), nullptr);
  // With neither offer running the relax corner shows the default mini pack.
  EXPECT_EQ(miniPackOfRelaxCorner(), "norvane.plumvale.gempack2");

  // Level 6 starts the first progress pack: the column shows its button, which opens its panel.
  Data().Level = 6;
  changed();
  EXPECT_TRUE(icon->IsPackActive());
  // The list and its first entry are checked before use, as a null entry would crash the test
  // instead of failing it.
  ASSERT_FALSE(icon->ProgressBtn.empty());
  ASSERT_NE(icon->ProgressBtn[0].Get(), nullptr);
  EXPECT_TRUE(icon->ProgressBtn[0]->ActiveInHierarchy());
  EXPECT_EQ(miniPackOfRelaxCorner(), "norvane.plumvale.progress1");
  Tap(icon->ProgressBtn[0].Get());
  hw.Step(1);
  EXPECT_NE(world().FindByPath("norvane.plumvale.progress1"), nullptr);
}

}  // namespace

namespace {

// The shop the top bar's gem counter opens: its free daily supply goes to the reward queue,
// is saved and stamps the day under the cell's placement name.
TEST_F(NeighboursInGame, FreeDailyItemGoesToTheRewardQueue) {
  ASSERT_TRUE(Boot());
  Data().Level = 5;  // the shop opens from level 5
  // Emptied so that the single entry expected later can come from the claim alone.
  Data().ListItemInQueue.clear();
  auto* top = TopBarController::Instance();
  ASSERT_NE(top, nullptr);
  engine::GameObject* gems = top->rubyText->gameObject()->Parent();
  ASSERT_NE(gems, nullptr);
  Tap(gems);
  hw.Step(2);
  auto* shop = ShopPanelController::Current();
  ASSERT_NE(shop, nullptr);
  engine::GameObject* cell = shop->gameObject()->Find("Frame/GemsShop/DailySupplies/Get_Free");
  ASSERT_NE(cell, nullptr);
  auto* offer = cell->GetComponent<DailyOfferElement>();
  ASSERT_NE(offer, nullptr);
  const std::string item = offer->itemId;
  ASSERT_FALSE(item.empty());
  engine::GameObject* claim = offer->claimBtn.Get();
  ASSERT_NE(claim, nullptr);
  ASSERT_TRUE(claim->ActiveInHierarchy());
  // Removing the save first means that a file found afterwards must have been written by the
  // claim.
  engine::Files::Remove(dc->dataPath);
  Tap(claim);
  ASSERT_EQ(Data().ListItemInQueue.size(), 1u);
  EXPECT_EQ(Data().ListItemInQueue[0]->ID, item);
  EXPECT_EQ(Data().ListItemInQueue[0]->ITEM_STATUS, ITEM_STATUS::NONE);
  EXPECT_TRUE((dc->FlushSaves() && engine::Files::Exists(dc->dataPath)));
  EXPECT_EQ(Prefs::GetInt("Get_Free"), ToolHelper::TodayNumber());
  EXPECT_FALSE(claim->ActiveSelf());
  ASSERT_NE(offer->disableBtn.Get(), nullptr);
  EXPECT_TRUE(offer->disableBtn->ActiveSelf());
}

}  // namespace

namespace {

TEST_F(NeighboursInGame, EventButtonsHideWhileNoEventRunsAndTheDiceButtonAsksForItsScene) {
  ASSERT_TRUE(Boot());
  ASSERT_TRUE(Go("Merge"));
  auto* strip = Strip();
  ASSERT_NE(strip, nullptr);
  auto* collectBtn = strip->EventCollectTask.Get();
  auto* diceBtn = strip->Event1001Task.Get();
  ASSERT_TRUE(collectBtn && diceBtn);
  // Set to a nonzero value so that the reset to 0 by SetUpData can be seen while no event runs.
  lc->CollectSpawnPercent = 5;
  strip->SetUpData();
  EXPECT_FALSE(collectBtn->gameObject()->ActiveSelf());
  EXPECT_FALSE(diceBtn->gameObject()->ActiveSelf());
  EXPECT_EQ(lc->CollectSpawnPercent, 0);
  // The flag alone changes nothing on screen; the strip has to be set up again to show the dice
  // button.
  lc->IsInEvent1001 = true;
  strip->SetUpData();
  hw.Step(1);
  EXPECT_TRUE(diceBtn->gameObject()->ActiveSelf());

  auto* sc = SceneController::Instance();
  // Booting and changing scenes may have left requests already, so the new one is measured against
  // this count.
  const size_t before = sc->Requests().size();
  Tap(diceBtn->gameObject());
  ASSERT_EQ(sc->Requests().size(), before + 1);
  EXPECT_EQ(sc->Requests().back().sceneName, "Event1001");
  EXPECT_TRUE(sc->Requests().back().currentAddressable);
}

}  // namespace

namespace {

TEST_F(Neighbours, RacePointsStartFromTheServersLastScore) {
  auto* api = world().CreateObject("API")->AddComponent<APIController>();
  Data().LiveopsData.LBPoint = 10;
  api->PostScore(5);
  EXPECT_EQ(Data().LiveopsData.LBPoint, 15);
  // Without a server score the points add to the local value, 10 + 5 = 15. Once it is 40, the sum
  // starts there and gives 45, not 15 + 5 = 20.
  api->lastServerScore = 40;
  api->PostScore(5);
  EXPECT_EQ(Data().LiveopsData.LBPoint, 45);
}

}  // namespace
