#pragma once
#include <string>

#include "engine/Component.h"

// One free daily item of the shop. The shop is not built yet: the claim is logged.
class DailyOfferElement : public engine::Component {
 public:
  std::string itemId;
  std::string prefKey;
  void OnClickFreeBtn();
};
