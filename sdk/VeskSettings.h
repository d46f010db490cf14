#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/JsonUtility.h"

namespace engine {
class World;
}

enum class MAXAdFormat { Banner = 1, Interstitial = 2, MREC = 3, Native = 4, Rewarded = 5, CollapsibleBanner = 6, AppOpen = 7 };
enum class AdmobAdFormat {
  AppOpen = 1, Banner = 2, Interstitial = 3, NativeAd = 4, Rewarded = 5, RewardedIntersitial = 6,
  CollapsibleBanner = 7, Banner300x250 = 8
};

struct MAXInfo {
  struct MAXAdUnit {
    std::string adName, adUnitId;
    MAXAdFormat adFormat = MAXAdFormat::Banner;
    PV_FIELDS(adName, adUnitId, adFormat)
  };
  // The mediation part of the tester report.
  std::string sdkKey, sdkVersion;
  std::vector<MAXAdUnit> adUnits;
  PV_FIELDS(sdkKey, sdkVersion, adUnits)
};

struct AdmobInfo {
  struct AdmobAdUnit {
    std::string adName, adUnitId;
    AdmobAdFormat adFormat = AdmobAdFormat::AppOpen;
    PV_FIELDS(adName, adUnitId, adFormat)
  };
  // The ad-network part of the tester report.
  std::string admobAppId;
  std::vector<AdmobAdUnit> adUnits;
  PV_FIELDS(admobAppId, adUnits)
};

// The SDK settings resource "VeskSettings" (data/VeskSettings.json). The app id and the
// mediation key are implementer settings: when empty here they come from data/settings.json
// ("vesk_app_id", "vesk_max_sdk_key").
struct VeskSettings {
  bool autoInit = true;
  std::string appId;
  bool logRuntime = false;
  int requestTimeOut = 2;
  int backgroundInterval = 5000;
  int backgroundIntervalMax = 10000;
  bool isMaxEnable = false;
  std::string maxSdkKey;
  std::vector<MAXInfo::MAXAdUnit> androidMAXUnitIds, iosMAXUnitIds;
  bool isAdmobEnable = false;
  std::string admobSDKVersion;
  std::string AdMobAndroidAppId;
  std::vector<AdmobInfo::AdmobAdUnit> androidAdmobUnitIds;
  std::string AdMobIosAppId;
  std::vector<AdmobInfo::AdmobAdUnit> iosAdmobUnitIds;
  std::string firebaseSDKVersion;
  PV_FIELDS(autoInit, appId, logRuntime, requestTimeOut, backgroundInterval, backgroundIntervalMax, isMaxEnable,
            maxSdkKey, androidMAXUnitIds, iosMAXUnitIds, isAdmobEnable, admobSDKVersion, AdMobAndroidAppId,
            androidAdmobUnitIds, AdMobIosAppId, iosAdmobUnitIds, firebaseSDKVersion)

  std::map<std::string, MAXInfo::MAXAdUnit> dictAndroidMaxUnitIds, dictIOSMaxUnitIds;
  std::map<std::string, AdmobInfo::AdmobAdUnit> dictAndroidAdmobUnitIds, dictIOSAdmobUnitIds;

  static inline const std::string VESK_SETTING_RESOURCE = "VeskSettings";
  // Loads the resource and rebuilds the dictionaries; none when it does not exist.
  static std::optional<VeskSettings> LoadSettings();
  void RebuildDictionaries();
  const MAXInfo::MAXAdUnit* GetMAXAdUnit(const std::string& name) const;
  const AdmobInfo::AdmobAdUnit* GetAdmobAdUnit(const std::string& name) const;
};

// Start-up glue the engine runs around the first scene.
class VeskInitialization {
 public:
  static inline bool _initialized = false;
  static inline bool autoInit = false;

  // The settings, loaded on first use and cached once found.
  static const VeskSettings* GetVeskSettings();
  // Before the first scene: creates "VeskObject" with its core and applies the settings.
  static void LoadSettings();
  // After the first scene has loaded.
  // After the first scene has loaded: the configuration fetch and the info reporters.
  static void OnRuntimeInitialized();
  static void GetVeskConfig();
  // Both hooks on a world: the before-scene part now, the after-scene part on the first scene load.
  static void Install(engine::World& world);

  // Tests: replace (or drop, with nullopt) the cached settings.
  static void UseSettings(std::optional<VeskSettings> settings);

 private:
  static inline std::optional<VeskSettings> _veskSettings;
};
