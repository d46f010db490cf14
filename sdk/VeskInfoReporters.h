#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "sdk/AppInfo.h"

// What the host app's outside libraries tell about themselves. The app sets the ones it has;
// an unset one reads as a library that is not present.
struct VeskHostLibraries {
  // The mediation SDK's version.
  static inline std::function<std::string()> mediationSdkVersion;
  // The social SDK's configured app id and client token, and its build version.
  static inline std::function<FacebookInfo()> socialConfig;
  static inline std::function<std::string()> socialSdkVersion;
  // The attribution library: its device-id query, app token, environment name and version.
  struct Attribution {
    std::function<std::string()> deviceId;
    std::string appToken, environment, sdkVersion;
  };
  static inline std::function<std::optional<Attribution>()> attribution;
  static void Clear();
};

// Copy the ad-network, mediation and social configuration into the client's report records.
struct VeskAdmobInfo {
  static void SetAdmobInfo();
  static std::string GetPluginVersion() { return "0.0.0.2"; }
};
struct VeskMaxInfo {
  static void SetMaxInfo();
  static std::string GetPluginVersion() { return "0.0.0.2"; }
};
struct VeskFacebookInfo {
  static void SetFacebookInfo();
};

// On creation: hands the attribution library's device-id query to the client and reports the
// library's configuration.
class VeskAdjustInfo : public engine::Component {
 protected:
  void Awake() override;
};
