#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "sdk/SDKVersion.h"

using VeskErrorCallback = std::function<void(int64_t, const std::string&)>;

// Percent-encoding of a query value (RFC 3986 unreserved characters kept).
struct VeskUrl {
  static std::string Escape(const std::string& value);
};

// User properties.
struct VeskUser {
  // GET "/api/user/update/install-channel?installChannel={0}&userClassify={1}" (session).
  static void UpdateInstallChannel(const std::string& installChannel, const std::string& userClassify,
                                   VeskErrorCallback errorCallBack);
};

// App services.
struct VeskApp {
  // POST "/api/app/setSDKVersion" with the report as JSON (open); the reply "1" is success.
  static void SetSDKVersion(const SDKVersion& sdkVersion, std::function<void()> onSuccess,
                            VeskErrorCallback errorCallback);
};

// Tester report: waits for the app-information record (ad-network and attribution facts).
struct VeskTester {
  static void SendAppInfo();
};
