// Start-up of the services singleton: the remote-configuration fetch and the one load of the
// game data (at the fetch's end when that falls between 1 s and 5 s after start, 2 s after start
// when it ended earlier, 5 s after start at the latest).
#include <memory>

#include "engine/Log.h"
#include "engine/World.h"
#include "foundation/DataController.h"
#include "foundation/ToolHelper.h"
#include "platform/Cloud.h"
#include "platform/RemoteConfig.h"
#include "platform/SignInProviders.h"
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
    LoadStep();
    return;
  }
  // The load waits for the activation (up to a time-out), so it reads the fetched version whole.
  auto step = std::make_shared<bool>(false);
  engine::Ref<FirebaseServiceController> ref(this);
  auto once = [ref, step] {
    if (*step) return;
    *step = true;
    if (auto* self = ref.Get()) self->LoadStep();
  };
  GetWorld().DelayCall(kActivationTimeout, once, /*unscaled=*/true);
  platform::RemoteConfig::ActivateAsync(once);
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
  TakeRemoteSnapshot();
  if (auto* dc = DataController::Instance()) dc->LoadData(true);
}

void FirebaseServiceController::Start() {
  if (!HasInstance() || Instance() != this) return;
  StartRoutine(StartRoutine_());
}

engine::Routine FirebaseServiceController::StartRoutine_() {
  co_await engine::WaitForSeconds(1);
  isStarted = true;
  TakeHandles();
  if (AccountTransactionController::IsLoggedInGoogle()) LogInGoogleSilently();
  // A social session the SDK kept, announced before the handles were taken, signs in now.
  if (auth && !auth->CurrentUser() && AccountTransactionController::IsLoggedInFB())
    SignInWithFBToken(platform::SocialSignIn::Get().AccessToken(), nullptr, nullptr);
  co_await engine::WaitForSeconds(1);
  if (!isLoadedGame && isPreLoadGame) LoadGame();
  co_await engine::WaitForSeconds(3);
  if (!isLoadedGame) LoadGame();
}
