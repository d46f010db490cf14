#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/Singleton.h"
#include "platform/Store.h"

// The catcher of store purchases completed while no pack button listens: late completions,
// purchases made outside the shop and those the store delivers at start. It lives for the whole
// run (boot scene); what arrives before the save has loaded waits for canProcessIAP, set by the
// data load. Each is granted through the purchase flow (counted like a shop purchase, no popup).
class IAPSilentProcesser : public Singleton<IAPSilentProcesser> {
 public:
  bool canProcessIAP = false;
  std::vector<platform::StorePurchase> iapPacks;  // waiting, in arrival order
  int processedCount = 0;                         // purchases granted by this catcher

  void Awake() override;
  void Start() override;
  void Update() override;
  // The store's outside listener.
  bool OnCompletePurchase(const platform::StorePurchase& product);
  void OnFailPurchase(const std::string& productId, int reason);
  // Grants what waits (once the data is loaded).
  void ProcessQueue();

 private:
  std::unordered_set<std::string> waiting_;  // transaction ids in iapPacks
};
