#pragma once
#include <functional>
#include <string>

#include "platform/Analytics.h"

namespace platform {
struct AdInfo;
}

// A getter of one text of the backend's ad impression log (level, group, ...).
using ImpressionTextGetter = std::function<std::string()>;

// Every paid impression of the mediation SDK, reported to analytics, attribution and the backend.
class MAXImpressionTracking {
 public:
  static void LogImpression(const platform::AdInfo* adInfo, ImpressionTextGetter getTargetLevel,
                            ImpressionTextGetter getGroup = nullptr, ImpressionTextGetter getSubGroup = nullptr,
                            ImpressionTextGetter getUserType = nullptr);
  static void LogImpression(const std::string& adSource, const std::string& adUnitName, const std::string& adFormat,
                            const std::string& placement, double revenue, ImpressionTextGetter getTargetLevel,
                            ImpressionTextGetter getGroup, ImpressionTextGetter getSubGroup,
                            ImpressionTextGetter getUserType);
};

// Analytics event "ad_impression".
class FirebaseImpressionTracking {
 public:
  static void LogImpression(const std::string& ad_platform, const std::string& ad_source,
                            const std::string& ad_unit_name, const std::string& ad_format, double revenue,
                            const std::string& currencyCode = "USD");
};

// The attribution service's ad revenue.
class AdjustImpressionTracking {
 public:
  static void LogImpression(platform::AdRevenue record, const std::string& adSource, const std::string& adUnitName,
                            double revenue, const std::string& currencyCode = "USD",
                            const std::string& placement = "");
};

// The backend's ad impression log.
class VeskImpressionTracking {
 public:
  static void LogImpression(const std::string& adPlatform, const std::string& adSource, const std::string& adFormat,
                            double revenue, ImpressionTextGetter getTargetLevel, ImpressionTextGetter getGroup,
                            ImpressionTextGetter getSubGroup, ImpressionTextGetter getUserType);
};
