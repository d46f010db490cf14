/*
 * Plain value records with one struct per reported SDK, gathered by value in AppInfo. Each setter
 * replaces its whole part, so a reporter must pass a complete record.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/JsonUtility.h"
#include "sdk/VeskSettings.h"

// Parts of the tester report, filled by the reporters as they run.
struct AdjustInfo {
  std::string appTokenKey, environment, sdkVersion;
  // Fields are listed by hand, so a new member must be added here too if it is to be included.
  PV_FIELDS(appTokenKey, environment, sdkVersion)
};

struct IronSourceInfo {
  std::string appKey, sdkVersion;
  PV_FIELDS(appKey, sdkVersion)
};

struct FacebookInfo {
  std::string appId, clientToken;
  PV_FIELDS(appId, clientToken)
};

// The app-information record of the tester report.
struct AppInfo {
  AdjustInfo adjustInfo;
  IronSourceInfo ironSourceInfo;
  MAXInfo maxInfo;
  AdmobInfo admobInfo;
  FacebookInfo facebookInfo;
  std::string packageName;
  // packageName has no setter and is assigned directly.
  PV_FIELDS(adjustInfo, ironSourceInfo, maxInfo, admobInfo, facebookInfo, packageName)
  void SetAdjustInfo(const AdjustInfo& v) { adjustInfo = v; }
  void SetIronSourceInfo(const IronSourceInfo& v) { ironSourceInfo = v; }
  void SetMAXInfo(const MAXInfo& v) { maxInfo = v; }
  void SetAdmobInfo(const AdmobInfo& v) { admobInfo = v; }
  void SetFacebookInfo(const FacebookInfo& v) { facebookInfo = v; }
};
