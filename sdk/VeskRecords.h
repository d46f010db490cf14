#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "sdk/DomainHelper.h"
#include "sdk/VeskTypes.h"

// The SDK's own version text.
inline const std::string kVeskSdkVersion = "1.2.3.2";

// The login record (MessagePack: array of 17; JSON in the stored-login files).
struct LoginInfo {
  std::string appId;
  std::string deviceId;
  std::string version;
  int32_t os = 0;
  std::string pkName;
  std::string sdkVersion = kVeskSdkVersion;
  std::string deviceName;
  std::string deviceModel;
  std::string deviceType;
  std::string operatingSystemFamily;
  std::string processorType;
  int32_t processorCount = 0;
  int32_t systemMemorySize = 0;
  std::string userClassify;
  int64_t loginDate = 0;
  std::string countryCode;
  std::string installChannel;
  PV_FIELDS(appId, deviceId, version, os, pkName, sdkVersion, deviceName, deviceModel, deviceType,
            operatingSystemFamily, processorType, processorCount, systemMemorySize, userClassify, loginDate,
            countryCode, installChannel)
  static constexpr const char* TypeName = "LoginInfo";

  // Texts empty, sdkVersion set, loginDate = now (UTC ticks), os and counts 0.
  LoginInfo();
  // The same, then the trimmed app id, the device facts, version, os of the platform and pkName.
  explicit LoginInfo(const std::string& appId);
  LoginInfo(const std::string& appId, int32_t os);
  bool IsValid() const { return !appId.empty() && !deviceId.empty() && !version.empty(); }
};

// The login reply (MessagePack: array of 10).
struct LoginResponse {
  std::string accessToken;
  int64_t utcTime = 0;
  std::string userId;
  int32_t logBatchSize;
  int32_t delayTimeSendScore;
  int32_t delaySendTimePlay;
  bool isTest = false;
  bool isNew = false;
  bool allowTracking = false;
  int64_t createdAt = 0;
  static constexpr const char* TypeName = "LoginResponse";
  // The three tunables start at the current Constants values.
  LoginResponse();
};

enum class MailContentType { Normal = 1, Reward = 2, OpenLink = 3, Input = 4 };

struct MailBoxItem {
  std::string id, title, body;
  MailContentType type = MailContentType::Normal;
  std::string reward, link;
  int64_t createdAt = 0;
  bool read = false;   // local only
  bool used = false;   // local only
  std::string metaData;  // local only
  PV_FIELDS(id, title, body, type, reward, link, createdAt, read, used, metaData)
  static constexpr const char* TypeName = "MailBoxItem";
};

// Error reply body.
struct ErrorMessage {
  std::string Message;
  PV_FIELDS(Message)
  static constexpr const char* TypeName = "ErrorMessage";
};

// Reply of the country lookup.
struct GeoInfo {
  std::string country;
  PV_FIELDS(country)
  static constexpr const char* TypeName = "GeoInfo";
};

// The server configuration reply.
struct ConfigResponse {
  Environment environment = Environment::Production;
  std::optional<std::string> data;  // absent in the offline / transport fallback
  bool enableLogError = false;
  std::shared_ptr<DomainConfig> domains = std::make_shared<DomainConfig>();
  static constexpr const char* TypeName = "ConfigResponse";

  // Same data, environment and flag; the same domains record (shared, not copied).
  ConfigResponse Clone() const { return *this; }
  // Reads the JSON reply; throws std::runtime_error on a text that is not a JSON object.
  static ConfigResponse FromJson(const std::string& text);
};

// One analytics parameter; every value travels as text.
struct Parameter {
  std::string name;
  std::string value;
  PV_FIELDS(name, value)
  Parameter() = default;
  Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  Parameter(std::string n, const char* v) : name(std::move(n)), value(v ? v : "") {}
  Parameter(std::string n, int64_t v) : name(std::move(n)), value(std::to_string(v)) {}
  Parameter(std::string n, int v) : Parameter(std::move(n), static_cast<int64_t>(v)) {}
  Parameter(std::string n, double v);
};

// One analytics event.
struct EventItem {
  std::string eventName;
  std::vector<Parameter> parameters;
  PV_FIELDS(eventName, parameters)
  static constexpr const char* TypeName = "EventItem";
  EventItem() = default;
  explicit EventItem(std::string name) : eventName(std::move(name)) {}
  EventItem(std::string name, std::vector<Parameter> params) : eventName(std::move(name)), parameters(std::move(params)) {}
  void AddParameter(Parameter p) { parameters.push_back(std::move(p)); }
};
