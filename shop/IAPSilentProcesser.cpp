#include "shop/IAPSilentProcesser.h"

#include "engine/Log.h"
#include "foundation/TryInstance.h"
#include "shop/IAPPurchaseFlow.h"
#include "shop/IAPTransactionStatus.h"

void IAPSilentProcesser::Awake() { Singleton<IAPSilentProcesser>::Awake(); }

void IAPSilentProcesser::Start() {
  if (Instance() != this) return;
  auto& store = platform::Store::Get();
  store.Initialize();
  engine::Ref<IAPSilentProcesser> self(this);
  store.SetOutsideListener(
      [self](const platform::StorePurchase& p) {
        auto* s = self.Get();
        return s && s->OnCompletePurchase(p);
      },
      [self](const std::string& id, int reason) {
        if (auto* s = self.Get()) s->OnFailPurchase(id, reason);
      });
}

bool IAPSilentProcesser::OnCompletePurchase(const platform::StorePurchase& product) {
  if (!waiting_.insert(product.transactionId).second) return true;  // already waiting
  iapPacks.push_back(product);
  ProcessQueue();
  return true;
}

void IAPSilentProcesser::OnFailPurchase(const std::string& productId, int reason) {
  engine::Log::Info("store: purchase of " + productId + " failed outside the shop (" +
                    platform::FailureReasonName(reason) + ")");
  if (auto* status = TryInstance<IAPTransactionStatus>()) status->OnPurchaseEnded(false, productId, reason);
}

void IAPSilentProcesser::Update() {
  if (!iapPacks.empty()) ProcessQueue();
}

void IAPSilentProcesser::ProcessQueue() {
  if (!canProcessIAP || iapPacks.empty()) return;
  auto waiting = std::move(iapPacks);
  iapPacks.clear();
  waiting_.clear();
  // All that waits is granted with one save.
  const auto results = IAPPurchaseFlow::GrantBatch(waiting);
  int granted = 0;
  for (size_t i = 0; i < waiting.size(); ++i) {
    const auto r = results[i];
    if (r == IAPPurchaseFlow::Result::NotLoaded) {
      iapPacks.push_back(waiting[i]);
      waiting_.insert(waiting[i].transactionId);
      continue;
    }
    if (r == IAPPurchaseFlow::Result::Granted || r == IAPPurchaseFlow::Result::SaveFailed) ++granted;
    // An unknown product or a bad receipt is logged by the flow and stays pending with the
    // store, which delivers it again at the next start.
  }
  processedCount += granted;
  // A deferred purchase of the shop ends here: its "Processing" overlay closes.
  if (granted > 0)
    if (auto* status = TryInstance<IAPTransactionStatus>()) status->OnPurchaseEnded(true, waiting.back().productId, 7);
}
