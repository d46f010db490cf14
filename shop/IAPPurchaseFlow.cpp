#include "shop/IAPPurchaseFlow.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "foundation/DataController.h"
#include "foundation/TryInstance.h"
#include "liveops/Event1001Data.h"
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

bool IAPPurchaseFlow::IsGranted(const std::string& transactionId) {
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->GetGameData()) return false;
  const auto& l = dc->GetGameData()->ListIAPTransaction;
  return std::find(l.begin(), l.end(), transactionId) != l.end();
}

IAPPurchaseFlow::Result IAPPurchaseFlow::Grant(const platform::StorePurchase& purchase,
                                               const std::vector<KeyValue>& extras, int diceAmount, Pack* shown) {
  const std::string what = "purchase " + purchase.productId + " (" + purchase.transactionId + ")";
  if (!platform::StoreReceipt::Verify(purchase)) {
    engine::Log::Error(what + ": the receipt's signature does not match; nothing granted");
    return Result::BadReceipt;
  }
  auto* dc = TryInstance<DataController>();
  if (!dc || !dc->isInitData || !dc->GetGameData()) return Result::NotLoaded;
  GameData& data = *dc->GetGameData();
  auto& store = platform::Store::Get();
  if (IsGranted(purchase.transactionId)) {
    engine::Log::Warning(what + ": already granted; delivery ignored");
    store.ConfirmPendingPurchase(purchase.transactionId);
    return Result::Duplicate;
  }
  const Pack* pack = IAPPackHelper::GetPack(purchase.productId);
  if (!pack) {
    engine::Log::Error(what + ": no such product in IAP_Config; nothing granted, left pending");
    return Result::UnknownProduct;
  }
  // The spend total goes into the record with the grant: the save carries it if the preference
  // write is lost (the product's flag is restored from ListIAP).
  data.TotalSpended = std::max(data.TotalSpended, engine::Prefs::GetFloat("total_spended", 0)) + pack->Price;
  engine::Prefs::SetFloat("total_spended", data.TotalSpended);
  engine::Prefs::SetInt(purchase.productId, 1);

  Pack granted = *pack;
  granted.Items.insert(granted.Items.end(), extras.begin(), extras.end());
  ShopRewards::Grant(granted.Items, "iap");
  if (diceAmount > 0) {
    data.LiveopsData.Event1001.AddDice(EEvent1001Dice::White, diceAmount);
    granted.Items.emplace_back("1001_1_1", std::to_string(diceAmount));
  }
  dc->AddListIAP(purchase.productId);
  // A bought progress pack ends its offer.
  if (StarterPackIcon::IsBuyProgressPack(purchase.productId)) data.ProgressPackTimeStamp = -1;
  data.ListIAPTransaction.push_back(purchase.transactionId);
  if (shown) *shown = granted;
  const bool dailyEntry = PackStaterData::MarkBought(purchase.productId);
  const bool saved = dc->SaveData(true);
  engine::Prefs::Save();
  if (dailyEntry) StarterPackController::OnEntryBought();
  if (!saved) {
    engine::Log::Error(what + ": granted but the save failed; the store keeps it pending");
    return Result::SaveFailed;
  }
  // A main file damaged later must not take a purchase the store forgets now.
  if (!dc->SaveBackUp()) {
    engine::Log::Error(what + ": granted but the backup could not be written; the store keeps it pending");
    return Result::SaveFailed;
  }
  store.ConfirmPendingPurchase(purchase.transactionId);
  engine::Log::Info(what + ": granted");
  return Result::Granted;
}
