#include "ads/OpenAdsController.h"

#include "foundation/TryInstance.h"
#include "shell/SceneController.h"

void OpenAdsController::Start() { StartRoutine(MarkDone()); }

engine::Routine OpenAdsController::MarkDone() {
  co_await engine::NextFrame();
  if (auto* sc = TryInstance<SceneController>()) sc->isFirstOpenAds = true;
}
