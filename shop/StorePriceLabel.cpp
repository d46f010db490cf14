/*
 * Looks up a label's product in the initialised store on activation and copies its price text.
 */
#include "shop/StorePriceLabel.h"

#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "platform/Store.h"
#include "platform/StorePurchaseButton.h"

void StorePriceLabel::OnEnable() {
  if (auto* button = gameObject()->GetComponent<platform::StorePurchaseButton>()) productId = button->productId;
  auto& store = platform::Store::Get();
  if (!store.IsInitialized()) return;
  const auto* product = store.Product(productId);
  auto* text = priceText.Get();
  // An unknown product or unset label leaves the text unchanged.
  if (product && text) text->text = product->priceText;
}
