#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Text;
}

// The store's own price string of a product, refreshed each time the label becomes active. The
// product is the one of a store purchase button on the same object, when there is one. Until the
// store has initialised the text is left as it is.
class StorePriceLabel : public engine::Component {
 public:
  std::string productId;
  engine::Ref<engine::Text> priceText;

  void OnEnable() override;
};
