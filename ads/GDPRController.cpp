#include "ads/GDPRController.h"

#include "engine/Log.h"
#include "foundation/TryInstance.h"
#include "shell/SceneController.h"

void GDPRController::Start() {
  Invoke(
      [] {
        engine::Log::Info("ad SDK initialised (local stand-in)");
        if (auto* sc = TryInstance<SceneController>()) sc->isGDPRLoaded = true;
      },
      0.1f);
}
