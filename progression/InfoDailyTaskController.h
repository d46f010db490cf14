#pragma once
#include <string>

#include "engine/Component.h"

// The information popup of the daily orders.
class InfoDailyTaskController : public engine::Component {
 public:
  std::string Tutorial = "Tutorial/DailyTask";
  void OnHide();

 private:
  bool hiding_ = false;
};
