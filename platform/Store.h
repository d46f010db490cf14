#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "engine/Object.h"
#include "engine/World.h"

namespace engine {
class GameObject;
}

namespace platform {

// Why a store purchase failed; the numbers are the store library's.
enum class PurchaseFailureReason : int {
  PurchasingUnavailable = 0,
  ExistingPurchasePending = 1,
  ProductUnavailable = 2,
  SignatureInvalid = 3,
  UserCancelled = 4,
  PaymentDeclined = 5,
  DuplicateTransaction = 6,
  Unknown = 7,
};
// "UserCancelled" for 4; "Unknown" for a number outside 0 to 7.
std::string FailureReasonName(int reason);

// One product of the store's catalogue file ("store_catalogue" in the shipped data).
struct StoreProduct {
  std::string id;
  std::string storeSpecificId;  // the id in the store's own console
  std::string title;
  float price = 0;
  std::string priceText;  // the localised price string
  PV_FIELDS(id, storeSpecificId, title, price, priceText)
};

struct StoreCatalogue {
  std::vector<StoreProduct> products;
  PV_FIELDS(products)
};

// A completed purchase as the store delivers it: every delivery carries its transaction id and
// a receipt signed by the store.
struct StorePurchase {
  std::string productId;
  std::string transactionId;
  std::string receipt;    // JSON text naming the store, the transaction, the product and the date
  std::string signature;  // hex HMAC-SHA256 of the receipt
  PV_FIELDS(productId, transactionId, receipt, signature)
};

// Receipt signing and the game's check of it, on the key of the setting "store_receipt_key".
struct StoreReceipt {
  static std::string Sign(const std::string& receipt);
  // The signature matches and the receipt names this purchase's transaction and product.
  static bool Verify(const StorePurchase& purchase);
};

// What the store does with the next purchase a test asks for.
struct StoreOutcome {
  enum class Kind {
    Complete,         // delivered to the buyer at once
    Fail,             // the buyer hears the failure reason
    PendingThenLate,  // the store holds it; it reaches the outside listener `delay` s later
    Duplicate,        // the same transaction is delivered twice
  };
  Kind kind = Kind::Complete;
  int reason = 7;
  double delay = 0;
};

// Local stand-in for the device's store and its purchasing library. Purchases stay pending
// (kept in "store_pending.json" in the persistent folder) until the game confirms them, and
// are delivered again at every start until then.
class Store : public engine::WorldService {
 public:
  explicit Store(engine::World& world);
  static Store& Get();  // the current world's

  // A buyer's completion returns false when nobody listens any more: the delivery then goes to
  // the outside listener.
  using OnComplete = std::function<bool(const StorePurchase&)>;
  using OnFail = std::function<void(const std::string& productId, int reason)>;

  // Reads the catalogue and the pending purchases; the pending ones are delivered to the outside
  // listener (held until one is set). A second call does nothing.
  void Initialize();
  bool IsInitialized() const { return initialized_; }
  const StoreProduct* Product(const std::string& productId) const;
  const std::vector<StoreProduct>& Products() const { return catalogue_.products; }

  void Purchase(const std::string& productId, OnComplete onComplete, OnFail onFail);
  // The listener for purchases completed outside the shop.
  void SetOutsideListener(OnComplete onComplete, OnFail onFail);
  // The game has granted and saved the purchase: the store forgets it.
  void ConfirmPendingPurchase(const std::string& transactionId);
  // The same for many at once (one write of the pending file).
  void ConfirmPendingPurchases(const std::vector<std::string>& transactionIds);
  const std::vector<StorePurchase>& Pending() const { return pending_; }

  // Test scripting: outcomes for the next purchases, in order (none queued: complete, or the
  // confirm sheet when `askToConfirm`).
  void ScriptNext(StoreOutcome outcome) { script_.push_back(outcome); }
  // Adds a product to the catalogue (tests).
  void AddProduct(StoreProduct product) { catalogue_.products.push_back(std::move(product)); }
  // A purchase made outside this run (another device, a family member, a crash before the
  // grant): pending at once, delivered to the outside listener.
  StorePurchase AddPendingPurchase(const std::string& productId);
  // In the window the store asks before it charges: a sheet naming the product and its price
  // (on by default in a window, off headless).
  bool askToConfirm = false;
  engine::Ref<engine::GameObject> confirmSheet;
  // The sheet's answers (its buttons call these).
  void AnswerConfirm(bool buy);

 private:
  StorePurchase NewPurchase(const std::string& productId);
  void Deliver(const StorePurchase& p, const OnComplete& buyer);
  void DeliverOutside(const StorePurchase& p);
  void LoadPending();
  void SavePending() const;
  void ShowConfirmSheet(const StoreProduct& product);
  std::string PendingPath() const;
  // Blocks until the pending file's queued writes are on disk.
  void AwaitPending() const;

  engine::World& world_;
  bool initialized_ = false;
  bool inFlight_ = false;
  StoreCatalogue catalogue_;
  std::vector<StorePurchase> pending_;
  std::vector<StorePurchase> heldForListener_;
  std::deque<StoreOutcome> script_;
  OnComplete outsideComplete_;
  OnFail outsideFail_;
  // The purchase waiting on the confirm sheet.
  std::string askedProduct_;
  OnComplete askedComplete_;
  OnFail askedFail_;
  long long counter_ = 0;
  // The pending file could not be read nor moved aside: it is not written this run.
  bool pendingLocked_ = false;
};

}  // namespace platform
