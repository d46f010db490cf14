#pragma once
#include <string>

// Backend task-quest status.
enum class TaskQuestStatus : int { start = 0, candone = 1, done = 2 };

// The game's bridge to the backend SDK.
class APIController {
 public:
  // Backend level log ("start").
  static void TrackingLevel(int level);
  // Task-quest log with the player level, the task id and the status.
  static void TrackTask(const std::string& task, TaskQuestStatus status);
};
