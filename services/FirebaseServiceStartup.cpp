// Start-up of the services singleton: the remote-configuration fetch and the one load of the
// game data (at the fetch's end when that falls between 1 s and 5 s after start, 2 s after start
// when it ended earlier, 5 s after start at the latest).
#include "engine/Log.h"
#include "foundation/DataController.h"
#include "foundation/ToolHelper.h"
#include "platform/RemoteConfig.h"
#include "services/AccountTransactionController.h"
#include "services/FirebaseServiceController.h"

std::string FirebaseServiceController::GetPlayerClassifyData() { return GetConfigText("Player_Classify_Data"); }

void FirebaseServiceController::Awake() {
  Singleton<FirebaseServiceController>::Awake();
  if (!HasInstance() || Instance() != this) return;
  ToolHelper::AnalyticsEvent = [](const std::string& name) { LogEvent(name); };
  if (platform::RemoteConfig::CheckDependencies()) {
    isFirebaseInited = true;
    platform::RemoteConfig::FetchAsync(0, [ref = engine::Ref<FirebaseServiceController>(this)](
                                              bool ok, const std::string& error) {
      if (ref) ref->OnFetchCompleted(ok, error);
    });
  } else {
    engine::Log::Error("cloud SDK dependencies not available");
    LoadStep();
  }
}

void FirebaseServiceController::OnFetchCompleted(bool ok, const std::string& error) {
  if (!ok) {
    engine::Log::Error("cant fetch remote config " + error);
  } else {
    platform::RemoteConfig::ActivateAsync();  // not waited for
  }
  LoadStep();
}

void FirebaseServiceController::LoadStep() {
  if (isLoadedGame) return;
  if (isStarted) {
    LoadGame();
  } else {
    isPreLoadGame = true;
  }
}

void FirebaseServiceController::LoadGame() {
  isLoadedGame = true;
  if (auto* dc = DataController::Instance()) dc->LoadData(true);
}

void FirebaseServiceController::Start() {
  if (!HasInstance() || Instance() != this) return;
  StartRoutine(StartRoutine_());
}

engine::Routine FirebaseServiceController::StartRoutine_() {
  co_await engine::WaitForSeconds(1);
  isStarted = true;
  if (AccountTransactionController::IsLoggedInGoogle())
    engine::Log::Info("silent Google sign-in (no sign-in service yet)");
  co_await engine::WaitForSeconds(1);
  if (!isLoadedGame && isPreLoadGame) LoadGame();
  co_await engine::WaitForSeconds(3);
  if (!isLoadedGame) LoadGame();
}
