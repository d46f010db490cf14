#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"

class ATTPermissionRequest;
class MAXAdsController;
class OpenAdsController;
class SceneController;

// Boot-scene consent step: 0.1 s after start it starts the ad SDK through the mediation
// provider; when the SDK reports ready it sets the scene loader's consent flag, asks the
// app-open component for its first ad and runs the tracking-permission step. Without that
// report the consent flag is set after kSdkTimeoutSeconds, so the start-up goes on.
class GDPRController : public engine::Component {
 public:
  engine::Ref<MAXAdsController> maxAdsController;
  engine::Ref<SceneController> sceneController;
  engine::Ref<OpenAdsController> openAdsController;
  engine::Ref<ATTPermissionRequest> attPermissionRequest;

  static constexpr double kSdkTimeoutSeconds = 5.0;

  void Start() override;
  bool SdkReported() const { return sdkReported_; }

 private:
  engine::Routine Boot();
  void OnSdkInitialized();
  void FindMissing();
  bool sdkReported_ = false;
};
