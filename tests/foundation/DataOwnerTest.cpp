/*
 * Drives a started DataController through its setters and the clock, then checks the record in
 * memory, the preferences, the messages and the analytics entries that result. Fixtures built on
 * OwnerTest add a liveops, top bar or service component through AddBeforeStart, or put a remote
 * item table in place ahead of SetUp. Several tests write to the record directly through Data(),
 * which sets a starting state without the side effects of the setters. Effects of the clock are
 * reached with hw.Advance, so the expected times count whole ticks.
 */
#include <algorithm>

#include "engine/Files.h"
#include "engine/Resources.h"
#include "foundation/ToolHelper.h"
#include "liveops/LiveopsController.h"
#include "services/AccountTransactionController.h"
#include "shell/SceneController.h"
#include "shell/TopBarController.h"
#include "tests/foundation/OwnerFixture.h"
#include "tests/support/AnalyticsLog.h"
#include "tests/support/VeskEventTap.h"

namespace {

using engine::Prefs;

// Counts the bus messages of one kind.
struct Counter : IMessageHandle {
  int n = 0;
  void Handle(const Message&) override { ++n; }
};

TEST_F(OwnerTest, RegistrationReArmsTheOneShotPreferences) {
  // The fallback of 0 makes a missing key fail just like one that was not set again.
  for (const char* key : {"should_show_top_notification", "should_play_hello", "should_open_starter"})
    EXPECT_EQ(Prefs::GetInt(key, 0), 1) << key;
  EXPECT_EQ(DataController::Instance(), dc);
  EXPECT_TRUE(dc->isInitData);
}

TEST_F(OwnerTest, CurrencyRowsAreCreatedOnFirstAccess) {
  // With no rows left, reading Gem and then Gold adds one row each with amount 0, in the order of
  // access; SetEXP later adds the third.
  Data().collectibles.clear();
  EXPECT_EQ(dc->Gem(), 0);
  EXPECT_EQ(dc->Gold(), 0);
  ASSERT_EQ(Data().collectibles.size(), 2u);
  EXPECT_EQ(Data().collectibles[0].id, DataController::ID_GEM);
  EXPECT_EQ(Data().collectibles[1].id, DataController::ID_GOLD);
  dc->SetEXP(12);
  EXPECT_EQ(dc->EXP(), 12);
  EXPECT_EQ(dc->GetCollectibleById(DataController::ID_EXP).amount, 12);
  EXPECT_EQ(Data().collectibles.size(), 3u);
}

TEST_F(OwnerTest, LeavingTheEnergyCapStartsRegeneration) {
  struct Case {
    int from, to;
    // True where the energy goes from the cap of 100 or more to below it, as in 105 to 95. From 99
    // to 98 regeneration is already running, and a new stamp would throw away the time waited so
    // far.
    bool stamps;
  } cases[] = {{100, 99, true}, {99, 98, false}, {105, 95, true}, {101, 99, true},
               {100, 100, false}, {98, 103, false}, {100, 0, true}};
  for (const auto& c : cases) {
    dc->GetCollectibleById(DataController::ID_ENERGY).amount = c.from;
    // A value far from the clock, so that a stamp left alone can be told from one set to now.
    Data().EnergyTimeStamp = 5;
    dc->SetEnergy(c.to);
    EXPECT_EQ(dc->Energy(), c.to);
    if (c.stamps)
      EXPECT_DOUBLE_EQ(Data().EnergyTimeStamp, ToolHelper::ConvertToUnixTimeNow()) << c.from << "->" << c.to;
    else
      EXPECT_EQ(Data().EnergyTimeStamp, 5) << c.from << "->" << c.to;
  }
}

TEST_F(OwnerTest, AddEnergyStoresUnclampedAndSendsOnlyWhenAsked) {
  Counter changes;
  MessageManager::Instance()->AddSubcriber(PimMessageType::OnDataChange, &changes);
  // Writing the amount directly sends no message, so the counter still stands at 0 before the
  // first AddEnergy.
  dc->GetCollectibleById(DataController::ID_ENERGY).amount = 98;
  // 98 + 5 is stored as 103, above the cap of 100; clamping here would cost the player the
  // surplus.
  dc->AddEnergy(5, false);
  EXPECT_EQ(dc->Energy(), 103);
  EXPECT_EQ(changes.n, 0);
  dc->AddEnergy(-3, true);
  EXPECT_EQ(dc->Energy(), 100);
  EXPECT_EQ(changes.n, 1);
  // The counter lives on the stack, so the manager must drop its address before the test returns.
  MessageManager::Instance()->RemoveSubcriber(PimMessageType::OnDataChange, &changes);
}

class OwnerWithLiveops : public OwnerTest {
 protected:
  LiveopsController* lc = nullptr;
  void AddBeforeStart() override { lc = world().CreateObject("Liveops")->AddComponent<LiveopsController>(); }
};

// Missions 7 and 8 follow gems spent, 5 and 6 follow gold gained. Going from 100 to 70 gems spends
// 30, of which mission 7 keeps 20, and going from 100 to 150 gold adds 50. Moves in the opposite
// direction are not subtracted.
TEST_F(OwnerWithLiveops, AchievementEventCountsGemsSpentAndGoldGained) {
  lc->Init();
  lc->IsInAchievementEvent = true;
  dc->SetGem(100);
  dc->SetGold(100);
  auto progress = [&](int id) { return LiveopsController::ProgressOf(*lc->GetAchievementSave(id)); };
  dc->SetGem(70);    // spent 30
  dc->SetGem(90);    // gained: nothing
  dc->SetGold(150);  // gained 50
  dc->SetGold(120);  // spent: nothing
  EXPECT_EQ(progress(7), 20) << "capped at the shipped mission's count";
  EXPECT_EQ(progress(8), 30);
  EXPECT_EQ(progress(5), 50);
  EXPECT_EQ(progress(6), 50);
  lc->IsInAchievementEvent = false;
  // This spends 80 more gems, but with the event flag off mission 8 stays at 30.
  dc->SetGem(10);
  EXPECT_EQ(progress(8), 30);
}

// The device's level mark follows the main file: it rises with the save of the new level.
TEST_F(OwnerTest, LevelSetterDropsDailyOrdersAndTheSaveRaisesTheDeviceMark) {
  Data().ListCurrentDailyTasks.emplace_back("d1", "100");
  dc->SetLevel(4);
  EXPECT_EQ(dc->Level(), 4);
  EXPECT_TRUE(Data().ListCurrentDailyTasks.empty());
  EXPECT_EQ(Prefs::GetInt("CURRENT_PLAYER_LEVEL"), 1) << "not before the record is on disk";
  ASSERT_TRUE(dc->SaveDataAndWait(false));
  EXPECT_EQ(Prefs::GetInt("CURRENT_PLAYER_LEVEL"), 4);
  // The mark does not follow the level down. LoadData compares the main file with it, and a record
  // below the mark is passed over for the backup.
  dc->SetLevel(2);
  ASSERT_TRUE(dc->SaveDataAndWait(false));
  EXPECT_EQ(Prefs::GetInt("CURRENT_PLAYER_LEVEL"), 4);
}

class UnlimitedEnergy : public OwnerTest {
 protected:
  TopBarController* top = nullptr;
  void AddBeforeStart() override {
    top = world().CreateObject("TopBar")->AddComponent<TopBarController>();
    // Starts true so that the false seen after the span shows that its end switched the display
    // off.
    top->unlimitedEnergyUIActive = true;
  }
};

TEST_F(UnlimitedEnergy, SpansAddUpAndTheTickEndsThem) {
  double start = ClockNow();
  dc->ActiveInfinityEnergy(300);
  EXPECT_DOUBLE_EQ(dc->InfinityEnergyTimeStamp(), start);
  EXPECT_FALSE(dc->IsInfinityEnergy);  // on after 1 s
  hw.Advance(10);
  EXPECT_TRUE(dc->IsInfinityEnergy);
  // Ten seconds in, the second call extends the running span instead of starting a new one: the
  // stamp stays at start, the duration becomes 300 + 300 = 600, and 590 remain.
  dc->ActiveInfinityEnergy(300);
  EXPECT_DOUBLE_EQ(dc->InfinityEnergyTimeStamp(), start);
  EXPECT_EQ(dc->InfinityEnergyDuration(), 600);
  EXPECT_EQ(dc->GetInfinityEnergyRemain(), 590);

  // 10 + 588 = 598 s lie inside the 600, and the 4 s that follow carry the clock past the end.
  hw.Advance(588);
  EXPECT_TRUE(dc->IsInfinityEnergy);
  EXPECT_TRUE(top->unlimitedEnergyUIActive);
  hw.Advance(4);
  EXPECT_FALSE(dc->IsInfinityEnergy);
  // Stamp and duration both go to -1 when no span is running, so the next purchase begins from a
  // fresh stamp.
  EXPECT_EQ(dc->InfinityEnergyTimeStamp(), -1);
  EXPECT_EQ(dc->InfinityEnergyDuration(), -1);
  EXPECT_FALSE(top->unlimitedEnergyUIActive);
}

TEST_F(UnlimitedEnergy, ARestartInsideTheSpanRestoresIt) {
  dc->ActiveInfinityEnergy(300);
  hw.Advance(2);
  dc->SaveData(false);
  Restart();
  // The saved stamp and duration are back, but the flag itself is only raised by a later tick of
  // the clock.
  EXPECT_FALSE(dc->IsInfinityEnergy);
  hw.Advance(1.5);
  EXPECT_TRUE(dc->IsInfinityEnergy);
  // About 2 + 1.5 s of the 300 have gone; the tolerance of 1 covers the rounding to whole ticks.
  EXPECT_NEAR(dc->GetInfinityEnergyRemain(), 297, 1);
}

TEST_F(UnlimitedEnergy, TimeScaleZeroFreezesTheSpan) {
  dc->ActiveInfinityEnergy(60);
  hw.Advance(2);
  int before = dc->GetInfinityEnergyRemain();
  world().SetTimeScale(0);
  // The span is measured on the clock's stamp, which stands still at time scale 0. 300 s of pause
  // therefore take nothing from a span of 60, while 60 running seconds after it are enough to end
  // it.
  hw.Advance(300);
  EXPECT_TRUE(dc->IsInfinityEnergy);
  EXPECT_EQ(dc->GetInfinityEnergyRemain(), before);
  world().SetTimeScale(1);
  hw.Advance(60);
  EXPECT_FALSE(dc->IsInfinityEnergy);
}

class CloudPacing : public OwnerTest {
 protected:
  // Its postDataRequests counts the uploads that get past the sign-in test, so it stays 0 for a
  // signed-out player even when the controller asks.
  FirebaseServiceController* fs = nullptr;
  void AddBeforeStart() override {
    Prefs::SetInt("LoginGoogle", 1);  // signed in: PostData passes its sign-in test
    fs = world().CreateObject("Services")->AddComponent<FirebaseServiceController>();
    fs->isLoadedGame = true;  // the test loads the game itself
  }
};

// A plain save within the 15 s does not withdraw the upload asked for before it.
TEST_F(CloudPacing, ALaterPlainSaveKeepsTheRequest) {
  dc->SaveData(true);
  hw.Advance(5);
  dc->SaveData(false);
  EXPECT_TRUE(dc->shouldPostData);
  // Long enough for a second upload to show, so the count of 1 also proves that the request is
  // dropped once it has been served.
  hw.Advance(40);
  EXPECT_EQ(fs->postDataRequests, 1);
  EXPECT_FALSE(dc->shouldPostData);
}

TEST_F(CloudPacing, ARequestUploadsOnceAtTheFirstTickPastFifteenSeconds) {
  double last = dc->postDataTimeStamp;
  // The loop after this moves one second at a time to stop on the very tick that uploads, and
  // gives up 30 s after the last stamp instead of hanging when no upload comes.
  dc->SaveData(true);
  while (fs->postDataRequests == 0 && ClockNow() < last + 30) hw.Advance(1);
  EXPECT_EQ(fs->postDataRequests, 1);
  EXPECT_DOUBLE_EQ(dc->postDataTimeStamp, last + 16);  // the first whole tick past 15 s
  // A request right after an upload waits 15 s from it, then goes once.
  double uploaded = dc->postDataTimeStamp;
  dc->SaveData(true);
  while (fs->postDataRequests == 1 && ClockNow() < uploaded + 30) hw.Advance(1);
  EXPECT_EQ(fs->postDataRequests, 2);
  EXPECT_DOUBLE_EQ(dc->postDataTimeStamp, uploaded + 16);
  // No new request was made, so another 40 s must not bring a third upload.
  hw.Advance(40);
  EXPECT_EQ(fs->postDataRequests, 2);
}

TEST_F(CloudPacing, NoUploadWhileSignedOut) {
  // Replaces the signed-in value from AddBeforeStart. The controller reads its flag as used up
  // after one attempt, sent or not, so it does not ask again on later ticks.
  Prefs::SetInt("LoginGoogle", 0);
  dc->SaveData(true);
  hw.Advance(20);
  EXPECT_FALSE(dc->shouldPostData);  // asked once; the service declined
  EXPECT_EQ(fs->postDataRequests, 0);
}

TEST_F(OwnerTest, TutorialAndTrackingFlagsAreSavedOnce) {
  EXPECT_FALSE(dc->IsDoneTutorial("901_10_1_3"));
  // With the file gone, its return proves that AddDoneTutorial saved the record.
  engine::Files::Remove(dc->dataPath);
  dc->AddDoneTutorial("901_10_1_3");
  EXPECT_TRUE(dc->IsDoneTutorial("901_10_1_3"));
  // FlushSaves has to come first, since a save may still be queued when AddDoneTutorial returns;
  // looking for the file earlier would depend on timing.
  EXPECT_TRUE((dc->FlushSaves() && engine::Files::Exists(dc->dataPath)));
  engine::Files::Remove(dc->dataPath);
  dc->AddDoneTutorial("901_10_1_3");
  EXPECT_FALSE((dc->FlushSaves() && engine::Files::Exists(dc->dataPath)));  // present: nothing, no save
  dc->AddDoneTracking("merge");
  EXPECT_TRUE(dc->IsDoneTracking("merge"));
  // Tracking marks share the tutorial list under a prefix: "merge" is kept as "tracking_merge", so
  // a tutorial id must not begin that way.
  EXPECT_TRUE(dc->IsDoneTutorial("tracking_merge"));
  EXPECT_EQ(std::count(Data().Tutorials.begin(), Data().Tutorials.end(), "901_10_1_3"), 1);
}

TEST_F(OwnerTest, LoadDataPicksTheBoardByTutorialAndAsksForTheHub) {
  EXPECT_EQ(dc->CurrentBoard, 0);
  auto* sc = world().CreateObject("Scenes")->AddComponent<SceneController>();
  // Tap and scene controller both exist before LoadData runs, because the request and any funnel
  // event are sent during the load.
  VeskEventTap tap(world());
  dc->AddDoneTutorial("901_10_1_3");
  dc->AddDoneTutorial("10000000");
  dc->LoadData(true);
  EXPECT_EQ(dc->CurrentBoard, 1);
  ASSERT_EQ(sc->Requests().size(), 1u);
  EXPECT_EQ(sc->Requests()[0].sceneName, "Decoration");
  EXPECT_TRUE(tap.Named("funnel_log").empty());  // the opening funnel step is done
}

// Each call makes a separate object. The item lists compare by pointer, so two items with the same
// ID are still different to the expectations below.
IngameItemDataPtr Item(const std::string& id) { return std::make_shared<IngameItemData>(id, Point(999, 999)); }

class WithItemTable : public OwnerTest {
 protected:
  void SetUp() override {
    // Set before OwnerTest::SetUp, so the controller finds the item table when it starts.
    FirebaseServiceController::RemoteValueSource = [](const std::string& key) -> std::string {
      if (key != "Item_Data") return "";
      return R"([{"ID":"206_4_3","ItemType":4,"ItemLevel":3,"ItemTypeID":206},
                 {"ID":"204_4_2","ItemType":4,"ItemLevel":2,"ItemTypeID":204},
                 {"ID":"206_4_1","ItemType":4,"ItemLevel":1,"ItemTypeID":206},
                 {"ID":"101_1_9","ItemType":1,"ItemLevel":9,"ItemTypeID":101}])";
    };
    OwnerTest::SetUp();
  }
};

TEST_F(WithItemTable, InventoryIsKeptSortedByItemValue) {
  Data().IIDInInventory.clear();
  auto gems3 = Item("206_4_3"), coins2 = Item("204_4_2"), gems1 = Item("206_4_1"), plain9 = Item("101_1_9");
  // The items arrive out of order on purpose. The value is the type times 1000 plus the level, so
  // 206_4_3 gives 206003 and 204_4_2 gives 204002. The type weighs more than the level: 101_1_9
  // gives 101009 and goes to the front in spite of its level 9.
  dc->AddItemInventory(gems3);
  dc->AddItemInventory(coins2);
  dc->AddItemInventory(gems1);
  EXPECT_EQ(Data().IIDInInventory, (IngameItemList{coins2, gems1, gems3}));
  dc->AddItemInventory(plain9);
  EXPECT_EQ(Data().IIDInInventory, (IngameItemList{plain9, coins2, gems1, gems3}));
  dc->RemoveItemInventory(gems1);
  EXPECT_EQ(Data().IIDInInventory, (IngameItemList{plain9, coins2, gems3}));
  EXPECT_EQ(dc->GetItemValue(*gems3), 206003);
}

TEST_F(OwnerTest, InventoryRoomAndQueue) {
  Data().IIDInInventory.clear();
  // One slot makes the limit easy to reach: an empty inventory has room, and a single item fills
  // it.
  Data().InventorySlot = 1;
  EXPECT_TRUE(dc->CanPutItemInInventory());
  Data().IIDInInventory.push_back(Item("101_1_1"));
  EXPECT_FALSE(dc->CanPutItemInInventory());

  Data().ListItemInQueue.clear();
  auto a = Item("101_1_1"), b = Item("101_1_1");
  dc->AddItemInQueue(a, true);
  dc->AddItemInQueue(b, false);
  EXPECT_EQ(dc->CountItemInQueue(), 2);
  // Both items carry the same ID, so b staying behind shows that removal goes by object and not by
  // ID.
  dc->RemoveItemInQueue(a);
  EXPECT_EQ(Data().ListItemInQueue, (IngameItemList{b}));
}

TEST_F(OwnerTest, PurchasesAreCountedAndTheFirstOneIsAttributed) {
  // Three purchases of one pack share a row whose count is text, "3", in the lifetime list and in
  // the daily one alike. Pack names are compared with case, so "PACK_B" is not found.
  for (int i = 0; i < 3; ++i) dc->AddListIAP("norvane.plumvale.starter1");
  dc->AddListIAP("pack_b");
  ASSERT_EQ(Data().ListIAP.size(), 2u);
  EXPECT_EQ(Data().ListIAP[0], KeyValue("norvane.plumvale.starter1", "3"));
  EXPECT_EQ(Data().ListIAP[1], KeyValue("pack_b", "1"));
  EXPECT_EQ(Data().ListIAPDaily[0], KeyValue("norvane.plumvale.starter1", "3"));
  EXPECT_TRUE(dc->IsBuyIAPPack("pack_b"));
  EXPECT_FALSE(dc->IsBuyIAPPack("PACK_B"));
  EXPECT_TRUE(dc->IsBuyIAPDailyPack("pack_b"));
  auto attributions = ReadAnalyticsLog(platform::Attribution::FilePath());
  // Four purchases leave one entry, because only the player's first one is attributed.
  ASSERT_EQ(attributions.size(), 1u);
  EXPECT_EQ(attributions[0]["token"], engine::Settings::GetString("attribution_token_first_purchase"));
  EXPECT_EQ(attributions[0]["partner"]["level"], "1");
}

TEST_F(OwnerTest, AHandEditedCountIsReadAsZero) {
  // Text that is no number counts as 0, so a purchase turns "lots" into "1". The stamp "soon"
  // reads as 0 and is not replaced by the current time, since its entry exists.
  Data().ListIAP = {KeyValue("p", "lots")};
  Data().ListTimeStamp = {KeyValue("offer", "soon")};
  dc->AddListIAP("p");
  EXPECT_EQ(Data().ListIAP[0].Value, "1");
  EXPECT_EQ(dc->GetTimeStamp("offer"), 0);
}

TEST_F(OwnerTest, NamedStampIsCreatedOnceFromTheClock) {
  hw.Advance(3);
  double now = ClockNow();
  // The first read of an unknown name stores the current time, so this getter changes the record.
  // Later reads return the stored value, and it needs a save to outlast a restart.
  EXPECT_DOUBLE_EQ(dc->GetTimeStamp("starter"), now);
  hw.Advance(5);
  EXPECT_DOUBLE_EQ(dc->GetTimeStamp("starter"), now);
  // Saved with the record.
  dc->SaveData(false);
  Restart();
  EXPECT_DOUBLE_EQ(dc->GetTimeStamp("starter"), now);
}

TEST_F(OwnerTest, FreeGiftEntriesAreCreatedAndUpdated) {
  Data().ListFreeGift.clear();
  // Asking for an unknown ID adds an entry with progress 0. The reference is read before the next
  // calls, since adding entries can move the list's elements.
  FreeGiftData& g = dc->GetFreeGiftData(3);
  EXPECT_EQ(g.ID, 3);
  EXPECT_EQ(g.Progress, 0);
  dc->SetFreeGift(3, 2, 1);
  dc->SetFreeGift(5, 1, 0);
  ASSERT_EQ(Data().ListFreeGift.size(), 2u);
  EXPECT_EQ(Data().ListFreeGift[0].Progress, 2);
  EXPECT_EQ(Data().ListFreeGift[0].Quota, 1);
  EXPECT_EQ(Data().ListFreeGift[1].ID, 5);
}

TEST_F(OwnerTest, FreeGiftTypeByLevelAndSpend) {
  dc->FreeGiftConfig = FreeGiftConfig{};  // thresholds 7, 9 and 5.99
  struct Case {
    int level;
    float spent;
    int type;
  } cases[] = {{6, 0, 0}, {7, 0, 1}, {8, 0, 1}, {9, 0, 2},   {6, 1.0f, 3}, {9, 1.0f, 3},
               {6, 5.99f, 4}, {9, 5.99f, 4}, {1, 9.99f, 4}, {20, 0, 2}};
  // Spending outranks level. Without it the type is 0 below level 7, 1 for 7 and 8, and 2 from 9
  // on; any spending gives 3, and 5.99 or more gives 4, with the thresholds themselves included.
  for (const auto& c : cases) {
    Data().Level = c.level;
    Prefs::SetFloat("total_spended", c.spent);
    EXPECT_EQ(dc->GetFreeGiftType(), c.type) << "level " << c.level << " spent " << c.spent;
  }
  // With both threshold lists empty the type falls back to 0, even though 3 has been spent.
  dc->FreeGiftConfig.LevelThresholds.clear();
  dc->FreeGiftConfig.IAPThresholds.clear();
  Prefs::SetFloat("total_spended", 3);
  EXPECT_EQ(dc->GetFreeGiftType(), 0);
}

// A discovery is recorded only together with its grant: one that was not paid stays open.
TEST_F(OwnerTest, DiscoveryIsRecordedOnlyWithItsGrantAndOnlyForListedItems) {
  dc->DiscoveryList = {"101_1_4"};
  Data().ListDiscoveryID.clear();
  // Level and ID look plausible, but an item missing from DiscoveryList earns nothing.
  EXPECT_FALSE(dc->CheckGetReward("101_1_5", 5));
  EXPECT_TRUE(Data().ListDiscoveryID.empty());
  EXPECT_TRUE(dc->CheckGetReward("101_1_4", 4));
  EXPECT_TRUE(Data().ListDiscoveryID.empty()) << "nothing was paid, so nothing is recorded";
  EXPECT_TRUE(dc->CheckGetReward("101_1_4", 4)) << "an unpaid discovery stays open";
  dc->RecordDiscovery("101_1_4");  // the panel's grant
  // A repeated grant must not add a second entry; the list is compared with a single one below.
  dc->RecordDiscovery("101_1_4");
  EXPECT_FALSE(dc->CheckGetReward("101_1_4", 4));
  EXPECT_EQ(Data().ListDiscoveryID, (std::vector<std::string>{"101_1_4"}));
}

TEST_F(OwnerTest, BubbleIdsAndChestSlot) {
  dc->AddListBubbleID("101_1_2");
  dc->AddListBubbleID("101_1_2");
  // Duplicates are kept, one per bubble: two adds and one removal leave the ID present. The last
  // of the later removals finds nothing and changes nothing.
  dc->RemoveListBubbleID("101_1_2");
  EXPECT_TRUE(dc->IsContainInListBubbleID("101_1_2"));
  dc->RemoveListBubbleID("101_1_2");
  dc->RemoveListBubbleID("101_1_2");
  EXPECT_FALSE(dc->IsContainInListBubbleID("101_1_2"));

  dc->SetCurrentUnlockChest("abc");
  // Only the chest that holds the slot can free it, so a different ID leaves "abc" in place.
  dc->CheckCurrentUnlockChest("other");
  EXPECT_EQ(Data().CurrentUnlockChest, "abc");
  dc->CheckCurrentUnlockChest("abc");
  EXPECT_EQ(Data().CurrentUnlockChest, "");
}

TEST_F(OwnerTest, EndOfEventsRemovesTheirTokens) {
  auto keep = Item("101_1_1");
  auto rank = Item("5001_4_3"), collect = Item("2003_4_5"), notToken = Item("2005_4_1");
  Data().IIDInInventory = {rank, keep, collect};
  Data().ListItemInQueue = {collect, notToken};
  Data().IIDOnBoard = {rank, keep};
  Data().IIDOnBoard1 = {collect};
  // With false only the stored items are cleaned: rank leaves the inventory but stays on the
  // board, and the other event's token is kept.
  dc->OnEndEventRanking(false);
  EXPECT_EQ(Data().IIDInInventory, (IngameItemList{keep, collect}));
  EXPECT_EQ(Data().IIDOnBoard, (IngameItemList{rank, keep}));
  // With true the boards are cleaned as well, so collect goes from inventory, queue and second
  // board. 2005_4_1 stays, since it is no token of this event, and so does the ranking token.
  dc->OnEndEventCollect(true);
  EXPECT_EQ(Data().IIDInInventory, (IngameItemList{keep}));
  EXPECT_EQ(Data().ListItemInQueue, (IngameItemList{notToken}));
  EXPECT_EQ(Data().IIDOnBoard1, (IngameItemList{}));
  EXPECT_EQ(Data().IIDOnBoard, (IngameItemList{rank, keep}));
}

TEST_F(OwnerTest, TheClockDayChangeResetsTheDaysPurchasesAndGifts) {
  Data().ListIAPDaily = {KeyValue("p", "1")};
  Data().ListFreeGift = {FreeGiftData(1, 1, 1)};
  Data().FreeType = 2;
  hw.SetLocalTime(2026, 6, 15, 23, 59, 57);
  world().SendApplicationFocus(true);  // the clock resyncs to the wall clock
  // Four seconds from 23:59:57 pass the day mark at 23:59:59, and the tick there empties both
  // lists.
  hw.Advance(4);
  EXPECT_TRUE(Data().ListIAPDaily.empty());
  EXPECT_TRUE(Data().ListFreeGift.empty());
  EXPECT_EQ(Data().FreeType, -1);
}

TEST_F(OwnerTest, ProfileFieldsAreTheRecordsFields) {
  dc->PlayerName("Ann");
  dc->PlayerAvatar("7");
  dc->FacebookID("fb1");
  dc->UseFBAvatar(true);
  EXPECT_EQ(Data().PlayerName, "Ann");
  EXPECT_EQ(Data().PlayerAvatar, "7");
  EXPECT_EQ(Data().FacebookID, "fb1");
  EXPECT_TRUE(Data().UseFBAvatar);
  // LiveopsData() hands out the record's own object, so a write through it needs no setter.
  dc->LiveopsData().CollectPoint = 4;
  EXPECT_EQ(Data().LiveopsData.CollectPoint, 4);
}

}  // namespace
