/*
 * Starts the ad SDK at boot and releases the scene loader when the SDK reports, or after a timeout
 * if it doesn't. Start fills in the references, launches Boot and sets the timer; the two run side
 * by side and meet in sdkReported_.
 */
#include "ads/GDPRController.h"

#include "ads/ATTPermissionRequest.h"
#include "ads/MAXAdsController.h"
#include "ads/OpenAdsController.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "foundation/TryInstance.h"
#include "shell/SceneController.h"

// Fills just the empty references, so those already assigned are kept.
void GDPRController::FindMissing() {
  auto& w = GetWorld();
  if (!maxAdsController) maxAdsController = w.FindObjectOfType<MAXAdsController>(true);
  if (!sceneController) sceneController = TryInstance<SceneController>();
  if (!openAdsController) openAdsController = w.FindObjectOfType<OpenAdsController>(true);
  if (!attPermissionRequest) attPermissionRequest = w.FindObjectOfType<ATTPermissionRequest>(true);
}

void GDPRController::Start() {
  // Must come before Boot, which reads the provider found here.
  FindMissing();
  StartRoutine(Boot());
  engine::Ref<GDPRController> self(this);
  // Real time: nothing the game does with its time scale may hold the start-up.
  Invoke([self] {
    auto* me = self.Get();
    // A report in time makes the timer do nothing.
    if (!me || me->sdkReported_) return;
    engine::Log::Warning("ad SDK not initialised after 5 s; the start-up goes on without it");
    if (auto* sc = me->sceneController.Get()) sc->isGDPRLoaded = true;
  }, static_cast<float>(kSdkTimeoutSeconds), /*unscaled=*/true);
}

engine::Routine GDPRController::Boot() {
  co_await engine::WaitForSeconds(0.1);
  auto* max = maxAdsController.Get();
  if (!max) {
    engine::Log::Warning("GDPRController: no mediation provider");
    // Leaves the loader's flag unset; the timer in Start sets it later.
    co_return;
  }
  engine::Ref<GDPRController> self(this);
  StartRoutine(max->IInit([self] {
    if (auto* me = self.Get()) me->OnSdkInitialized();
  }));
}

// Also runs for a report after the timeout: the flag is then simply set again, and the first
// app-open ad and permission step still follow.
void GDPRController::OnSdkInitialized() {
  sdkReported_ = true;
  if (auto* sc = sceneController.Get()) sc->isGDPRLoaded = true;
  if (auto* open = openAdsController.Get()) open->LoadAppOpenAd(true);
  if (auto* att = attPermissionRequest.Get()) StartRoutine(att->ShowATT());
}
