// The task records of the current level.
#include <algorithm>

#include "engine/Prefs.h"
#include "foundation/DataController.h"
#include "foundation/FoundationHooks.h"

void DataController::ReSetListGameCurrentTasks() {
  ListGameCurrentTasks = {};
  if (!gameData) return;
  for (const auto& id : gameData->CurrentTasks) {
    auto task = GetGameTaskData(id);
    // An id without a table row stays in the save but gets no record and no start event.
    if (!task) continue;
    ListGameCurrentTasks.push_back(task);
    FoundationHooks::Get().LogEventTaskStart(id);
  }
  engine::Prefs::SaveSoon();
  CheckCanDropBubble();
}

void DataController::ReCheckGameTask() {
  if (!gameData) return;
  if (auto level = GetPlayerLevelData(gameData->Level)) {
    // A reference to the saved list: each push is seen by the next search, so an id listed twice
    // in TaskRequire is added once.
    auto& current = gameData->CurrentTasks;
    const auto& done = gameData->DoneTasks;
    for (const auto& id : level->TaskRequire) {
      if (std::find(done.begin(), done.end(), id) != done.end()) continue;
      if (std::find(current.begin(), current.end(), id) != current.end()) continue;
      current.push_back(id);
      // Unlike in the full rebuild, an id with no task row is still saved and logged as started;
      // only its record is left out.
      if (auto task = GetGameTaskData(id)) ListGameCurrentTasks.push_back(task);
      FoundationHooks::Get().LogEventTaskStart(id);
    }
  }
  CheckCanDropBubble();
  AfterReCheckGameTask();
}
