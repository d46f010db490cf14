#include "progression/DecorationDataController.h"

#include "engine/Log.h"
#include "foundation/ConfigRecords.h"

void DecorationDataController::Start() {}
void DecorationDataController::Handle(const Message&) { waitForLoading = false; }
void DecorationDataController::LoadData() { engine::Log::Info("DecorationDataController.LoadData: not built yet"); }
DecorationState* DecorationDataController::GetDecorationState(int) { return nullptr; }
const DecorationData* DecorationDataController::GetDecorationData(int) const { return nullptr; }
void DecorationDataController::UnlockDecoration(int id) {
  engine::Log::Info("DecorationDataController.UnlockDecoration " + std::to_string(id));
}
bool DecorationDataController::SetDecorationSkin(int id, int skin, bool) {
  engine::Log::Info("DecorationDataController.SetDecorationSkin " + std::to_string(id) + " " + std::to_string(skin));
  return false;
}
int DecorationDataController::GetActiveRestaurant() { return 0; }
void DecorationDataController::ShowTaskDetail(const GameTask& task) {
  engine::Log::Info("DecorationDataController.ShowTaskDetail " + task.TaskID);
}
void DecorationDataController::FocusTask(const GameTask& task) {
  engine::Log::Info("DecorationDataController.FocusTask " + task.TaskID);
}
bool DecorationDataController::ParseFunitureID(const std::string&, int&, int&, bool&) { return false; }
engine::Routine DecorationDataController::ShowTaskDetailRoutine(std::shared_ptr<GameTask>) { co_return; }
engine::Routine DecorationDataController::FocusTaskRoutine() { co_return; }
