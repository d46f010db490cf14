/*
 * Follows a purchase from the store button or the store's pending list through the grant, the save
 * and the confirmation to the store. A grant pays the pack's entries, records the transaction id
 * and the spend in the save, and only then is the purchase dropped from the pending list. The
 * tests break that chain at different points with restarts, damaged files, scripted store outcomes
 * and altered receipts, and check that a purchase is paid once and not lost. Deliveries that no
 * shop cell handles go to the catcher, seen here as silent, which counts what it grants in
 * processedCount.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Files.h"
#include "engine/Prefs.h"
#include "foundation/ResourceHelper.h"
#include "foundation/SaveFile.h"
#include "engine/ui/Graphic.h"
#include "shop/IAPPurchaseFlow.h"
#include "tests/shop/ShopFixture.h"
#include "tests/support/AnalyticsLog.h"

namespace {

const char* kPack = "norvane.plumvale.testpack";

// Starts each test with a 4.99 pack whose entries cover both currencies and two item types that
// take effect at once, so a single purchase changes several balances.
class PurchaseFlow : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    UsePack(kPack, 4.99f, {{"Coin", "100"}, {"Gem", "50"}, {"210_4_2", "2"}, {"211_4_1", "1"}});
  }
  // A new launch whose store sells the test pack again.
  void Relaunch() {
    // A restart brings up a store that no longer knows the test product, so it has to be added
    // again before a button can buy it. Purchases already pending are granted without this, which
    // is why some tests call Restart alone.
    Restart();
    store().AddProduct({kPack, std::string("local.") + kPack, "Test pack", 4.99f, "$4.99"});
  }
};

TEST_F(PurchaseFlow, APackPaysEveryEntryOnceAndSavesOnceForTheCloud) {
  UsePack(kPack, 4.99f, {{"Coin", "100"}, {"Gem", "50"}, {"210_4_2", "1"}, {"211_4_1", "1"}});
  const int gold = dc->Gold(), gems = dc->Gem(), slots = Data().InventorySlot, bought = Data().InventorySlotBought;
  const size_t queued = Data().ListItemInQueue.size();
  auto* pc = Button(kPack);
  // Counted after the cell exists, so that only the purchase's own writes are measured; four
  // entries must still lead to a single save.
  const int saves = dc->savesWritten;
  StoreButton(pc)->Purchase();
  EXPECT_EQ(dc->Gold(), gold + 100);
  EXPECT_EQ(dc->Gem(), gems + 50);
  EXPECT_EQ(Data().InventorySlot, slots + 1);
  EXPECT_EQ(Data().InventorySlotBought, bought + 1);
  EXPECT_EQ(Data().ListItemInQueue.size(), queued);  // nothing of it queued
  EXPECT_EQ(dc->savesWritten, saves + 1);
  EXPECT_TRUE(dc->shouldPostData);
  EXPECT_TRUE(dc->IsBuyIAPPack(kPack));
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("total_spended"), 4.99f);
  EXPECT_EQ(engine::Prefs::GetInt(kPack), 1);
  hw.Advance(1.1);
  ASSERT_TRUE(dc->IsInfinityEnergy);
  // A single 210_4_2 is worth 600, and the duration keeps that value while time passes. If the
  // popup also added the energy when closed, the value would read 1200.
  EXPECT_EQ(Data().InfinityEnergyDuration, 600);
  // The popup was told the energy was granted: closing it adds none.
  auto* popup = world().FindObjectOfType<RewardPanelController>();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->hasAddUnlimited);
  popup->OnClickClose();
  hw.Advance(3);
  EXPECT_EQ(Data().InfinityEnergyDuration, 600);
  EXPECT_TRUE(store().Pending().empty());  // confirmed after the save
  EXPECT_FALSE(status->IsShown());
}

TEST_F(PurchaseFlow, ItemEntriesFollowTheirItemType) {
  // The columns after the count are the expected changes. They scale with the count: two 204_4_3
  // pay 8 gold each, so 16, and two 210_4_2 give 2 x 600 = 1200. An item such as 101_1_2 has no
  // direct effect and goes into the item queue, one entry per piece.
  struct Case {
    const char* id;
    int count;
    int gold, gems, energy, slots, queued, unlimited;
  } cases[] = {
      {"204_4_3", 2, 16, 0, 0, 0, 0, 0},  {"206_4_2", 1, 0, 3, 0, 0, 0, 0},   {"202_4_4", 1, 0, 0, 40, 0, 0, 0},
      {"211_4_1", 3, 0, 0, 0, 3, 0, 0},   {"210_4_2", 2, 0, 0, 0, 0, 0, 1200}, {"101_1_2", 2, 0, 0, 0, 0, 2, 0},
  };
  for (const auto& c : cases) {
    UsePack(kPack, 1, {{c.id, std::to_string(c.count)}});
    const int gold = dc->Gold(), gems = dc->Gem(), energy = dc->Energy(), slots = Slots();
    // A negative duration counts as zero, here and in the comparison below. Starting from -1, a
    // grant that leads to 1200 is then measured as 1200, not 1201.
    const int unlimited = Data().InfinityEnergyDuration < 0 ? 0 : Data().InfinityEnergyDuration;
    const size_t queued = Data().ListItemInQueue.size();
    // No shop cell exists in this test, so the same grant code is reached through the catcher
    // instead of a button.
    auto p = store().AddPendingPurchase(kPack);  // the catcher grants it at once
    hw.Step(1);
    EXPECT_TRUE(IAPPurchaseFlow::IsGranted(p.transactionId)) << c.id;
    EXPECT_EQ(dc->Gold() - gold, c.gold) << c.id;
    EXPECT_EQ(dc->Gem() - gems, c.gems) << c.id;
    EXPECT_EQ(dc->Energy() - energy, c.energy) << c.id;
    EXPECT_EQ(Slots() - slots, c.slots) << c.id;
    EXPECT_EQ(Data().ListItemInQueue.size() - queued, static_cast<size_t>(c.queued)) << c.id;
    EXPECT_EQ(std::max(0, Data().InfinityEnergyDuration) - unlimited, c.unlimited) << c.id;
  }
}

// A pack bought after the launch, then the main file is damaged: the next launch still has it.
TEST_F(PurchaseFlow, APackBoughtAfterTheLaunchSurvivesADamagedMainFile) {
  Relaunch();  // a second launch: the backup of the launch is written
  auto* pc = Button(kPack);
  const int gold = dc->Gold();
  StoreButton(pc)->Purchase();
  ASSERT_EQ(dc->Gold(), gold + 100);
  // This has to hold before the file is damaged: a purchase still pending would be delivered again
  // at the next launch, and the gold would look right even if the backup had lost it.
  ASSERT_TRUE(store().Pending().empty()) << "the store was told it is done";
  const std::string txn = Data().ListIAPTransaction.back();
  // Text that cannot be decoded as a save forces the next launch to fall back on the backup.
  engine::Files::WriteAtomic(engine::Files::Join(hw.PersistentDir(), "data.dat"), "damaged");

  Restart();
  EXPECT_EQ(dc->Gold(), gold + 100);
  EXPECT_TRUE(IAPPurchaseFlow::IsGranted(txn));
  EXPECT_TRUE(dc->IsBuyIAPPack(kPack));
}

// Saves are written off the main thread, but when the store is told a purchase is done, the
// main file and the backup on disk both hold it.
TEST_F(PurchaseFlow, WhenTheStoreIsToldThePurchaseIsInTheSaveAndTheBackupOnDisk) {
  Relaunch();
  StoreButton(Button(kPack))->Purchase();
  ASSERT_TRUE(store().Pending().empty()) << "the store was told it is done";
  const std::string txn = Data().ListIAPTransaction.back();
  // Both files are decoded separately, so an id that reached just one of them is reported with
  // that file's name.
  for (const char* name : {"data.dat", "dataBackUp.dat"}) {
    std::ifstream in(engine::Files::Join(hw.PersistentDir(), name), std::ios::binary);  // not waiting for the writer
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto record = SaveFile::Decode(text, dc->KEY);
    ASSERT_NE(record, nullptr) << name;
    const auto& l = record->ListIAPTransaction;
    EXPECT_NE(std::find(l.begin(), l.end(), txn), l.end()) << name;
  }
}

// The preference write after the purchase's save is lost (a kill, a failed write): the spend
// total and the product's flag come back from the save.
TEST_F(PurchaseFlow, ThePurchasesSpendAndFlagReachDiskWithItsGrant) {
  // The device total starts at 1.5, so the purchase must bring it to 1.5 + 4.99 = 6.49. It is
  // saved now, while preference writes still get through.
  engine::Prefs::SetFloat("total_spended", 1.5f);
  engine::Prefs::Save();
  const std::string prefsTmp = engine::Files::Join(hw.PersistentDir(), "prefs.json.tmp");
  // A directory with something in it, sitting where the temporary file belongs, makes each
  // preference write fail while the save file is still written normally.
  std::filesystem::create_directories(prefsTmp + "/blocked");  // no preference write reaches disk
  auto* pc = Button(kPack);
  StoreButton(pc)->Purchase();
  ASSERT_TRUE(dc->IsBuyIAPPack(kPack));
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("total_spended"), 6.49f);

  // The obstacle goes before the restart, because the next launch has to write the restored values
  // to disk, as the last check demands.
  std::filesystem::remove_all(prefsTmp);
  const std::string prefsOnDisk = *engine::Files::Read(engine::Files::Join(hw.PersistentDir(), "prefs.json"));
  // Proves that the set-up worked: if the flag were already on disk, the restart would show
  // nothing about the save.
  EXPECT_EQ(prefsOnDisk.find(kPack), std::string::npos) << "the preference write was lost";

  Restart();
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("total_spended"), 6.49f);
  EXPECT_EQ(engine::Prefs::GetInt(kPack), 1);
  EXPECT_NE(engine::Files::Read(engine::Files::Join(hw.PersistentDir(), "prefs.json"))->find(kPack),
            std::string::npos);
}

// A save from before the record held the spend total takes the device's total.
TEST_F(PurchaseFlow, AnOlderSaveTakesTheDevicesSpendTotal) {
  engine::Prefs::SetFloat("total_spended", 2.99f);
  engine::Prefs::Save();
  // Zero is what a record without the field amounts to, and the load takes it as the sign to copy
  // the device's 2.99. The purchase then adds to that figure: 2.99 + 4.99 = 7.98.
  Data().TotalSpended = 0;
  dc->SaveData(false);
  Relaunch();
  EXPECT_FLOAT_EQ(Data().TotalSpended, 2.99f);
  StoreButton(Button(kPack))->Purchase();
  EXPECT_FLOAT_EQ(Data().TotalSpended, 7.98f);
  EXPECT_FLOAT_EQ(engine::Prefs::GetFloat("total_spended"), 7.98f);
}

// The store's pending file as a launch finds it.
std::string PendingFileText(long long counter, const std::vector<platform::StorePurchase>& pending) {
  nlohmann::json j;
  j["counter"] = counter;
  j["pending"] = nlohmann::json::array();
  for (const auto& p : pending)
    j["pending"].push_back(
        {{"productId", p.productId}, {"transactionId", p.transactionId}, {"receipt", p.receipt}, {"signature", p.signature}});
  return j.dump();
}

// The signature covers the exact receipt text, so the receipt must be complete before it is
// signed. The ids inside the receipt repeat the purchase's own fields, because a grant refuses a
// purchase whose transaction id differs from the one in its receipt.
platform::StorePurchase Signed(const std::string& productId, const std::string& txn) {
  platform::StorePurchase p;
  p.productId = productId;
  p.transactionId = txn;
  p.receipt = R"({"Store":"LocalStore","TransactionID":")" + txn + R"(","ProductID":")" + productId +
              R"(","PurchaseDate":1})";
  p.signature = platform::StoreReceipt::Sign(p.receipt);
  return p;
}

// A damaged pending file may hold paid purchases: it is kept aside and never written over.
TEST_F(PurchaseFlow, ADamagedPendingFileIsKeptAsideAndNotOverwritten) {
  const std::string path = engine::Files::Join(hw.PersistentDir(), "store_pending.json");
  // Cut off in the middle of a string, so it cannot be parsed, although the start of a purchase is
  // still readable in it.
  const std::string damaged = R"({"counter":7,"pending":[{"productId":"norvane.plum)";
  engine::Files::WriteAtomic(path, damaged);
  Relaunch();
  EXPECT_EQ(CountLogs("pending purchases unreadable"), 1);
  ASSERT_TRUE(engine::Files::Exists(path + ".damaged"));
  EXPECT_EQ(*engine::Files::Read(path + ".damaged"), damaged);
  // The next purchases write a new file beside it.
  StoreButton(Button(kPack))->Purchase();
  EXPECT_EQ(*engine::Files::Read(path + ".damaged"), damaged);
  // The same damage a second time: the first copy already holds the name ".damaged", so the new
  // one must go to ".damaged.1" rather than replace it.
  engine::Files::WriteAtomic(path, damaged);
  Restart();
  EXPECT_EQ(*engine::Files::Read(path + ".damaged"), damaged);
  EXPECT_EQ(*engine::Files::Read(path + ".damaged.1"), damaged);
}

// Many paid-but-ungranted purchases at a launch: all granted, with one save and one word to the
// store for the lot.
TEST_F(PurchaseFlow, ManyPendingPurchasesAtALaunchAreGrantedWithOneSave) {
  UsePack(kPack, 0.99f, {{"Coin", "3"}});
  const int n = 3000;
  std::vector<platform::StorePurchase> pending;
  for (int i = 0; i < n; ++i) pending.push_back(Signed(kPack, "LS.1." + std::to_string(i)));
  // The list now has 3001 entries for 3000 transactions, and the repeated one must add neither
  // gold nor a second record: 3000 x 3 = 9000 gold in total.
  pending.push_back(pending.front());  // delivered twice
  const int gold = dc->Gold();
  // Written before the restart, since the store reads its pending purchases when a launch begins.
  engine::Files::WriteAtomic(engine::Files::Join(hw.PersistentDir(), "store_pending.json"), PendingFileText(n, pending));
  Restart();
  // Taken between the restart and the first step, because the catcher does its granting in that
  // step; saves made by the launch itself stay out of the count.
  const int saves = dc->savesWritten;
  hw.Step(1);
  EXPECT_EQ(silent->processedCount, n);
  EXPECT_EQ(dc->Gold(), gold + 3 * n);
  EXPECT_EQ(Data().ListIAPTransaction.size(), static_cast<size_t>(n));
  EXPECT_EQ(dc->savesWritten, saves + 1);
  EXPECT_TRUE(store().Pending().empty());
  Restart();
  hw.Step(1);
  EXPECT_EQ(dc->Gold(), gold + 3 * n) << "nothing is granted twice";
}

// The transaction counter never runs past its top into negative ids; the ids stay distinct.
TEST_F(PurchaseFlow, TheStoresTransactionCounterDoesNotWrap) {
  // The file holds top - 1, so the first purchase takes the highest value there is and the next
  // two have no larger number to move on to.
  const long long top = std::numeric_limits<long long>::max();
  engine::Files::WriteAtomic(engine::Files::Join(hw.PersistentDir(), "store_pending.json"),
                             PendingFileText(top - 1, {}));
  Relaunch();
  auto* pc = Button(kPack);
  const int gold = dc->Gold();
  for (int i = 0; i < 3; ++i) StoreButton(pc)->Purchase();
  // Three full payments also show that the ids differ, since a repeated id would be refused as
  // already granted.
  EXPECT_EQ(dc->Gold(), gold + 300);
  const auto& ids = Data().ListIAPTransaction;
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[0].substr(ids[0].rfind('.') + 1), std::to_string(top));
  for (const auto& id : ids) EXPECT_EQ(id.find('-'), std::string::npos) << id;
  EXPECT_NE(ids[1], ids[2]);
}

TEST_F(PurchaseFlow, ARepeatedTransactionGrantsOnce) {
  auto* pc = Button(kPack);
  const int gold = dc->Gold();
  // The scripted outcome makes the store deliver one purchase twice. The second delivery is still
  // confirmed, or it would come back at each launch.
  store().ScriptNext({platform::StoreOutcome::Kind::Duplicate});
  StoreButton(pc)->Purchase();
  EXPECT_EQ(dc->Gold(), gold + 100);
  EXPECT_EQ(Data().ListIAP.size(), 1u);
  EXPECT_EQ(Data().ListIAP[0].Value, "1");
  EXPECT_EQ(Data().ListIAPTransaction.size(), 1u);
  EXPECT_EQ(CountLogs("already granted"), 1);
  EXPECT_TRUE(store().Pending().empty());
}

TEST_F(PurchaseFlow, ADeliveryAfterARestartOfAGrantedTransactionGrantsNothing) {
  auto p = store().AddPendingPurchase(kPack);  // held by the catcher's queue
  hw.Step(1);
  const int gold = dc->Gold();
  ASSERT_TRUE(IAPPurchaseFlow::IsGranted(p.transactionId));
  Restart();
  EXPECT_EQ(dc->Gold(), gold);
  // Called directly with the old purchase, as a store that missed the confirmation would deliver
  // it. The id was loaded from the save, so the check does not depend on anything kept in memory.
  EXPECT_EQ(IAPPurchaseFlow::Grant(p), IAPPurchaseFlow::Result::Duplicate);
  EXPECT_EQ(dc->Gold(), gold);
}

TEST_F(PurchaseFlow, AnUnknownProductGrantsNothingAndStaysPending) {
  // The store sells this product but the pack catalogue does not have it, so the payment succeeds
  // and there is nothing to grant. Leaving it unconfirmed keeps the paid purchase for a launch
  // that knows the pack.
  store().AddProduct({"norvane.plumvale.nosuchpack", "", "", 0.99f, "$0.99"});
  const int gold = dc->Gold(), saves = dc->savesWritten;
  auto* pc = Button("norvane.plumvale.nosuchpack");
  StoreButton(pc)->Purchase();
  EXPECT_EQ(dc->Gold(), gold);
  EXPECT_EQ(dc->savesWritten, saves);
  EXPECT_TRUE(Data().ListIAP.empty());
  ASSERT_EQ(store().Pending().size(), 1u);
  EXPECT_EQ(CountLogs("no such product"), 1);
  EXPECT_EQ(engine::Prefs::GetFloat("total_spended", 0), 0.f);
  // The same at the next start, through the catcher.
  Restart();
  hw.Step(2);
  EXPECT_EQ(silent->processedCount, 0);
  EXPECT_EQ(store().Pending().size(), 1u);
}

TEST_F(PurchaseFlow, ACompletionBeforeTheLoadIsGrantedAfterItAndCounted) {
  // A new run whose load is held back, with a purchase the store still holds.
  hw.Restart();
  // Builds the boot objects by hand instead of calling Restart, which would load the save as well.
  // The fixture's timer and dc must point at the new objects, because the old world is gone.
  auto& w = world();
  auto* root = w.CreateObject("Boot");
  w.CreateObject("MessageManager", root)->AddComponent<MessageManager>();
  timer = w.CreateObject("GlobalTimer", root)->AddComponent<GlobalTimer>();
  dc = w.CreateObject("DataController", root)->AddComponent<DataController>();
  AddBeforeStart();
  store().AddPendingPurchase(kPack);
  hw.Step(3);
  EXPECT_EQ(silent->iapPacks.size(), 1u);  // delivered at start, waiting for the save
  EXPECT_EQ(silent->processedCount, 0);
  dc->LoadData(false);
  // Read after the load, which replaces the balance, and before the step in which the catcher
  // works off its queue.
  const int gold = dc->Gold();
  hw.Step(1);
  EXPECT_EQ(silent->processedCount, 1);
  EXPECT_TRUE(silent->iapPacks.empty());
  EXPECT_EQ(dc->Gold(), gold + 100);
  EXPECT_TRUE(dc->IsBuyIAPPack(kPack));  // counted like a shop purchase
  EXPECT_TRUE(store().Pending().empty());
}

TEST_F(PurchaseFlow, ALateCompletionOutsideTheShopReachesTheCatcher) {
  auto* pc = Button(kPack);
  const int gold = dc->Gold();
  // The last value is the delay in seconds until the store completes the purchase, so 2.1 seconds
  // are enough to see it arrive.
  store().ScriptNext({platform::StoreOutcome::Kind::PendingThenLate, 7, 2.0});
  StoreButton(pc)->Purchase();
  // With the cell gone, nothing in the shop can take the completion, and the catcher has to. The
  // step that follows carries out the removal.
  world().Destroy(pc->gameObject());  // the panel closes meanwhile
  hw.Step(1);
  EXPECT_EQ(dc->Gold(), gold);
  hw.Advance(2.1);
  EXPECT_EQ(dc->Gold(), gold + 100);
  EXPECT_EQ(silent->processedCount, 1);
  EXPECT_TRUE(dc->IsBuyIAPPack(kPack));
}

// A deferred purchase: the "Processing" overlay closes when the catcher grants it, and gives way
// to a message when the store takes longer than the time-out.
TEST_F(PurchaseFlow, ADeferredPurchaseClosesItsProcessingOverlay) {
  // In the second case the delay of 100 must be longer than the time-out plus the 5 seconds spent
  // watching the message; otherwise the grant would arrive before the check that the gold is
  // unchanged.
  struct Case {
    const char* name;
    double delay;
    bool expectPendingMessage;
  } cases[] = {{"granted late", 2.0, false}, {"longer than the time-out", 100.0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* pc = Button(kPack);
    const int gold = dc->Gold();
    store().ScriptNext({platform::StoreOutcome::Kind::PendingThenLate, 7, c.delay});
    StoreButton(pc)->Purchase();
    ASSERT_TRUE(status->IsShown());
    EXPECT_EQ(status->transactionStatus->text, "Processing");
    if (c.expectPendingMessage) {
      hw.Advance(IAPTransactionStatus::kProcessingTimeout + 0.5);
      EXPECT_TRUE(status->IsShown());
      EXPECT_EQ(status->transactionStatus->text, "Pending");
      EXPECT_NE(status->buyStatus->text.find("not finished"), std::string::npos);
      hw.Advance(4.5);
      EXPECT_FALSE(status->IsShown()) << "the message closes itself";
      EXPECT_EQ(dc->Gold(), gold);
    }
    // Waits the full delay again, although part of it may have passed already, so the completion
    // is certainly due in both cases.
    hw.Advance(c.delay + 0.5);
    EXPECT_EQ(dc->Gold(), gold + 100);
    EXPECT_FALSE(status->IsShown());
    world().DestroyImmediate(pc->gameObject());
  }
}

TEST_F(PurchaseFlow, AFailureShowsItsReasonAndChangesNothing) {
  struct Case {
    int reason;
    const char* message;
  } cases[] = {{4, "Purchase failed: UserCancelled"}, {5, "Purchase failed: PaymentDeclined"},
               {0, "Purchase failed: PurchasingUnavailable"}};
  for (const auto& c : cases) {
    auto* pc = Button(kPack);
    const int gold = dc->Gold(), saves = dc->savesWritten;
    store().ScriptNext({platform::StoreOutcome::Kind::Fail, c.reason});
    StoreButton(pc)->Purchase();
    auto* msg = world().FindObjectOfType<MessagePanel>();
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->messageText->text, c.message);
    EXPECT_EQ(dc->Gold(), gold);
    EXPECT_EQ(dc->savesWritten, saves);
    EXPECT_TRUE(status->IsShown());
    EXPECT_EQ(status->transactionStatus->text, "Failed");
    // Closed before the next case, whose search for a message panel would otherwise find this one
    // with the previous reason.
    msg->OnClickClose();
    hw.Advance(4.2);  // the overlay closes itself
    EXPECT_FALSE(status->IsShown());
    world().DestroyImmediate(pc->gameObject());
  }
}

TEST_F(PurchaseFlow, AReceiptWithAForeignSignatureGrantsNothing) {
  // A real purchase, granted first, supplies a valid signature to reuse; the gold is read
  // afterwards so that its payment does not count.
  auto p = store().AddPendingPurchase(kPack);
  hw.Step(1);
  // Here the receipt names the new transaction and matches the purchase, but the signature was
  // made for another text.
  auto forged = p;
  forged.transactionId = "LS.forged.1";
  forged.receipt = R"({"Store":"LocalStore","TransactionID":"LS.forged.1","ProductID":")" + std::string(kPack) +
                   R"(","PurchaseDate":1})";
  const int gold = dc->Gold();
  EXPECT_EQ(IAPPurchaseFlow::Grant(forged), IAPPurchaseFlow::Result::BadReceipt);
  // The reverse case: receipt and signature still belong together, but the purchase claims an id
  // that the receipt does not name. Without that comparison, one receipt could pay under any
  // number of ids.
  auto renamed = p;
  renamed.transactionId = "LS.other.2";  // signed receipt of another transaction
  EXPECT_EQ(IAPPurchaseFlow::Grant(renamed), IAPPurchaseFlow::Result::BadReceipt);
  EXPECT_EQ(dc->Gold(), gold);
}

// The tutorial flag records that the offer was made, and it must still be set after the panel is
// closed a second time.
TEST_F(PurchaseFlow, ThePackPanelOffersSignInOnceAfterItsFirstClose) {
  for (int i = 0; i < 2; ++i) {
    auto* pc = Button(kPack);
    pc->OnClickClose();
    hw.Advance(0.6);
  }
  EXPECT_TRUE(dc->IsDoneTutorial("ShowLoginPanel"));
}

TEST_F(PurchaseFlow, ABoughtProgressPackEndsItsOffer) {
  const std::string id = "norvane.plumvale.progress1";
  UsePack(id, 2.99f, {{"Gem", "1"}});
  // Any value other than -1 serves as a running offer here; granting the pack resets it to -1,
  // even when the catcher does it without a shop cell.
  Data().ProgressPackTimeStamp = 1000;
  Data().CurrentProgressPack = 0;
  auto p = store().AddPendingPurchase(id);
  hw.Step(1);
  EXPECT_EQ(Data().ProgressPackTimeStamp, -1);
}

}  // namespace
