#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine
struct ConfigResponse;
struct UpdateInfo;

// The main sample scene's widgets.
struct MainGameUI {
  engine::Ref<engine::Text> txtLoginStatus, txtUpdateMessage, txtDeviceId, txtOS, txtVersion, txtPackageName,
      txtSdkVersion, txtIAPRevenue, txtLog;
  engine::Ref<engine::GameObject> btnAdsInhouse, btnLeaderboard, btnNotification;
};

// The SDK's main sample: configuration, device data, the update check, login, user properties.
class MainSampleController : public engine::Component {
 public:
  MainGameUI ui;
  std::string attributionTestId = "sample-attribution-id";

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void OnConfig(const ConfigResponse& config);
  void OnLoginSuccess();
  void OnApiError(const std::string& url, long long code, const std::string& message);

 private:
  void AfterUpdateCheck();
  int loginHandler_ = -1, errorHandler_ = -1;
};

// Loads the main sample scene again.
class BackController : public engine::Component {
 public:
  void OnClickBack();
};
