#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/ui/UiEvent.h"
#include "platform/Store.h"

namespace platform {

// The purchasing library's store button: bound to a product id, it starts the store purchase
// when its button is tapped and reports the completion or the failure. It needs an
// engine::Button on its object.
class StorePurchaseButton : public engine::Component {
 public:
  std::string productId;
  engine::UiEvent<> onClick;  // before the purchase starts
  engine::UiEvent<const StorePurchase&> onPurchaseComplete;
  engine::UiEvent<const std::string&, int> onPurchaseFailed;

  void Awake() override;
  // The tap: onClick, then the store purchase.
  void Purchase();
};

}  // namespace platform
