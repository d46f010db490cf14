#include "services/APIController.h"

#include "engine/Log.h"

// The backend SDK is not connected yet: the logs are written to the game log.
void APIController::TrackingLevel(int level) {
  engine::Log::Info("backend level log: " + std::to_string(level) + " start");
}

void APIController::TrackTask(const std::string& task, TaskQuestStatus status) {
  engine::Log::Info("backend task log: " + task + " status " + std::to_string(static_cast<int>(status)));
}
