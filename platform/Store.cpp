/*
 * Sells products locally and keeps each purchase in a pending list, mirrored to a file, until the
 * game confirms it. NewPurchase signs and records a purchase; Deliver then waits for the file and
 * offers it to the buyer's callback, next to the outside listener, and otherwise holds it for a
 * later listener. Initialize has to run before Purchase and offers purchases left unconfirmed by
 * an earlier run. Purchase follows a scripted outcome or opens a confirm sheet, and inFlight_
 * refuses another purchase while a sheet or a late delivery is open.
 */
#include "platform/Store.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <unordered_set>
#include <nlohmann/json.hpp>

#include "engine/Clock.h"
#include "engine/FileWriter.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace platform {

namespace {

constexpr const char* kPendingFile = "store_pending.json";

// The counter is saved beside the purchases so that numbering continues after a restart, even when
// the list is empty.
struct PendingFile {
  long long counter = 0;
  std::vector<StorePurchase> pending;
  PV_FIELDS(counter, pending)
};

std::string Hex(const unsigned char* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    // High half first, so the byte 0x4F becomes "4f".
    out += digits[p[i] >> 4];
    out += digits[p[i] & 15];
  }
  return out;
}

std::string Hmac(const std::string& key, const std::string& text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // A failed HMAC gives an empty text, which Verify cannot match because it refuses empty
  // signatures beforehand.
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(text.data()),
            text.size(), digest, &len))
    return {};
  return Hex(digest, len);
}

// With no key configured, Sign returns an empty signature and Verify refuses every purchase.
std::string ReceiptKey() { return engine::Settings::GetString("store_receipt_key"); }

}  // namespace

std::string FailureReasonName(int reason) {
  static const char* names[] = {"PurchasingUnavailable", "ExistingPurchasePending", "ProductUnavailable",
                                "SignatureInvalid",      "UserCancelled",           "PaymentDeclined",
                                "DuplicateTransaction",  "Unknown"};
  // Reason 7 and anything outside 0 to 7 both read as "Unknown".
  if (reason < 0 || reason > 7) return "Unknown";
  return names[reason];
}

// ---- receipts ----

std::string StoreReceipt::Sign(const std::string& receipt) {
  const std::string key = ReceiptKey();
  if (key.empty()) return {};
  return Hmac(key, receipt);
}

bool StoreReceipt::Verify(const StorePurchase& purchase) {
  const std::string key = ReceiptKey();
  if (key.empty() || purchase.signature.empty()) return false;
  const std::string expected = Hmac(key, purchase.receipt);
  // The lengths are compared first because CRYPTO_memcmp reads the same number of bytes from both
  // sides. Its running time does not depend on where they differ.
  if (expected.size() != purchase.signature.size() ||
      CRYPTO_memcmp(expected.data(), purchase.signature.data(), expected.size()) != 0)
    return false;
  auto j = nlohmann::json::parse(purchase.receipt, nullptr, false);
  if (!j.is_object()) return false;
  // The signature covers only the receipt text. The ids beside it must match those inside, or a
  // genuine receipt could be paired with another product.
  return j.value("TransactionID", "") == purchase.transactionId && j.value("ProductID", "") == purchase.productId;
}

// ---- the store ----

Store::Store(engine::World& world) : askToConfirm(!world.Config().headless), world_(world) {}

Store& Store::Get() { return engine::World::Current().GetService<Store>(); }

std::string Store::PendingPath() const {
  return engine::Files::Join(world_.Config().persistentDataPath, kPendingFile);
}

void Store::Initialize() {
  // A repeated call neither reloads the pending list nor delivers it again.
  if (initialized_) return;
  auto text = engine::Resources::LoadText("store_catalogue");
  std::string error;
  // A missing catalogue is logged but does not stop the start: pending purchases still load, while
  // a product that is not listed fails as ProductUnavailable.
  if (!text || !engine::JsonUtility::FromJsonOverwrite(*text, catalogue_, &error))
    engine::Log::Error("store: no product catalogue (" + error + ")");
  LoadPending();
  initialized_ = true;
  engine::Log::Info("store: ready, " + std::to_string(catalogue_.products.size()) + " products, " +
                    std::to_string(pending_.size()) + " pending");
  for (const auto& p : pending_) DeliverOutside(p);
}

const StoreProduct* Store::Product(const std::string& productId) const {
  for (const auto& p : catalogue_.products)
    if (p.id == productId) return &p;
  return nullptr;
}

void Store::LoadPending() {
  const std::string path = PendingPath();
  // No file means nothing is pending, which is normal on a first run.
  if (!engine::Files::ExistsAny(path)) return;
  std::string error;
  auto text = engine::Files::Read(path, &error);
  PendingFile file;
  if (text && engine::JsonUtility::FromJsonOverwrite(*text, file, &error)) {
    // A negative counter is raised to 0, so the next id ends in 1 or more.
    counter_ = std::max(0LL, file.counter);
    pending_ = file.pending;
    return;
  }
  // What cannot be read may hold paid purchases: it is kept aside, never written over.
  engine::Log::Error("store: pending purchases unreadable (" + error + ")");
  std::string aside = path + ".damaged";
  // Looks for a free name, from ".damaged" through ".damaged.1" up to ".damaged.999", so that
  // copies kept earlier are not overwritten.
  for (int i = 1; engine::Files::ExistsAny(aside) && i <= 999; ++i) aside = path + ".damaged." + std::to_string(i);
  std::error_code ec;
  if (!engine::Files::ExistsAny(aside)) std::filesystem::rename(path, aside, ec);
  // Success is judged by what is on disk, not by `ec`. If all the names were taken, nothing was
  // renamed, the original still exists and the lock below applies.
  if (engine::Files::ExistsAny(aside) && !engine::Files::ExistsAny(path)) {
    engine::Log::Error("store: the unreadable pending purchases were kept as " + aside);
  } else {
    // From here on SavePending and AwaitPending do nothing, so new purchases live in memory only
    // for the rest of the run.
    pendingLocked_ = true;
    engine::Log::Error("store: the unreadable pending purchases cannot be moved aside; " + path +
                       " is not written this run");
  }
}

void Store::SavePending() const {
  if (pendingLocked_) return;
  // Counter and list go out together as one snapshot, replacing the whole file.
  PendingFile file{counter_, pending_};
  world_.Writer().Write(PendingPath(), engine::JsonUtility::ToJson(file), [](bool ok) {
    if (!ok) engine::Log::Error("store: could not write the pending purchases");
  });
}

void Store::AwaitPending() const {
  if (!pendingLocked_) world_.Writer().Wait(PendingPath());
}

StorePurchase Store::NewPurchase(const std::string& productId) {
  StorePurchase p;
  p.productId = productId;
  const long long stamp = static_cast<long long>(world_.GetWallClock().UnixSeconds());
  // Never past its top into negative ids: a counter that got there (only a damaged file holds
  // one) starts again from 1, and the stamp keeps the ids apart.
  if (counter_ >= std::numeric_limits<long long>::max()) {
    engine::Log::Error("store: the transaction counter reached its top; it starts again from 1");
    counter_ = 0;
  }
  ++counter_;
  // With a stamp of 1000 and a counter that was 4, the id is "LS.1000.5".
  p.transactionId = "LS." + std::to_string(stamp) + "." + std::to_string(counter_);
  nlohmann::ordered_json r;
  r["Store"] = "LocalStore";
  r["TransactionID"] = p.transactionId;
  r["ProductID"] = productId;
  r["PurchaseDate"] = stamp;
  // The signature is made over exactly this text, so the receipt must not be reformatted later.
  // Verify hashes the stored string and does not rebuild it.
  p.receipt = r.dump();
  p.signature = StoreReceipt::Sign(p.receipt);
  // Recorded and queued for writing before the caller sees the purchase, so that Deliver has a
  // write to wait for.
  pending_.push_back(p);
  SavePending();
  return p;
}

StorePurchase Store::AddPendingPurchase(const std::string& productId) {
  StorePurchase p = NewPurchase(productId);
  if (initialized_) DeliverOutside(p);
  return p;
}

void Store::Deliver(const StorePurchase& p, const OnComplete& buyer) {
  // A purchase is granted only once the pending file that holds it is on disk.
  AwaitPending();
  // The callback's true means it took the purchase. On false, or without a callback, the purchase
  // goes to the outside listener.
  if (buyer && buyer(p)) return;
  DeliverOutside(p);
}

void Store::DeliverOutside(const StorePurchase& p) {
  AwaitPending();
  // A refused purchase is held as well, and is offered again when a listener is next set.
  if (outsideComplete_ && outsideComplete_(p)) return;
  heldForListener_.push_back(p);
}

void Store::SetOutsideListener(OnComplete onComplete, OnFail onFail) {
  outsideComplete_ = std::move(onComplete);
  outsideFail_ = std::move(onFail);
  // The held list is moved out first because DeliverOutside may append to heldForListener_ again,
  // which would disturb a loop over that same vector.
  auto held = std::move(heldForListener_);
  heldForListener_.clear();
  for (const auto& p : held) DeliverOutside(p);
}

void Store::ConfirmPendingPurchase(const std::string& transactionId) { ConfirmPendingPurchases({transactionId}); }

void Store::ConfirmPendingPurchases(const std::vector<std::string>& transactionIds) {
  // Unknown or repeated ids do no harm, and a batch causes at most one write, none if nothing
  // matched.
  const std::unordered_set<std::string> done(transactionIds.begin(), transactionIds.end());
  const auto before = pending_.size();
  std::erase_if(pending_, [&](const StorePurchase& p) { return done.count(p.transactionId) > 0; });
  if (pending_.size() != before) SavePending();
}

void Store::Purchase(const std::string& productId, OnComplete onComplete, OnFail onFail) {
  // Captures by reference, so it may only be used before this call returns. The paths that finish
  // later do not use it.
  auto fail = [&](PurchaseFailureReason r) {
    if (onFail) onFail(productId, static_cast<int>(r));
  };
  // The order decides the reason given: an unknown product is reported as ProductUnavailable even
  // while another purchase is open.
  if (!initialized_) return fail(PurchaseFailureReason::PurchasingUnavailable);
  const StoreProduct* product = Product(productId);
  if (!product) return fail(PurchaseFailureReason::ProductUnavailable);
  if (inFlight_) return fail(PurchaseFailureReason::ExistingPurchasePending);
  // A scripted outcome takes precedence over the sheet, so scripted purchases need no click.
  if (script_.empty() && askToConfirm) {
    inFlight_ = true;
    askedProduct_ = productId;
    // The callbacks are kept in members because the answer comes from a button press after this
    // call has returned.
    askedComplete_ = std::move(onComplete);
    askedFail_ = std::move(onFail);
    ShowConfirmSheet(*product);
    return;
  }
  StoreOutcome outcome;
  if (!script_.empty()) {
    outcome = script_.front();
    script_.pop_front();
  }
  switch (outcome.kind) {
    case StoreOutcome::Kind::Complete:
      Deliver(NewPurchase(productId), onComplete);
      break;
    case StoreOutcome::Kind::Fail:
      // Reasons outside 0 to 7 are turned into 7, so a scripted 12 is reported as 7.
      fail(static_cast<PurchaseFailureReason>(outcome.reason < 0 || outcome.reason > 7 ? 7 : outcome.reason));
      break;
    case StoreOutcome::Kind::Duplicate: {
      // One purchase with one transaction id is delivered twice. The pending list holds it once,
      // so a single confirmation settles both.
      StorePurchase p = NewPurchase(productId);
      Deliver(p, onComplete);
      Deliver(p, onComplete);
      break;
    }
    case StoreOutcome::Kind::PendingThenLate: {
      StorePurchase p = NewPurchase(productId);
      // Blocks other purchases until the delay has passed. The purchase is already recorded, but
      // it reaches the outside listener, and neither of the buyer's callbacks is called.
      inFlight_ = true;
      world_.DelayCall(
          outcome.delay,
          [this, p] {
            inFlight_ = false;
            DeliverOutside(p);
          },
          /*unscaled=*/true);
      break;
    }
  }
}

void Store::AnswerConfirm(bool buy) {
  // A late delivery also sets inFlight_ but leaves askedProduct_ empty, so an answer without an
  // open question is ignored.
  if (!inFlight_ || askedProduct_.empty()) return;
  inFlight_ = false;
  if (auto* sheet = confirmSheet.Get()) world_.Destroy(sheet);
  confirmSheet.Reset();
  // Product and callbacks are moved to locals and the members cleared before either callback runs,
  // so a callback can start another purchase without its new question being overwritten.
  const std::string productId = std::move(askedProduct_);
  askedProduct_.clear();
  OnComplete done = std::move(askedComplete_);
  OnFail failed = std::move(askedFail_);
  if (buy)
    Deliver(NewPurchase(productId), done);
  else if (failed)
    failed(productId, static_cast<int>(PurchaseFailureReason::UserCancelled));
}

void Store::ShowConfirmSheet(const StoreProduct& product) {
  auto* root = world_.CreateObject("StoreConfirmSheet");
  // The sheet has to outlive a scene change: inFlight_ stays set until one of its buttons is
  // pressed.
  world_.DontDestroyOnLoad(root);
  root->AddComponent<engine::RectTransform>()->Stretch();
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  // A high order puts the sheet above canvases sorted lower.
  canvas->sortingOrder = 3000;
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {540, 960};
  scaler->matchWidthOrHeight = 0.5f;
  root->AddComponent<engine::Image>()->color = {0, 0, 0, 0.6f};
  auto node = [this](const std::string& name, engine::GameObject* parent, engine::Vec2 size, engine::Vec2 at) {
    auto* go = world_.CreateObject(name, parent);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(at);
    return go;
  };
  auto* box = node("Sheet", root, {480, 300}, {0, -300});
  box->AddComponent<engine::Image>()->color = {0.97f, 0.97f, 0.99f, 1};
  auto* title = node("Title", box, {440, 120}, {0, 70})->AddComponent<engine::Text>();
  // A product without a title is shown by its id, and one without a price text by its plain
  // number.
  title->text = "Buy " + (product.title.empty() ? product.id : product.title) + "\nfor " +
                (product.priceText.empty() ? std::to_string(product.price) : product.priceText) + "?";
  title->fontSize = 28;
  title->color = {0.1f, 0.1f, 0.15f, 1};
  auto button = [&](const std::string& name, const std::string& label, float x, engine::Color c, bool buy) {
    auto* b = node(name, box, {200, 70}, {x, -80});
    b->AddComponent<engine::Image>()->color = c;
    // `this` and `buy` are captured by value because the click comes after the enclosing function
    // and its locals are gone.
    b->AddComponent<engine::Button>()->onClick.AddListener([this, buy] { AnswerConfirm(buy); });
    auto* t = node("Text", b, {190, 60}, {0, 0})->AddComponent<engine::Text>();
    t->text = label;
    t->fontSize = 28;
    t->color = {1, 1, 1, 1};
  };
  // Centres 230 apart and a width of 200 leave a gap of 30 between the buttons.
  button("BtnCancel", "Cancel", -115, {0.55f, 0.55f, 0.6f, 1}, false);
  button("BtnBuy", "Buy", 115, {0.2f, 0.5f, 0.95f, 1}, true);
  // Remembered so that AnswerConfirm can remove the sheet.
  confirmSheet = root;
}

}  // namespace platform
