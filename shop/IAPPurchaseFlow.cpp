/*
 * Turns store purchases into items in the save and reports a granted one to the store only after
 * the save and its backup are written. Grant takes one purchase and GrantBatch a list; both pass
 * each purchase through GrantOne, which checks it and applies it, and then call SaveGrants once.
 * They share the transaction ids kept in the game data, copied into a set for the lookup. Without
 * loaded game data nothing is applied.
 */
#include "shop/IAPPurchaseFlow.h"

#include <algorithm>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/DataController.h"
#include "foundation/Event1001Data.h"
#include "foundation/TryInstance.h"
#include "shop/DailyPack.h"
#include "shop/Packs.h"
#include "shop/ShopRewards.h"
#include "shop/StarterPackIcon.h"

const char* IAPPurchaseFlow::ResultName(Result r) {
  switch (r) {
    case Result::Granted: return "granted";
    case Result::Duplicate: return "already granted";
    case Result::UnknownProduct: return "unknown product";
    case Result::BadReceipt: return "receipt signature invalid";
    case Result::NotLoaded: return "data not loaded";
    case Result::SaveFailed: return "granted, save failed";
  }
  return "?";
}

// Also false while the game data is not loaded, so false alone does not prove that the transaction
// was never granted.
bool IAPPurchaseFlow::IsGranted(const std::string& transactionId) {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return false;
  const auto& l = dc->GetGameData()->ListIAPTransaction;
  return std::find(l.begin(), l.end(), transactionId) != l.end();
}

namespace {

// One purchase granted into the record (saved by the caller). `ledger` holds the granted ids.
IAPPurchaseFlow::Result GrantOne(DataController& dc, const platform::StorePurchase& purchase,
                                 std::unordered_set<std::string>& ledger, const std::vector<KeyValue>& extras,
                                 int diceAmount, Pack* shown, bool& dailyEntry) {
  using Result = IAPPurchaseFlow::Result;
  const std::string what = "purchase " + purchase.productId + " (" + purchase.transactionId + ")";
  // The three checks come before the first change, so a refused purchase leaves the record, the
  // preferences and the ledger as they were.
  if (!platform::StoreReceipt::Verify(purchase)) {
    engine::Log::Error(what + ": the receipt's signature does not match; nothing granted");
    return Result::BadReceipt;
  }
  // The set also holds ids granted earlier in the same batch, so an id listed twice in one batch
  // pays out once.
  if (ledger.count(purchase.transactionId)) {
    engine::Log::Warning(what + ": already granted; delivery ignored");
    return Result::Duplicate;
  }
  const Pack* pack = IAPPackHelper::GetPack(purchase.productId);
  if (!pack) {
    engine::Log::Error(what + ": no such product in IAP_Config; nothing granted, left pending");
    return Result::UnknownProduct;
  }
  // The larger of the two totals is the base: with 10 in the record, 15 in the preference and a
  // price of 5, both become 20.
  GameData& data = *dc.GetGameData();
  // The spend total goes into the record with the grant: the save carries it if the preference
  // write is lost (the product's flag is restored from ListIAP).
  data.TotalSpended = std::max(data.TotalSpended, engine::Prefs::GetFloat("total_spended", 0)) + pack->Price;
  engine::Prefs::SetFloat("total_spended", data.TotalSpended);
  engine::Prefs::SetInt(purchase.productId, 1);

  // Works on a copy, because the extras and the dice line must not end up in the configured pack.
  Pack granted = *pack;
  granted.Items.insert(granted.Items.end(), extras.begin(), extras.end());
  ShopRewards::Grant(granted.Items, "iap");
  // The dice go straight to the event data. Their item line is added after ShopRewards::Grant has
  // run, so it only serves the popup's list and is not paid a second time.
  if (diceAmount > 0) {
    data.LiveopsData.Event1001.AddDice(EEvent1001Dice::White, diceAmount);
    granted.Items.emplace_back("1001_1_1", std::to_string(diceAmount));
  }
  dc.AddListIAP(purchase.productId);
  // A bought progress pack ends its offer.
  if (StarterPackIcon::IsBuyProgressPack(purchase.productId)) data.ProgressPackTimeStamp = -1;
  // Both are needed: the list is what gets saved, the set is what later GrantOne calls of the same
  // batch look at.
  data.ListIAPTransaction.push_back(purchase.transactionId);
  ledger.insert(purchase.transactionId);
  if (shown) *shown = granted;
  // MarkBought stands first in the "or" so that it runs for each purchase; the other way round, it
  // would be skipped once dailyEntry is true.
  dailyEntry = PackStaterData::MarkBought(purchase.productId) || dailyEntry;
  engine::Log::Info(what + ": granted");
  return Result::Granted;
}

// Writes what the grants changed: the save, the backup and the preferences, in one go.
bool SaveGrants(DataController& dc, bool dailyEntry) {
  // The backup is tried only after the main save succeeded, and the function returns true only
  // when both were written.
  const bool saved = dc.SaveDataAndWait(true);
  // A main file damaged later must not take a purchase the store forgets now.
  const bool backedUp = saved && dc.SaveBackUpAndWait();
  engine::Prefs::Save();
  // Runs even when the save failed, since the grant has already been applied in memory.
  if (dailyEntry) StarterPackController::OnEntryBought();
  if (!saved) engine::Log::Error("purchases granted but the save failed; the store keeps them pending");
  if (saved && !backedUp)
    engine::Log::Error("purchases granted but the backup could not be written; the store keeps them pending");
  return backedUp;
}

}  // namespace

IAPPurchaseFlow::Result IAPPurchaseFlow::Grant(const platform::StorePurchase& purchase,
                                               const std::vector<KeyValue>& extras, int diceAmount, Pack* shown) {
  // Checked before the game data is looked up, so a bad receipt is reported as BadReceipt even
  // while the data is not loaded.
  if (!platform::StoreReceipt::Verify(purchase)) {
    engine::Log::Error("purchase " + purchase.productId + " (" + purchase.transactionId +
                       "): the receipt's signature does not match; nothing granted");
    return Result::BadReceipt;
  }
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->isInitData || !dc->GetGameData()) return Result::NotLoaded;
  const auto& l = dc->GetGameData()->ListIAPTransaction;
  std::unordered_set<std::string> ledger;
  // One id is enough here, because GrantOne only looks up this purchase; GrantBatch copies the
  // whole list instead.
  if (std::find(l.begin(), l.end(), purchase.transactionId) != l.end()) ledger.insert(purchase.transactionId);
  bool dailyEntry = false;
  Result r = GrantOne(*dc, purchase, ledger, extras, diceAmount, shown, dailyEntry);
  auto& store = platform::Store::Get();
  if (r == Result::Duplicate) store.ConfirmPendingPurchase(purchase.transactionId);
  if (r != Result::Granted) return r;
  // Leaves before the confirmation, so the store still counts the purchase as pending.
  if (!SaveGrants(*dc, dailyEntry)) return Result::SaveFailed;
  store.ConfirmPendingPurchase(purchase.transactionId);
  return Result::Granted;
}

std::vector<IAPPurchaseFlow::Result> IAPPurchaseFlow::GrantBatch(const std::vector<platform::StorePurchase>& purchases) {
  // Preset to NotLoaded, so the early return below still gives one result per purchase and the
  // caller can queue them all again.
  std::vector<Result> results(purchases.size(), Result::NotLoaded);
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->isInitData || !dc->GetGameData()) return results;
  const auto& l = dc->GetGameData()->ListIAPTransaction;
  std::unordered_set<std::string> ledger(l.begin(), l.end());
  std::vector<std::string> duplicates, granted;
  bool dailyEntry = false;
  for (size_t i = 0; i < purchases.size(); ++i) {
    results[i] = GrantOne(*dc, purchases[i], ledger, {}, 0, nullptr, dailyEntry);
    if (results[i] == Result::Duplicate) duplicates.push_back(purchases[i].transactionId);
    if (results[i] == Result::Granted) granted.push_back(purchases[i].transactionId);
  }
  auto& store = platform::Store::Get();
  // One save covers the whole batch, so its failure turns each Granted result into SaveFailed and
  // takes those ids off the list to confirm.
  if (!granted.empty() && !SaveGrants(*dc, dailyEntry)) {
    for (auto& r : results)
      if (r == Result::Granted) r = Result::SaveFailed;
    granted.clear();
  }
  granted.insert(granted.end(), duplicates.begin(), duplicates.end());
  store.ConfirmPendingPurchases(granted);
  return results;
}
