#pragma once
#include <string>

#include "engine/Component.h"

// One free daily item of the shop. The shop around it is not built yet.
class DailyOfferElement : public engine::Component {
 public:
  std::string itemId;   // the free item
  std::string prefKey;  // preference holding the date of the last claim (yyyymmdd)
  bool claimedToday = false;
  // Puts the item into the reward queue, counts daily mission 2, saves and stamps the day.
  void OnClickFreeBtn();
};
