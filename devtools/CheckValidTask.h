#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "engine/Object.h"

// Checks the item ids named by the main tasks and the daily tasks (conditions and rewards)
// against the item table validator's rows, logging each broken reference.
class CheckValidTask : public engine::Component {
 public:
  static engine::Ref<CheckValidTask> _instance;
  nlohmann::json ListGameTasks = nlohmann::json::array();
  nlohmann::json ListDailyGameTask = nlohmann::json::array();

  void Awake() override;
  void OnDestroy() override;

  // Reads "task_data" and "DailyTask" from the shipped data and checks them.
  void CheckData();
  // The same over given table texts (what CheckData reads).
  void CheckData(const std::string& taskText, const std::string& dailyText);
};
