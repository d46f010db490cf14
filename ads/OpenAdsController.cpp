/*
 * Sets SceneController's isFirstOpenAds by two routes: Start does it one frame later without
 * looking at isInit, while IShowFirstOpenAds waits for isInit first. If there is no
 * SceneController at that moment, nothing is set and nothing retries.
 */
#include "ads/OpenAdsController.h"

#include "engine/Log.h"
#include "foundation/TryInstance.h"
#include "shell/SceneController.h"

void OpenAdsController::Start() { StartRoutine(MarkDone()); }

engine::Routine OpenAdsController::MarkDone() {
  co_await engine::NextFrame();
  if (auto* sc = TryInstance<SceneController>()) sc->isFirstOpenAds = true;
}

void OpenAdsController::LoadAppOpenAd(bool showFirstOpenAds) {
  // No app-open unit: the completion that would start IShowFirstOpenAds never comes.
  showFirstOpenAds_ = showFirstOpenAds;
  engine::Log::Info("app-open ad: nothing to load");
}

engine::Routine OpenAdsController::IShowFirstOpenAds() {
  while (!isInit) co_await engine::WaitForSeconds(0.1);
  if (auto* sc = TryInstance<SceneController>(); sc && !sc->isFirstOpenAds) sc->isFirstOpenAds = true;
}
