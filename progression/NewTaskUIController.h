#pragma once
#include <string>

#include "foundation/Singleton.h"

// The order strip of the merge scene. Until the orders are built no order can be served, so
// no board item is marked as servable.
class NewTaskUIController : public Singleton<NewTaskUIController> {
 public:
  bool TaskCanDoneConditionContainItem(const std::string& itemId) const;
  bool DailyTaskCanDoneConditionContainItem(const std::string& itemId) const;
};
