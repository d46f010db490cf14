#pragma once
#include <string>

#include "engine/JsonUtility.h"

namespace platform {

// Local stand-in for the analytics service: every event is appended as one JSON line
// {"name":...,"params":{...}} to "analytics_events.jsonl" in the persistent folder.
class Analytics {
 public:
  // `params` is a JSON object of parameter name -> text or number, in order.
  static void LogEvent(const std::string& name, const engine::OrderedJson& params = engine::OrderedJson::object());
  static void SetUserProperty(const std::string& name, const std::string& value);
  static std::string FilePath();
  static constexpr const char* kFileName = "analytics_events.jsonl";
};

// One ad-revenue record of the attribution service.
struct AdRevenue {
  std::string source;  // the mediation SDK's name
  double revenue = 0;
  std::string currency;
  std::string network;
  std::string unit;
  std::string placement;  // empty: none
};

// Local stand-in for the attribution service: one JSON line per event
// {"token":...,"partner":{...}} in "attribution_events.jsonl", and one per ad revenue
// {"ad_revenue":source,"revenue":...,"currency":...,"network":...,"unit":...[,"placement":...]}.
class Attribution {
 public:
  static void TrackEvent(const std::string& token, const engine::OrderedJson& partnerParams);
  static void TrackAdRevenue(const AdRevenue& record);
  static std::string FilePath();
  static constexpr const char* kFileName = "attribution_events.jsonl";
  // The service's id of this device: made once, then kept in the preferences.
  static std::string DeviceId();
  static constexpr const char* kSdkVersion = "local-1";
};

}  // namespace platform
