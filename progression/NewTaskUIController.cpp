#include "progression/NewTaskUIController.h"

bool NewTaskUIController::TaskCanDoneConditionContainItem(const std::string& /*itemId*/) const { return false; }

bool NewTaskUIController::DailyTaskCanDoneConditionContainItem(const std::string& /*itemId*/) const { return false; }
