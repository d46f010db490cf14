/*
 * Turns a tap on the object's button into a store purchase and passes the answer on as events; the
 * answer may come after the button is gone, so the callbacks look the component up again.
 */
#include "platform/StorePurchaseButton.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"

namespace platform {

void StorePurchaseButton::Awake() {
  if (auto* b = gameObject()->GetComponent<engine::Button>()) {
    engine::Ref<StorePurchaseButton> self(this);
    b->onClick.AddListener([self] {
      if (auto* s = self.Get()) s->Purchase();
    });
  }
}

void StorePurchaseButton::Purchase() {
  onClick.Invoke();
  engine::Ref<StorePurchaseButton> self(this);
  Store::Get().Purchase(
      productId,
      [self](const StorePurchase& p) {
        auto* s = self.Get();
        // A destroyed or disabled button declines, which leaves the delivery to the outside
        // listener.
        if (!s || !s->IsActiveAndEnabled()) return false;
        s->onPurchaseComplete.Invoke(p);
        return true;
      },
      [self](const std::string& id, int reason) {
        if (auto* s = self.Get()) s->onPurchaseFailed.Invoke(id, reason);
      });
}

}  // namespace platform
