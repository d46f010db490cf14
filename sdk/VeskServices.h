#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "sdk/AppInfo.h"
#include "sdk/SDKVersion.h"

using VeskErrorCallback = std::function<void(int64_t, const std::string&)>;

// Percent-encoding of a query value or of one path segment (RFC 3986 unreserved characters kept,
// so "/" and "?" are encoded too).
struct VeskUrl {
  static std::string Escape(const std::string& value);
};

enum class PropertyPreset {
  name = 0, avatar = 1, facebookId = 2, email = 3, firebaseId = 4, lang = 5, userType = 6, fcmToken = 7,
  scene = 8, deviceName = 9, veskid = 10, receiveData = 11
};
std::string ToName(PropertyPreset p);

// One user property: a preset name and a JSON value (text, number or boolean).
struct Property {
  PropertyPreset name = PropertyPreset::name;
  engine::OrderedJson value;
  Property(PropertyPreset n, engine::OrderedJson v) : name(n), value(std::move(v)) {}
};

// The read-back of all properties.
struct UserProperties {
  std::map<std::string, engine::OrderedJson> data;
  double iapRevenue = 0;
  int32_t iapCount = 0;
  double maxIAP = 0;
  double avgIAP = 0;
  static constexpr const char* TypeName = "UserProperties";
  // Throws on a text that is not a JSON object.
  static UserProperties FromJson(const std::string& text);
};

// User properties.
struct VeskUser {
  // Sends now when logged in and online; otherwise parks them (merged into what is parked) until both hold.
  static void SetUserProperties(const std::map<std::string, engine::OrderedJson>& parameters);
  static void SetUserProperties(const std::vector<Property>& properties);
  static void GetProperties(const std::vector<PropertyPreset>& fields, std::function<void(const std::string&)> onSuccess,
                            VeskErrorCallback errorCallBack);
  static void GetProperties(std::function<void(const UserProperties&)> onSuccess, VeskErrorCallback errorCallBack);
  // GET "/api/user/update/install-channel?installChannel={0}&userClassify={1}" (session).
  static void UpdateInstallChannel(const std::string& installChannel, const std::string& userClassify,
                                   VeskErrorCallback errorCallBack);
  // The parked properties (empty when none wait).
  static const std::map<std::string, engine::OrderedJson>& Parked() { return queueParams; }
  static bool WaiterRunning() { return waiting_; }
  static void ResetParking();

 private:
  static void Send(const std::map<std::string, engine::OrderedJson>& parameters, std::function<void()> finished);
  static inline std::map<std::string, engine::OrderedJson> queueParams;
  static inline bool waiting_ = false;
  friend class VeskClient;
};

// The update check's body and reply.
struct GetUpdateAppRequest {
  std::string appId;
  int32_t os = 0;
  std::string version, lang, sdkVersion;
  PV_FIELDS(appId, os, version, lang, sdkVersion)
};
struct UpdateInfo {
  int32_t forceUpdate = 0;
  std::string version, message, link;
  PV_FIELDS(forceUpdate, version, message, link)
  static constexpr const char* TypeName = "UpdateInfo";
};

// App services.
struct VeskApp {
  // POST "/api/app/getUpdate" (open): an empty reply means no update.
  static void GetUpdate(const std::string& lang, std::function<void(const UpdateInfo&)> onSuccess,
                        std::function<void()> nothingUpdateCallBack, VeskErrorCallback errorCallback);
  // POST "/api/app/setSDKVersion" with the report as JSON (open); the reply "1" is success.
  static void SetSDKVersion(const SDKVersion& sdkVersion, std::function<void()> onSuccess,
                            VeskErrorCallback errorCallback);
};

// Tester report: the app's mediation and attribution configuration (session).
struct VeskTester {
  static void SendAppInfo(AppInfo appInfo);
};

// The backend's clock.
struct VeskTime {
  // GET "/api/time/utctime" (open): the reply is a decimal tick count; `onSuccess` gets the ticks.
  static void GetUTCTime(std::function<void(int64_t ticks)> onSuccess, std::function<void(const std::string&)> onFail);
};

// Gift-code redemption.
struct ValidatorGiftCode {
  // The code the server gives a redeemed gift; 1 is its refusal.
  static constexpr int32_t kSuccessCode = 0;
  static constexpr int32_t kRefusedCode = 1;
  struct GiftCodeData {
    std::string gift;
    int32_t giftType = 1;
    std::string message = "This giftcode out of quota";
    PV_FIELDS(gift, giftType, message)
  };
  struct GiftCodeResult {
    int32_t code = 0;
    GiftCodeData result;
    PV_FIELDS(code, result)
    static constexpr const char* TypeName = "GiftCodeResult";
  };
  // GET "/api/giftcode/sdk/check/{code}" (session); success only for the success code with a gift.
  static void RedeemGiftCode(const std::string& giftCode, std::function<void(const std::string&)> successCallback,
                             std::function<void(const std::string&)> errorCallback);
};
