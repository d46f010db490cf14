#include "progression/MainMenuState.h"

#include "engine/Log.h"
#include "foundation/ConfigRecords.h"
#include "foundation/TryInstance.h"
#include "shell/SceneController.h"

void MainMenuState::Awake() {}
void MainMenuState::Start() {}
void MainMenuState::OnEnable() {}
void MainMenuState::OnDisable() {}
void MainMenuState::OnDestroy() {}
void MainMenuState::Update() {}
void MainMenuState::Handle(const Message&) {}
void MainMenuState::CheckFinishAllTask(std::function<void(bool)> done) {
  engine::Log::Info("MainMenuState.CheckFinishAllTask: not built yet");
  if (done) done(false);
}
void MainMenuState::ClaimReward(const std::vector<KeyValue>&) { engine::Log::Info("MainMenuState.ClaimReward"); }
void MainMenuState::OnClickStartBtn() {
  if (auto* sc = TryInstance<SceneController>()) sc->LoadScene("Merge", true, true);
}
void MainMenuState::OnClickTaskBtn() { engine::Log::Info("MainMenuState.OnClickTaskBtn"); }
void MainMenuState::OnClickSettingBtn() { engine::Log::Info("MainMenuState.OnClickSettingBtn"); }
void MainMenuState::OnClickFreeGiftBtn() { engine::Log::Info("MainMenuState.OnClickFreeGiftBtn"); }
void MainMenuState::OnClickDecorationBtn() { engine::Log::Info("MainMenuState.OnClickDecorationBtn"); }
void MainMenuState::CheckFreeGift() {}
void MainMenuState::CheckTaskNotification() {}
void MainMenuState::ZoomCamera(float, float) {}
void MainMenuState::OnBannerAdsStateChange(bool) {}
void MainMenuState::CheckShowStory_OpenRes2() {}
void MainMenuState::ShowRateUs() {}
void MainMenuState::ShowLoginPanel() {}
void MainMenuState::CheckTutDecorationEvent1001Tutorial() {}
bool MainMenuState::CheckEvent1001Tutorial(bool) { return false; }
void MainMenuState::CheckEvent() {}
bool MainMenuState::ValidateLevelRow(const PlayerLevelData&, std::string&) { return true; }
engine::Routine MainMenuState::CheckFinishAllTaskRoutine(std::function<void(bool)>) { co_return; }
void MainMenuState::RunArrivalChain(bool) {}
void MainMenuState::SetInputBlocked(bool) {}
engine::Routine MainMenuState::CheckAdsAvailable() { co_return; }
