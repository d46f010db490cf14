/*
 * Drives the store through purchases, scripted outcomes, the confirm sheet and a restart, and
 * checks which callback hears of each result. The fixture's callbacks append to three vectors:
 * purchases the buyer accepted, purchases the outside listener took, and failure reasons. A
 * delivered purchase stays pending until the game confirms it, and what is still pending comes
 * back after a restart. Initialize has to run before a purchase can succeed, and ScriptNext has to
 * run before the purchase whose outcome it sets.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "platform/Store.h"
#include "tests/support/HeadlessWorld.h"

namespace {

using platform::Store;
using platform::StoreOutcome;
using platform::StorePurchase;

class StoreStandIn : public HeadlessTest {
 protected:
  Store& store() { return Store::Get(); }
  std::vector<StorePurchase> got, outside;
  std::vector<int> failures;
  // With listening false the callback records nothing and returns false, which tells the store
  // that the buyer did not take the purchase; it then goes to the outside listener.
  void Buy(const std::string& id, bool listening = true) {
    store().Purchase(
        id,
        [this, listening](const StorePurchase& p) {
          if (listening) got.push_back(p);
          return listening;
        },
        [this](const std::string&, int reason) { failures.push_back(reason); });
  }
  void Listen() {
    store().SetOutsideListener(
        [this](const StorePurchase& p) {
          outside.push_back(p);
          return true;
        },
        nullptr);
  }
};

TEST_F(StoreStandIn, ReadsTheShippedCatalogue) {
  store().Initialize();
  const auto* p = store().Product("norvane.plumvale.gempack1");
  ASSERT_NE(p, nullptr);
  EXPECT_FLOAT_EQ(p->price, 0.99f);
  EXPECT_EQ(p->priceText, "$0.99");
}

TEST_F(StoreStandIn, EachDeliveryCarriesAFreshTransactionAndASignedReceipt) {
  store().Initialize();
  Buy("norvane.plumvale.gempack1");
  Buy("norvane.plumvale.gempack1");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_NE(got[0].transactionId, got[1].transactionId);
  for (const auto& p : got) {
    EXPECT_TRUE(platform::StoreReceipt::Verify(p));
    EXPECT_NE(p.receipt.find(p.transactionId), std::string::npos);
  }
  auto tampered = got[0];
  // Flipping the lowest bit changes one character and keeps the length, so verification has to
  // notice the content itself.
  tampered.receipt[tampered.receipt.size() - 2] ^= 1;
  EXPECT_FALSE(platform::StoreReceipt::Verify(tampered));
  // The receipt is left as issued and the product is changed, so this passes only if the receipt
  // is tied to the product id.
  auto swapped = got[0];
  swapped.productId = "norvane.plumvale.gempack6";
  EXPECT_FALSE(platform::StoreReceipt::Verify(swapped));
  EXPECT_EQ(store().Pending().size(), 2u);  // until the game confirms them
}

TEST_F(StoreStandIn, ScriptedOutcomes) {
  store().Initialize();
  Listen();
  store().ScriptNext({StoreOutcome::Kind::Fail, 4});
  Buy("norvane.plumvale.gempack1");
  EXPECT_EQ(failures, std::vector<int>{4});
  EXPECT_TRUE(store().Pending().empty());

  // One Buy reaches the buyer twice with the same transaction. The scripted failure before it
  // delivered nothing, so got holds exactly these two.
  store().ScriptNext({StoreOutcome::Kind::Duplicate});
  Buy("norvane.plumvale.gempack1");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].transactionId, got[1].transactionId);

  // The last number is the delay in seconds: at 2.9 nothing has come, at 3.1 the purchase has, and
  // it goes to the outside listener. Until then a second purchase fails at once with reason 1.
  store().ScriptNext({StoreOutcome::Kind::PendingThenLate, 7, 3});
  Buy("norvane.plumvale.gempack2");
  Buy("norvane.plumvale.gempack2");  // a second purchase while one is pending
  EXPECT_EQ(failures.back(), 1);
  hw.Advance(2.9);
  EXPECT_TRUE(outside.empty());
  hw.Advance(0.2);
  ASSERT_EQ(outside.size(), 1u);
  EXPECT_EQ(outside[0].productId, "norvane.plumvale.gempack2");
}

TEST_F(StoreStandIn, RefusesWhatItCannotSell) {
  Buy("norvane.plumvale.gempack1");  // not initialised
  store().Initialize();
  Buy("norvane.plumvale.nosuch");
  EXPECT_EQ(failures, (std::vector<int>{0, 2}));
}

TEST_F(StoreStandIn, ACompletionNobodyListensToGoesToTheOutsideListener) {
  store().Initialize();
  Buy("norvane.plumvale.gempack1", false);  // held until a listener is set
  // Setting the listener hands over the held purchase during the call; no time is advanced before
  // the check.
  Listen();
  ASSERT_EQ(outside.size(), 1u);
}

TEST_F(StoreStandIn, UnconfirmedPurchasesAreDeliveredAgainAtStart) {
  store().Initialize();
  Buy("norvane.plumvale.gempack1");
  Buy("norvane.plumvale.gempack2");
  // Confirming takes the first purchase out of the pending ones, so the restart has just the
  // second to deliver.
  store().ConfirmPendingPurchase(got[0].transactionId);
  const std::string kept = got[1].transactionId;
  hw.Restart();
  Listen();
  store().Initialize();
  ASSERT_EQ(outside.size(), 1u);
  EXPECT_EQ(outside[0].transactionId, kept);
  // New transactions go on from the kept counter.
  Buy("norvane.plumvale.gempack1");
  EXPECT_NE(got.back().transactionId, kept);
}

// The pending file is written off the main thread, but a purchase reaches the game (buyer or
// outside listener, at once, twice or late) only once the file on disk holds it.
TEST_F(StoreStandIn, EveryDeliveryFindsItsPurchaseInThePendingFileOnDisk) {
  const std::string file = engine::Files::Join(hw.PersistentDir(), "store_pending.json");
  auto onDisk = [&file](const std::string& transactionId) {
    std::ifstream in(file, std::ios::binary);  // the disk as it is, not waiting for the writer
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find(transactionId) != std::string::npos;
  };
  store().Initialize();
  int checked = 0;
  store().SetOutsideListener(
      [&](const StorePurchase& p) {
        EXPECT_TRUE(onDisk(p.transactionId)) << "outside delivery of " << p.transactionId;
        ++checked;
        return true;
      },
      nullptr);
  struct Case {
    StoreOutcome outcome;
    bool buyerListens;
    int calls;  // of the buyer and the outside listener together
  };
  // A buyer who takes the purchase makes 1 call, a duplicate makes 2, and a buyer who refuses
  // makes 2: its own and the outside listener's. The late case makes 1, outside, after a second.
  for (const Case& c : {Case{{StoreOutcome::Kind::Complete}, true, 1}, Case{{StoreOutcome::Kind::Duplicate}, true, 2},
                        Case{{StoreOutcome::Kind::Complete}, false, 2},
                        Case{{StoreOutcome::Kind::PendingThenLate, 7, 1}, true, 1}}) {
    const int before = checked;
    store().ScriptNext(c.outcome);
    store().Purchase(
        "norvane.plumvale.gempack1",
        [&](const StorePurchase& p) {
          EXPECT_TRUE(onDisk(p.transactionId)) << "buyer's delivery of " << p.transactionId;
          ++checked;
          return c.buyerListens;
        },
        nullptr);
    hw.Advance(2);
    EXPECT_EQ(checked - before, c.calls) << static_cast<int>(c.outcome.kind);
  }
}

TEST_F(StoreStandIn, TheConfirmSheetNamesTheProductAndItsPrice) {
  store().Initialize();
  // The purchase now waits for AnswerConfirm: got stays empty while the sheet is up, false ends it
  // with reason 4, and true delivers it before the call returns.
  store().askToConfirm = true;
  Buy("norvane.plumvale.gempack2");
  auto* sheet = store().confirmSheet.Get();
  ASSERT_NE(sheet, nullptr);
  auto* title = sheet->Find("Sheet/Title")->GetComponent<engine::Text>();
  EXPECT_NE(title->text.find("$4.99"), std::string::npos);
  EXPECT_NE(title->text.find("Gem pack 2"), std::string::npos);
  EXPECT_TRUE(got.empty());
  store().AnswerConfirm(false);
  EXPECT_EQ(failures, std::vector<int>{4});
  Buy("norvane.plumvale.gempack2");
  store().AnswerConfirm(true);
  EXPECT_EQ(got.size(), 1u);
}

TEST_F(StoreStandIn, ReasonNames) {
  const char* names[] = {"PurchasingUnavailable", "ExistingPurchasePending", "ProductUnavailable", "SignatureInvalid",
                         "UserCancelled",         "PaymentDeclined",         "DuplicateTransaction", "Unknown"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(platform::FailureReasonName(i), names[i]);
  EXPECT_EQ(platform::FailureReasonName(42), "Unknown");
}

}  // namespace
