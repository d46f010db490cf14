#pragma once
#include <string>
#include <vector>

#include "foundation/KeyValue.h"
#include "platform/Store.h"
#include "shop/Pack.h"

// The grant of a store purchase, shared by the pack buttons and the silent processor, with the
// transaction ledger of the save:
//   the receipt's signature is checked first;
//   a transaction already in the ledger grants nothing (the store is told it is done);
//   a product id missing from "IAP_Config" grants nothing and stays pending with the store;
//   otherwise the pack is granted through the one shop grant, counted, written to the ledger and
//   saved once (with the backup), and only then is the store told that the purchase is done.
struct IAPPurchaseFlow {
  enum class Result { Granted, Duplicate, UnknownProduct, BadReceipt, NotLoaded, SaveFailed };
  // `extras` follow the pack's items (a pack button's extra item); `diceAmount` white dice are
  // added during the dice-board event. `shown` (optional) receives what the popup should list.
  static Result Grant(const platform::StorePurchase& purchase, const std::vector<KeyValue>& extras = {},
                      int diceAmount = 0, Pack* shown = nullptr);
  // Many purchases at once (the catcher's queue): one save, one backup and one word to the store
  // for all of them; the results in the purchases' order.
  static std::vector<Result> GrantBatch(const std::vector<platform::StorePurchase>& purchases);
  static bool IsGranted(const std::string& transactionId);
  static const char* ResultName(Result r);
};
