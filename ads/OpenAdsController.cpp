#include "ads/OpenAdsController.h"

#include "shell/SceneController.h"

void OpenAdsController::Start() { StartRoutine(MarkDone()); }

engine::Routine OpenAdsController::MarkDone() {
  co_await engine::NextFrame();
  if (auto* sc = SceneController::TryInstance()) sc->isFirstOpenAds = true;
}
